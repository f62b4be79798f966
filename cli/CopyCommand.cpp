/*
 * Implements the copy command in stages: check the options, load the files into a grid of rows,
 * plan all copies, then carry the plan out. Nothing is written before the plan is complete, so a
 * dry run and the check for room both work from the same plan as the real copy. Failures of single
 * files go to the Reporter and the rest carries on, while a bad option, a full volume or an
 * unusable journal list ends the command before the first copy.
 */
#include <sys/stat.h>

#include <memory>

#include "cli/AudioFile.h"
#include "cli/FileGrid.h"
#include "cli/Reporter.h"
#include "cli/StickCommands.h"
#include "cli/TagText.h"
#include "commands/CopyToStick.h"
#include "commands/Id3v2Cells.h"
#include "commands/NamePattern.h"
#include "commands/RowCells.h"
#include "id3v2/Id3v2Reader.h"
#include "journal/StickRecords.h"
#include "platform/Platform.h"

namespace cli {

namespace {

// An option that was not given passes. One given as an empty text is refused, because the caller
// treats an absent template as empty and the mistake would go unnoticed.
bool CheckTemplate(const std::optional<std::string>& text, const std::string& option) {
  if (!text) return true;
  const std::string error = NotUtf8(*text, "template");
  if (!error.empty()) {
    UsageError(option + ": " + error);
    return false;
  }
  if (text->empty() || !cmds::NameTemplate(*text)) {
    UsageError(option + ": give a template whose items are all closed, e.g. \"%A% - %T%\"");
    return false;
  }
  return true;
}

// Rows for the files that can be copied: their tags, with what the ID3v2 tag gives laid over.
void LoadRows(const CopyOptions& options, FileGrid& grid, Reporter& reporter) {
  // The ID3v2 tag is read after the analysis, so the file is kept open only when that tag is
  // wanted.
  AudioFile file(options.syncFromV2 ? AudioFile::Use::kReadMore : AudioFile::Use::kAnalyse);
  for (const std::string& path : options.files) {
    // A file that fails gets no row and so takes no part in the plan, its numbering or the space
    // needed.
    if (file.Load(path) != LoadResult::kOk) {
      reporter.Fail(path, file.Reason() + "; not copied");
      continue;
    }
    // The row starts from the record's own values; the cells set below replace only the columns
    // that the ID3v2 tag supplies.
    const int row = grid.Add(cmds::CopyRowFromRecord(path, file.Record()));
    if (!options.syncFromV2) continue;
    const auto v2 = id3v2::ReadRecord(file.Record());
    if (!v2) {
      reporter.Note(EscapeControls(path) + ": no ID3v2 tag; its copy keeps the ID3v1 tag");
      continue;
    }
    // The track of the ID3v1 tag is passed along to the conversion, with 0 standing for a file
    // without such a tag.
    const int keptTrack = file.Record().HasTag() ? file.Record().Data().Track : 0;
    for (const auto& [column, text] : cmds::CellsFromId3v2(*v2, keptTrack)) {
      grid.SetCell(row, column, text);
    }
  }
}

std::string Bytes(std::int64_t bytes) {
  return std::to_string(bytes) + " bytes";
}

}  // namespace

int Copy(const CopyOptions& options, journal::Installation& journal) {
  struct stat info {};
  // stat follows symbolic links, so a link to a folder is accepted as a target.
  if (::stat(options.to.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    UsageError("--to: \"" + options.to + "\" is no folder");
    return kExitUsage;
  }
  // The checks stop at the first bad template, so a run reports one usage error at a time.
  if (!CheckTemplate(options.folders, "--folders") ||
      !CheckTemplate(options.pattern, "--pattern")) {
    return kExitUsage;
  }
  const cmds::CopyRule rule = cmds::StickRule(options.to, options.folders.value_or(""),
                                              options.pattern.value_or(""), options.portable);

  Reporter reporter(options.files.size());
  FileGrid grid;
  LoadRows(options, grid, reporter);
  // Works on the whole grid at once, as numbering within a target folder needs all the files that
  // go there.
  const cmds::CopyPlan plan = cmds::PlanNumberedCopies(grid, rule, options.number);
  for (const cmds::PlannedCopy& copy : plan.copies) {
    // A row that the plan rules out is reported in a dry run too, so the exit status reflects it.
    if (copy.outcome != cmds::CopyOutcome::kCopy) {
      reporter.Fail(copy.source, copy.reason);
    } else if (options.dryRun) {
      reporter.Line(EscapeControls(copy.source) + " \u2192 " + EscapeControls(copy.target));
    }
  }
  // A negative bytesFree means that the free space could not be found out.
  const std::string space =
      Bytes(plan.bytesNeeded) + " needed, " +
      (plan.bytesFree < 0 ? "free space unknown" : Bytes(plan.bytesFree) + " free");
  // Returns before the check for room: a dry run shows the numbers but does not fail on a lack of
  // space.
  if (options.dryRun) {
    reporter.Line("space: " + space);
    return reporter.ExitStatus();
  }
  if (!plan.Fits()) {
    reporter.Fail(options.to, "not enough room on the volume (" + space + "); nothing copied");
    return reporter.ExitStatus();
  }

  // Declared ahead of the steps, whose callback refers to it, and alive until CopyFiles has
  // returned. It stays null when there is no journal, and the copies then go unlisted.
  std::unique_ptr<journal::TemporaryCopies> temporaries;
  if (journal.Get() != nullptr) {
    temporaries = std::make_unique<journal::TemporaryCopies>(journal.Folder());
    // Without a working list the temporary files could not be recorded, so the command gives up
    // while the target is still untouched.
    if (!temporaries->Error().empty()) {
      reporter.Fail(options.to, "the journal cannot list the copies (" + temporaries->Error() +
                                    "); nothing copied");
      return reporter.ExitStatus();
    }
  }
  cmds::CopySteps steps;
  if (temporaries) {
    // Runs before a temporary file is made, so its path is in the list even if the copy is cut off
    // midway.
    steps.beforeTemporary = [&temporaries](const std::string& path) {
      return temporaries->Add(path);
    };
  }
  steps.onFailure = [&reporter](const cmds::PlannedCopy& copy, const std::string& reason) {
    reporter.Fail(copy.source, reason);
  };
  cmds::Progress progress;
  progress.onRow = [&reporter](int, int) { reporter.FileDone(); };
  // Lets a stop noted by the reporter reach the copy loop.
  progress.stopRequested = [&reporter] { return reporter.Stopped(); };
  cmds::CopyFiles(plan, steps, progress);
  return reporter.ExitStatus();
}

// The options are bound by reference and filled during parsing, so the object must live until
// then.
CLI::App* AddCopyCommand(CLI::App& app, CopyOptions& options) {
  CLI::App* command = app.add_subcommand(
      "copy", "Copy the files, in their order, to a stick: folders and entries in play order");
  command->add_option("--to", options.to, "The folder to copy into (a mounted stick)")
      ->required()
      ->type_name("DIR");
  // The function runs only when the option is given, which keeps an absent template apart from an
  // empty one for CheckTemplate.
  command
      ->add_option_function<std::string>(
          "--folders", [&options](const std::string& value) { options.folders = value; },
          "Folders to make below DIR, a template per level, e.g. \"%A%/%ALB%\" (default: none)")
      ->type_name("TEMPLATE");
  command
      ->add_option_function<std::string>(
          "--pattern", [&options](const std::string& value) { options.pattern = value; },
          "Macro template of the copies' names, e.g. \"%TR,R,2,0% - %T%\" (default: the "
          "source's name)")
      ->type_name("TEMPLATE");
  command->add_flag("--portable", options.portable,
                    "Names that FAT, exFAT and NTFS accept (the default on those volumes)");
  command->add_flag("--sync-from-v2", options.syncFromV2,
                    "Fill the copies' ID3v1 tags from the ID3v2 tags, as sync --from-v2 does");
  command->add_flag("--number", options.number,
                    "Number the copies' tracks 1..n in each target folder, in the order given");
  command->add_flag("--dry-run", options.dryRun,
                    "Print source -> target and the space needed; copy nothing");
  command->add_option("FILE", options.files, "MPEG audio files, in play order")->required();
  return command;
}

}  // namespace cli
