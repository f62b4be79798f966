#include "journal/Journal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "journal/Revert.h"
#include "platform/Platform.h"

namespace journal {

namespace {

// "The last 100 commands or 200 MB, whichever is smaller."
constexpr std::size_t kKeptCommands = 100;
constexpr std::int64_t kKeptBytes = 200LL * 1024 * 1024;

// Creates the folder and those above it, private to the user.
bool MakeFolders(const std::string& folder, std::string& error) {
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      error = part + ": " + std::strerror(errno);
      return false;
    }
    if (slash == std::string::npos) return true;
  }
}

// Whether `path` (a folder, or a file that may not exist yet) is the user's alone: owned by
// them, no symbolic link, and writable by no one else. A journal another user can write could
// make this one "put back" any file it can write with that user's bytes.
bool Private(const std::string& path, bool folder, std::string& error) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT && !folder) return true;
    error = path + ": " + std::strerror(errno);
    return false;
  }
  if (folder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode)) {
    error = path + (folder ? ": not a folder" : ": not a regular file");
  } else if (info.st_uid != ::geteuid()) {
    error = path + ": belongs to another user";
  } else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    error = path + ": others can write it";
  } else {
    return true;
  }
  return false;
}

}  // namespace

std::string DefaultFolder() {
  // Relative values are to be ignored, as if unset.
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return std::string(state) + "/merlivaid3";
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.local/state/merlivaid3";
}

std::unique_ptr<Journal> Journal::Open(const std::string& folder, std::string& error) {
  if (!MakeFolders(folder, error)) return nullptr;
  if (!Private(folder, true, error)) return nullptr;
  for (const char* file : {"/journal.sqlite", "/journal.sqlite-wal", "/journal.sqlite-shm"}) {
    if (!Private(folder + file, false, error)) return nullptr;
  }
  auto store = Store::Open(folder + "/journal.sqlite", error);
  if (!store) {
    error = folder + "/journal.sqlite: " + error;
    return nullptr;
  }
  return std::unique_ptr<Journal>(new Journal(folder, std::move(store)));
}

void Journal::StartCommand(const std::string& name) {
  commandName_ = name;
  command_ = 0;
  weight_ = 0;
}

Journal::~Journal() {
  // Marks still waiting are kept if they can be; lost, they only mean checks on undo.
  if (doneMarks_.empty() || batchOpen_) return;
  try {
    store_->Begin(false);
    WriteDoneMarks();
    store_->Commit();
  } catch (const StoreError&) {
    store_->Rollback();
  }
}

void Journal::Record(Change& change) {
  if (!batchOpen_) {
    store_->Begin(true);
    batchOpen_ = true;
    commandInBatch_ = command_ == 0;
  }
  if (command_ == 0) {
    // The lock first: from the moment the command is written, it is seen as running.
    auto lock = std::make_unique<CommandLock>(folder_);
    if (lock->Name().empty()) throw StoreError(folder_ + ": cannot create a lock file");
    try {
      command_ = store_->AddCommand(commandName_.empty() ? "?" : commandName_, lock->Name());
    } catch (const StoreError&) {
      lock->Release();
      throw;
    }
    lock_ = std::move(lock);
  }
  // Recorded absolute: recovery may run from any folder.
  std::string path = std::move(change.path);
  std::string newPath = std::move(change.newPath);
  change.path = mpeg::platform::FullPath(path);
  change.newPath = newPath.empty() ? std::string() : mpeg::platform::FullPath(newPath);
  std::string temporary = std::move(change.temporaryPath);
  change.temporaryPath = temporary.empty() ? std::string() : mpeg::platform::FullPath(temporary);
  // The caller keeps its own names, whether the record was taken or not.
  const auto restore = [&] {
    change.path = std::move(path);
    change.newPath = std::move(newPath);
    change.temporaryPath = std::move(temporary);
  };
  try {
    store_->AddChange(command_, change);
  } catch (const StoreError&) {
    restore();
    throw;
  }
  restore();
  batchWeight_ += static_cast<std::int64_t>(change.oldBytes.size() + change.newBytes.size() +
                                            change.path.size() + change.newPath.size());
}

void Journal::MakeDurable() {
  if (!batchOpen_) return;
  try {
    // The marks of files synced while the batch was gathered go with it.
    WriteDoneMarks();
    store_->Commit();
  } catch (const StoreError&) {
    // Nothing of the batch stays: the next change starts afresh, with the command's row again
    // where it went with the batch.
    DropBatch();
    throw;
  }
  batchOpen_ = false;
  doneMarks_.clear();  // they went with the batch
  weight_ += batchWeight_;
  batchWeight_ = 0;
}

void Journal::DropBatch() {
  if (!batchOpen_) return;
  batchOpen_ = false;
  store_->Rollback();
  batchWeight_ = 0;
  if (commandInBatch_) {
    // Its row went with the batch: the command starts again with its next change.
    command_ = 0;
    if (lock_) lock_->Release();
    lock_.reset();
  }
}

void Journal::Forget(const Change& change) {
  if (command_ == 0 || change.id == 0) return;
  store_->Begin(false);
  try {
    store_->DeleteChange(change.id);
    if (store_->DeleteCommandIfEmpty(command_)) {
      command_ = 0;
      weight_ = 0;
      lock_->Release();
      lock_.reset();
    }
    store_->Commit();
  } catch (const StoreError&) {
    store_->Rollback();
    throw;
  }
}

void Journal::Done(std::vector<Change> changes) {
  for (const Change& change : changes) doneMarks_.push_back({command_, change.id, change.after});
}

void Journal::WriteDoneMarks() {
  store_->MarkDone(doneMarks_);
}

void Journal::FinishCommand() {
  MakeDurable();
  if (command_ != 0) {
    // One durable transaction: the last marks, the end, and what no longer needs keeping.
    try {
      store_->Begin(true);
      WriteDoneMarks();
      store_->SetState(command_, CommandSummary::State::kFinished, weight_);
      store_->Prune(kKeptCommands, kKeptBytes);
      store_->Commit();
      lock_->Release();
    } catch (const StoreError&) {
      store_->Rollback();
      // The lock file says it instead; without that the command stays open, and is put back.
      if (!lock_->MarkFinished()) throw;
    }
    doneMarks_.clear();
    lock_.reset();
  }
  command_ = 0;
  weight_ = 0;
  commandName_.clear();
}

std::vector<std::pair<CommandSummary, std::vector<FileOutcome>>> Journal::RecoverAbandoned(
    mpeg::platform::FileSystem& files) {
  std::vector<std::pair<CommandSummary, std::vector<FileOutcome>>> out;
  // One pass at a time; what an earlier one did is read again under the lock.
  const RevertLock pass(folder_);
  for (const auto& [id, lock] : store_->RunningCommands()) {
    if (id == command_ || CommandLock::IsHeld(folder_, lock)) continue;
    std::optional<CommandSummary> summary = store_->Command(id);
    if (!summary || summary->state != CommandSummary::State::kRunning) continue;
    const std::string finished = folder_ + "/" + CommandLock::FinishedName(lock);
    struct stat info {};
    if (::lstat(finished.c_str(), &info) == 0) {
      // It finished, but the journal could not record it then.
      store_->SetState(id, CommandSummary::State::kFinished);
      ::unlink(finished.c_str());
      continue;
    }
    // Each file is on the disk as it was before "reverted" is.
    out.emplace_back(*summary, RevertChanges(store_->Changes(id), files, RevertMode::kRecover));
    store_->SetState(id, CommandSummary::State::kReverted);
    ::unlink((folder_ + "/" + lock).c_str());
  }
  return out;
}

std::vector<CommandSummary> Journal::History(std::size_t count) {
  return store_->Commands(count);
}

std::optional<CommandSummary> Journal::Command(std::int64_t id) {
  return store_->Command(id);
}

std::optional<CommandSummary> Journal::LastFinished(std::optional<bool> renames) {
  for (const CommandSummary& summary : store_->Commands(kKeptCommands)) {
    if (summary.state != CommandSummary::State::kFinished) continue;
    if (renames && summary.renames != *renames) continue;
    return summary;
  }
  return std::nullopt;
}

std::vector<FileOutcome> Journal::Undo(std::int64_t id, mpeg::platform::FileSystem& files) {
  const RevertLock pass(folder_);
  const std::optional<CommandSummary> summary = store_->Command(id);
  if (!summary || summary->state != CommandSummary::State::kFinished) return {};
  std::vector<FileOutcome> outcomes = RevertChanges(store_->Changes(id), files, RevertMode::kUndo);
  // A file left alone may be undone later, once it is as the command left it again.
  const bool all = std::all_of(outcomes.begin(), outcomes.end(),
                               [](const FileOutcome& file) { return file.reverted; });
  if (all) store_->SetState(id, CommandSummary::State::kReverted);
  return outcomes;
}

}  // namespace journal
