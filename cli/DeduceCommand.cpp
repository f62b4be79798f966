#include <iostream>

#include "cli/AudioFile.h"
#include "cli/Commands.h"
#include "cli/FileGrid.h"
#include "cli/Reporter.h"
#include "cli/TagText.h"
#include "cli/TagWrite.h"
#include "commands/DeducePattern.h"
#include "commands/DeduceTags.h"
#include "commands/RowCells.h"

namespace cli {

namespace {

// The deduced cells of a row in Latin-1, or the reason one cannot go into a tag.
std::string ToEdit(const FileGrid& grid, int row, LatinEdit& edit) {
  const struct {
    int column;
    const char* name;
    std::optional<std::string>& target;
  } texts[] = {
      {cmds::kArtistColumn, "artist", edit.artist},    {cmds::kTitleColumn, "title", edit.title},
      {cmds::kAlbumColumn, "album", edit.album},       {cmds::kYearColumn, "year", edit.year},
      {cmds::kCommentColumn, "comment", edit.comment},
  };
  for (const auto& text : texts) {
    if (!grid.WasSet(row, text.column)) continue;
    TagTextResult converted = ToTagText(grid.Cell(row, text.column), text.name);
    if (!converted.latin1) return converted.error;
    text.target = std::move(converted.latin1);
  }
  if (grid.WasSet(row, cmds::kTrackColumn)) {
    edit.track =
        static_cast<std::uint8_t>(cmds::TrackValue(grid.Cell(row, cmds::kTrackColumn)).value_or(0));
  }
  return {};
}

bool AnySet(const FileGrid& grid, int row, const std::vector<int>& columns) {
  for (const int column : columns) {
    if (grid.WasSet(row, column)) return true;
  }
  return false;
}

}  // namespace

int Deduce(const DeduceOptions& options) {
  std::string patternError;
  const auto pattern = cmds::DeducePattern::Parse(
      options.pattern.value_or(cmds::kDefaultDeducePattern), patternError);
  if (!pattern) {
    UsageError("--pattern: " + patternError);
    return kExitUsage;
  }
  const std::vector<int> columns = pattern->Columns();

  Reporter reporter(options.files.size());
  AudioFile file;
  FileGrid grid;
  for (const std::string& path : options.files) {
    if (reporter.Stopped()) break;
    const LoadResult loaded = file.Load(path);
    if (loaded == LoadResult::kFailed) {
      reporter.Fail(path, file.Reason());
      reporter.FileDone();
      continue;
    }
    const int row = grid.Add(cmds::RowFromRecord(path, file.Record()));
    if (!cmds::DeduceRow(grid, row, file.Record(), options.all, *pattern)) {
      reporter.Fail(path, "the name does not match the pattern; nothing deduced");
      reporter.FileDone();
      continue;
    }
    const bool deduced = AnySet(grid, row, columns);
    if (deduced) {
      std::cout << path;
      for (const int column : columns) std::cout << '\t' << grid.Cell(row, column);
      std::cout << '\n';
    }
    if (loaded == LoadResult::kNoFrame) {
      // Shown like any name, but no tag goes into a file that holds no MPEG audio.
      reporter.Fail(path, file.Reason());
    } else if (options.write && deduced) {
      LatinEdit edit;
      std::string error = ToEdit(grid, row, edit);
      if (!error.empty()) {
        reporter.Fail(path, error + "; nothing written");
      } else if (error = WriteTag(file, edit); !error.empty()) {
        reporter.Fail(path, error);
      }
    }
    reporter.FileDone();
  }
  return reporter.ExitStatus();
}

}  // namespace cli
