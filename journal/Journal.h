#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "journal/Change.h"
#include "journal/CommandLock.h"
#include "journal/Store.h"
#include "platform/Platform.h"

namespace journal {

// Why a file was not put back; each program words it in its own language.
enum class RevertFailure : int {
  kNone = 0,
  kChangedByOther,    // another program changed it since: left as it is
  kNotFound,          // no file under its name holds what the command left
  kCannotOpen,        // it could not be opened for writing
  kCannotWrite,       // writing it back (or forcing it to the disk) failed
  kCannotRenameBack,  // `detail` is the name it could not be renamed back from
  kCannotRemoveName,  // `detail` is the second name a rename cut short left
};

// What became of one file when a command was reverted.
struct FileOutcome {
  std::string path;  // the file's name before the command
  bool reverted = false;
  RevertFailure failure = RevertFailure::kNone;
  std::string detail;  // a name the failure is about, where it has one
  std::string reason;  // why it was not, in English
};

// The English words for a failure (what `reason` holds).
std::string EnglishReason(RevertFailure failure, const std::string& detail);

// Where the journal lives: $XDG_STATE_HOME/merlivaid3, by default ~/.local/state/merlivaid3.
std::string DefaultFolder();

// The record of the changes commands make to files, kept across sessions in a folder: what
// lets an interrupted command be put back and a finished one be undone.
class Journal {
 public:
  // Opens the journal in `folder`, creating it. On failure: nullptr and a reason.
  static std::unique_ptr<Journal> Open(const std::string& folder, std::string& error);
  ~Journal();

  // Commands ------------------------------------------------------------------------------
  // Changes recorded from now on belong to a command of that name, which is written to the
  // journal with its first change (a command that changes nothing leaves no trace).
  void StartCommand(const std::string& name);
  // Records that the command finished, durably, once its files are on the disk. Throws only
  // when neither the journal nor the command's lock file could say so: the command then stays
  // open, and the next start puts its files back.
  void FinishCommand();
  // Records a change in the batch under way; none of them may be made before MakeDurable.
  void Record(Change& change);
  // Ends the batch: once this returns, its changes are on the disk and may be made.
  void MakeDurable();
  // Forgets the batch under way (its changes will not be made).
  void DropBatch();
  // Forgets a change made durable alone that turned out not to be made (a rename refused),
  // and its command with it when that was its only change.
  void Forget(const Change& change);
  // The changes were made, leaving their files as `after` says. The marks join the journal's
  // next transaction: none is written (and synced) for them alone.
  void Done(std::vector<Change> changes);

  // Recovery and undo ------------------------------------------------------------------------
  // Puts back every file of each unfinished command whose process died, each command once
  // however many programs do this at the same time.
  std::vector<std::pair<CommandSummary, std::vector<FileOutcome>>> RecoverAbandoned(
      mpeg::platform::FileSystem& files);
  std::vector<CommandSummary> History(std::size_t count);
  std::optional<CommandSummary> Command(std::int64_t id);
  // The newest finished command (renaming ones only, or only the others).
  std::optional<CommandSummary> LastFinished(std::optional<bool> renames = std::nullopt);
  // Reverts a finished command; files changed since are left and reported. Nothing when the
  // command is no longer finished (another program undid it meanwhile).
  std::vector<FileOutcome> Undo(std::int64_t id, mpeg::platform::FileSystem& files);
  std::vector<Change> Changes(std::int64_t id) { return store_->Changes(id); }

 private:
  Journal(std::string folder, std::unique_ptr<Store> store)
      : folder_(std::move(folder)), store_(std::move(store)) {}
  void WriteDoneMarks();

  std::string folder_;
  std::unique_ptr<Store> store_;
  std::string commandName_;
  std::int64_t command_ = 0;  // 0: not yet written
  bool batchOpen_ = false;
  bool commandInBatch_ = false;  // the command's row was written in the batch under way
  // What the command's changes keep, in bytes: made durable, and in the batch under way.
  std::int64_t weight_ = 0;
  std::int64_t batchWeight_ = 0;
  std::unique_ptr<CommandLock> lock_;
  std::vector<Store::DoneMark> doneMarks_;  // changes made, not yet marked so in the store
};

}  // namespace journal
