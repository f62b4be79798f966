/*
 * Sets up the repair command and runs it. Each file is planned by the same code whether or not it
 * is a dry run; a dry run prints the plan and leaves, a real run applies it and reports as
 * failures the problems the plan leaves in place.
 */
#include <string>

#include "cli/Reporter.h"
#include "cli/StreamFiles.h"
#include "cli/Subcommands.h"
#include "cli/TagText.h"
#include "mpegmodel/StreamRepair.h"

namespace cli {

CLI::App* AddRepairCommand(CLI::App& app, RepairOptions& options) {
  CLI::App* command = app.add_subcommand(
      "repair",
      "Remove what check finds that is not audio (before, between and after the frames, a last "
      "frame cut short, older ID3v1 tags) and correct the counts of a Xing or VBRI header; the "
      "other tags stay. Undo puts every byte back");
  // CLI11 keeps references to these fields and fills them while parsing, so the options have to
  // live until then.
  command->add_flag("--dry-run", options.dryRun,
                    "Print what each file would lose and change nothing");
  command->add_option("FILE", options.files, "MPEG audio files")->required();
  return command;
}

int Repair(const RepairOptions& options) {
  Reporter reporter(options.files.size());
  // A dry run does not ask for write use, as it returns before RepairOpenFile.
  ForEachStream(options.files, options.dryRun ? AudioFile::Use::kReadMore : AudioFile::Use::kWrite,
                reporter, [&](const std::string& path, mpeg::TMPEGAudio& audio) {
                  const mpeg::FileRepair repair = mpeg::PlanFileRepair(audio);
                  if (options.dryRun) {
                    const std::string shown = ToTerminalUtf8(path);
                    for (const std::string& line : mpeg::PlanText(repair.plan, repair.check.vbr)) {
                      reporter.Line(shown + ": " + line);
                    }
                    return;
                  }
                  mpeg::RepairOpenFile(audio, repair.plan);
                  // Each problem left counts as a failure, so the exit status is 1 even when the
                  // rest was repaired.
                  for (const mpeg::StreamProblem& problem : repair.plan.left) {
                    reporter.Fail(path,
                                  mpeg::ProblemText(problem, repair.check.vbr) + ": not repaired");
                  }
                });
  return reporter.ExitStatus();
}

}  // namespace cli
