#include <iostream>

#include "cli/AudioFile.h"
#include "cli/Commands.h"
#include "cli/FileGrid.h"
#include "cli/FitReport.h"
#include "cli/Reporter.h"
#include "cli/TagWrite.h"
#include "commands/DeduceTags.h"
#include "commands/RowCells.h"
#include "textfit/FitText.h"

namespace cli {

namespace {

// The deduced cells of a row, fitted into their fields; a line for each the fitting altered.
LatinEdit ToEdit(const FileGrid& grid, int row, const std::string& path, Reporter& reporter) {
  LatinEdit edit;
  const auto take = [&](int col, const char* name, std::optional<std::string>& target) {
    if (!grid.WasSet(row, col)) return;
    const textfit::Fitted fitted = textfit::FitLatin1(grid.Cell(row, col), textfit::kTextRoom);
    target = fitted.latin1;
    if (fitted.Altered()) reporter.Note(path + ": " + name + " stored as " + StoredAs(fitted));
  };
  take(cmds::kArtistColumn, "artist", edit.artist);
  take(cmds::kTitleColumn, "title", edit.title);
  return edit;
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
      std::cout << path << '\t' << grid.Cell(row, cmds::kArtistColumn) << '\t'
                << grid.Cell(row, cmds::kTitleColumn) << '\n';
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
