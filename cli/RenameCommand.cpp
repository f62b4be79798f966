/*
 * Renames files from their tags by a pattern. A given pattern is checked before any file is read;
 * then each readable file with a tag becomes a row of the grid, and the grid goes either to the
 * plan, which prints and renames nothing, or to the rename itself. Both ways send failures to the
 * same Reporter as the loading did, so the exit status covers files that gave no row too.
 */
#include <iostream>

#include "cli/AudioFile.h"
#include "cli/Commands.h"
#include "cli/FileGrid.h"
#include "cli/Reporter.h"
#include "cli/TagText.h"
#include "commands/NamePattern.h"
#include "commands/ReadCheck.h"
#include "commands/RenameFiles.h"
#include "commands/RowCells.h"
#include "platform/Platform.h"

namespace cli {

namespace {

std::string Quoted(const std::string& path) {
  return "\"" + EscapeControls(path) + "\"";
}

// Two refusals share one outcome, and the new path tells them apart: in ".mp3" the last dot is at
// index 0, so nothing stands before the extension, while in "a.mp3" it is at 1.
std::string RefusedReason(const std::string& newPath) {
  // A pattern that gives an empty base name leaves the extension alone.
  if (mpeg::platform::NamePart(newPath).rfind('.') == 0) {
    return "the pattern gives no name (" + Quoted(newPath) + "); not renamed";
  }
  return "the name " + Quoted(newPath) + " would leave the folder; not renamed";
}

// Rows for the files that can be named from their tag.
void LoadRows(const std::vector<std::string>& files, AudioFile& file, FileGrid& grid,
              Reporter& reporter) {
  for (const std::string& path : files) {
    if (file.Load(path) != LoadResult::kOk) {
      reporter.Fail(path, file.Reason());
    } else if (!file.Record().HasTag()) {
      reporter.Fail(path, "no tag to take the name from; not renamed");
    } else {
      grid.Add(cmds::RowFromRecord(path, file.Record()));
    }
    reporter.FileDone();
  }
}

// A planned rename that would not go through counts as a failure, so a dry run can exit with 1
// though nothing was renamed. A name that stays as it is prints nothing.
void ShowPlan(const FileGrid& grid, const cmds::NameRule& rule, Reporter& reporter) {
  for (const cmds::PlannedRename& entry : cmds::PlanRenames(grid, rule)) {
    switch (entry.outcome) {
      case cmds::RenameOutcome::kRename:
        reporter.Line(EscapeControls(entry.oldPath) + " \u2192 " + EscapeControls(entry.newPath));
        break;
      case cmds::RenameOutcome::kUnchanged:
        break;
      case cmds::RenameOutcome::kTaken:
        reporter.Fail(entry.oldPath, Quoted(entry.newPath) + " would already exist; not renamed");
        break;
      case cmds::RenameOutcome::kRefused:
        reporter.Fail(entry.oldPath, RefusedReason(entry.newPath));
        break;
      case cmds::RenameOutcome::kUnreadable:
        reporter.Fail(entry.oldPath, cmds::EnglishReason(entry.error));
        break;
    }
  }
}

}  // namespace

int Rename(const RenameOptions& options) {
  cmds::NameRule rule;
  rule.portable = options.portable;
  // Without --pattern the rule keeps the pattern it was made with.
  if (options.pattern) {
    const std::string error = NotUtf8(*options.pattern, "pattern");
    if (!error.empty()) {
      UsageError("--pattern: " + error);
      return kExitUsage;
    }
    if (options.pattern->empty() || !cmds::NameTemplate(*options.pattern)) {
      UsageError("--pattern: give a template whose items are all closed, e.g. \"%A% - %T%\"");
      return kExitUsage;
    }
    rule.pattern = *options.pattern;
  }

  // Each file is read twice: once for its row, once more by the rename itself.
  Reporter reporter(2 * options.files.size());
  AudioFile file;
  FileGrid grid;
  LoadRows(options.files, file, grid, reporter);
  if (options.dryRun) {
    ShowPlan(grid, rule, reporter);
    return reporter.ExitStatus();
  }
  const auto onFailure = [&reporter](const std::string& oldPath, const std::string& newPath,
                                     int error) {
    // 0 means that the name was refused, with no system error to put into words.
    if (error == 0) {
      reporter.Fail(oldPath, RefusedReason(newPath));
    } else {
      reporter.Fail(oldPath,
                    "cannot rename to " + Quoted(newPath) + ": " + cmds::EnglishReason(error));
    }
  };
  cmds::Progress progress;
  // Both lambdas hold the reporter by reference; it outlives the RenameFiles call that uses them.
  progress.onRow = [&reporter](int, int) { reporter.FileDone(); };
  progress.stopRequested = [&reporter] { return reporter.Stopped(); };
  cmds::RenameFiles(grid, file.Record(), onFailure, rule, progress);
  return reporter.ExitStatus();
}

}  // namespace cli
