#include <iostream>

#include "cli/AudioFile.h"
#include "cli/Commands.h"
#include "cli/FileGrid.h"
#include "cli/Reporter.h"
#include "cli/TagText.h"
#include "cli/TagWrite.h"
#include "commands/DeduceTags.h"
#include "commands/RowCells.h"

namespace cli {

namespace {

// The deduced cells of a row in Latin-1, or the reason one cannot go into a tag.
std::string ToEdit(const FileGrid& grid, int row, LatinEdit& edit) {
  const auto take = [&](int col, const char* name, std::optional<std::string>& target) {
    if (!grid.WasSet(row, col)) return std::string();
    TagTextResult converted = ToTagText(grid.Cell(row, col), name);
    target = std::move(converted.latin1);
    return converted.error;
  };
  if (std::string error = take(cmds::kArtistColumn, "artist", edit.artist); !error.empty()) {
    return error;
  }
  return take(cmds::kTitleColumn, "title", edit.title);
}

}  // namespace

int Deduce(const DeduceOptions& options) {
  Reporter reporter(options.files.size());
  AudioFile file;
  FileGrid grid;
  for (const std::string& path : options.files) {
    const LoadResult loaded = file.Load(path);
    if (loaded == LoadResult::kFailed) {
      reporter.Fail(path, file.Reason());
      reporter.FileDone();
      continue;
    }
    const int row = grid.Add(cmds::RowFromRecord(path, file.Record()));
    cmds::DeduceRow(grid, row, file.Record(), options.all);
    const bool deduced =
        grid.WasSet(row, cmds::kArtistColumn) || grid.WasSet(row, cmds::kTitleColumn);
    if (deduced) {
      reporter.Line(EscapeControls(path) + '\t' +
                    EscapeControls(grid.Cell(row, cmds::kArtistColumn)) + '\t' +
                    EscapeControls(grid.Cell(row, cmds::kTitleColumn)));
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
