/*
 * Remakes folders so that their entries lie in play order. For each folder the path is resolved, a
 * folder that cannot be ordered is refused, the files are listed and sorted, and the move goes
 * through a sibling folder. With a journal, a record is started before the move and finished only
 * once the move has ended. An empty reason means success; any other is reported and the next
 * folder follows.
 */
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "cli/Reporter.h"
#include "cli/StickCommands.h"
#include "cli/TagText.h"
#include "commands/NamePattern.h"
#include "commands/OrderFolder.h"
#include "commands/VolumeType.h"
#include "journal/StickRecords.h"

namespace cli {

namespace {

// The path with links and dots resolved, or empty when realpath fails. Given no buffer, realpath
// allocates the result with malloc, hence the deleter with free.
std::string RealPath(const std::string& path) {
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                         &std::free);
  return real ? std::string(real.get()) : std::string();
}

// A folder is a mount point when the mount that holds it starts at that very folder: with a stick
// at /media/stick, /media/stick matches and /media/stick/Music does not. The comparison is of
// plain text, so the path has to be resolved first.
bool IsMountPoint(const std::string& real) {
  std::ifstream in("/proc/self/mountinfo");
  std::ostringstream text;
  text << in.rdbuf();
  const auto mount = cmds::MountHolding(real, text.str());
  return mount && mount->point == real;
}

// Why the folder cannot be put in order; empty when it can.
std::string Refusal(const std::string& folder, const std::string& real) {
  if (real.empty()) return "no such folder";
  const cmds::VolumeKind kind = cmds::VolumeKindOf(real);
  if (!cmds::KeepsEntryOrder(kind)) {
    return "it is on " + cmds::KindName(kind) +
           ", which lists a folder's entries its own way, not in the order they were made: "
           "there is no order to set (only FAT and exFAT keep it)";
  }
  if (IsMountPoint(real)) {
    return "it is the root of its volume, which cannot be made anew; put its files in a folder";
  }
  (void)folder;
  return {};
}

std::string OrderOne(const std::string& folder, const std::optional<mpeg::TMacroTemplate>& by,
                     journal::Installation& journal) {
  const std::string real = RealPath(folder);
  if (std::string refusal = Refusal(folder, real); !refusal.empty()) return refusal;
  cmds::FolderFiles files = cmds::FilesOfFolder(real);
  if (!files.refusal.empty()) return files.refusal;
  cmds::FolderMove move;
  move.folder = real;
  move.sibling = cmds::SiblingFolder(real);
  move.names = cmds::PlayOrder(real, std::move(files.names), by);

  // Without a journal the record stays null and the move runs unrecorded. With one, a record that
  // cannot be started ends the function before the move begins.
  std::unique_ptr<journal::OrderRecord> record;
  if (journal.Get() != nullptr) {
    std::string error;
    record = journal::OrderRecord::Start(
        journal.Folder(), journal::FolderOrder{move.folder, move.sibling, move.names, false},
        error);
    if (!record) return "the journal cannot record the move (" + error + "); left as it was";
  }
  const std::string reason = cmds::MoveThroughSibling(
      move, false, [&record] { return record ? record->MarkRebuilt() : 0; });
  // A move that stopped half way stays recorded: the next command finishes it.
  if (record && cmds::MoveEnded(move)) record->Finish();
  return reason;
}

}  // namespace

int Order(const OrderOptions& options, journal::Installation& journal) {
  std::optional<mpeg::TMacroTemplate> by;
  if (options.by) {
    const std::string error = NotUtf8(*options.by, "template");
    // A text that is not UTF-8 never reaches NameTemplate; its own error is shown instead of the
    // general hint.
    const auto prepared = error.empty() ? cmds::NameTemplate(*options.by) : std::nullopt;
    if (!prepared || options.by->empty()) {
      UsageError("--by: " + (error.empty() ? "give a template whose items are all closed, e.g. "
                                             "\"%TR,R,3,0%\""
                                           : error));
      return kExitUsage;
    }
    by.emplace(*prepared);
  }
  Reporter reporter(options.folders.size());
  for (const std::string& folder : options.folders) {
    if (reporter.Stopped()) break;
    const std::string reason = OrderOne(folder, by, journal);
    if (!reason.empty()) reporter.Fail(folder, reason);
    reporter.FileDone();
  }
  return reporter.ExitStatus();
}

CLI::App* AddOrderCommand(CLI::App& app, OrderOptions& options) {
  CLI::App* command = app.add_subcommand(
      "order", "Put the entries of folders on a FAT or exFAT stick in play order, mounted");
  // CLI11 runs this callback while it parses, after this function has returned, so the options
  // have to outlive the parse.
  command
      ->add_option_function<std::string>(
          "--by", [&options](const std::string& value) { options.by = value; },
          "Macro template whose values give the play order, e.g. \"%TR,R,3,0%\" (default: by "
          "name)")
      ->type_name("TEMPLATE");
  command->add_option("FILE", options.folders, "Folders on the stick")
      ->required()
      ->type_name("DIR");
  return command;
}

}  // namespace cli
