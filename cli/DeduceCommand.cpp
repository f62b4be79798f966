/*
 * Reads tag fields out of file names through a pattern, prints them, and with the write option
 * stores them in the files. The pattern is parsed before a file is loaded, so a bad one ends the
 * command early. A path then passes through loading, a grid row made from its record, deduction
 * into that row, the printed line and last the fitted edit. The row's set marks link these steps:
 * they tell a deduced cell from one that only holds what the record had.
 */
#include <iostream>

#include "cli/AudioFile.h"
#include "cli/Commands.h"
#include "cli/FileGrid.h"
#include "cli/FitReport.h"
#include "cli/Reporter.h"
#include "cli/TagText.h"
#include "cli/TagWrite.h"
#include "commands/DeducePattern.h"
#include "commands/DeduceTags.h"
#include "commands/RowCells.h"
#include "textfit/FitText.h"

namespace cli {

namespace {

// The deduced cells of a row, fitted into their fields; a line for each the fitting altered.
LatinEdit ToEdit(const FileGrid& grid, int row, const std::string& path, Reporter& reporter) {
  LatinEdit edit;
  if (grid.WasSet(row, cmds::kTrackColumn)) {
    edit.track =
        static_cast<std::uint8_t>(cmds::TrackValue(grid.Cell(row, cmds::kTrackColumn)).value_or(0));
  }
  // The comment's room depends on the track, so the track must be settled before the table below
  // is built. An unset track counts as 0 here, while edit.track itself stays empty.
  const int track = edit.track.value_or(0);
  const struct {
    int column;
    const char* name;
    // A reference into `edit`, so the loop below fills the edit directly.
    std::optional<std::string>& target;
    std::size_t room;
  } texts[] = {
      {cmds::kArtistColumn, "artist", edit.artist, textfit::kTextRoom},
      {cmds::kTitleColumn, "title", edit.title, textfit::kTextRoom},
      {cmds::kAlbumColumn, "album", edit.album, textfit::kTextRoom},
      {cmds::kYearColumn, "year", edit.year, textfit::kYearRoom},
      {cmds::kCommentColumn, "comment", edit.comment, textfit::CommentRoom(track)},
  };
  for (const auto& text : texts) {
    // A cell that was not set leaves its field of the edit empty.
    if (!grid.WasSet(row, text.column)) continue;
    const textfit::Fitted fitted = textfit::FitLatin1(grid.Cell(row, text.column), text.room);
    text.target = fitted.latin1;
    if (fitted.Altered())
      reporter.Note(EscapeControls(path) + ": " + text.name + " stored as " + StoredAs(fitted));
  }
  return edit;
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
    // Only kFailed ends the work on a file here; kNoFrame goes on, so its deduced line is still
    // printed before the failure is reported.
    if (loaded == LoadResult::kFailed) {
      reporter.Fail(path, file.Reason());
      reporter.FileDone();
      continue;
    }
    const int row = grid.Add(cmds::RowFromRecord(path, file.Record()));
    if (!cmds::DeduceRow(grid, row, options.all, *pattern)) {
      reporter.Fail(path, "the name does not match the pattern; nothing deduced");
      reporter.FileDone();
      continue;
    }
    const bool deduced = AnySet(grid, row, columns);
    if (deduced) {
      std::string line = EscapeControls(path);
      // Columns that were not set are printed too, so a column keeps its place in the line: two
      // columns give path, tab, first, tab, second.
      for (const int column : columns) line += '\t' + EscapeControls(grid.Cell(row, column));
      reporter.Line(line);
    }
    if (loaded == LoadResult::kNoFrame) {
      // Shown like any name, but no tag goes into a file that holds no MPEG audio.
      reporter.Fail(path, file.Reason());
    } else if (options.write && deduced) {
      const LatinEdit edit = ToEdit(grid, row, path, reporter);
      if (std::string error = WriteTag(file, edit); !error.empty()) reporter.Fail(path, error);
    }
    reporter.FileDone();
  }
  return reporter.ExitStatus();
}

}  // namespace cli
