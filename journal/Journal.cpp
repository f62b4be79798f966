#include "journal/Journal.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "journal/Revert.h"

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
    WriteDoneMarks();
  }
  if (command_ == 0) {
    // The lock first: from the moment the command is written, it is seen as running.
    auto lock = std::make_unique<CommandLock>(folder_);
    if (lock->Name().empty()) throw StoreError(folder_ + ": cannot create a lock file");
    command_ = store_->AddCommand(commandName_.empty() ? "?" : commandName_, lock->Name());
    lock_ = std::move(lock);
  }
  store_->AddChange(command_, change);
  batchWeight_ += static_cast<std::int64_t>(change.oldBytes.size() + change.newBytes.size() +
                                            change.path.size() + change.newPath.size());
}

void Journal::MakeDurable() {
  if (!batchOpen_) return;
  batchOpen_ = false;
  store_->Commit();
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
    lock_.reset();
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
    store_->Begin(true);
    try {
      WriteDoneMarks();
      store_->SetState(command_, CommandSummary::State::kFinished, weight_);
      store_->Prune(kKeptCommands, kKeptBytes);
      store_->Commit();
    } catch (const StoreError&) {
      store_->Rollback();
      throw;
    }
    doneMarks_.clear();
    lock_->Release();
    lock_.reset();
  }
  command_ = 0;
  weight_ = 0;
  commandName_.clear();
}

std::vector<std::pair<CommandSummary, std::vector<FileOutcome>>> Journal::RecoverAbandoned(
    mpeg::platform::FileSystem& files) {
  std::vector<std::pair<CommandSummary, std::vector<FileOutcome>>> out;
  for (const auto& [id, lock] : store_->RunningCommands()) {
    if (id == command_ || CommandLock::IsHeld(folder_, lock)) continue;
    std::optional<CommandSummary> summary = store_->Command(id);
    if (!summary) continue;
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
  std::vector<FileOutcome> outcomes = RevertChanges(store_->Changes(id), files, RevertMode::kUndo);
  // A file left alone may be undone later, once it is as the command left it again.
  const bool all = std::all_of(outcomes.begin(), outcomes.end(),
                               [](const FileOutcome& file) { return file.reverted; });
  if (all) store_->SetState(id, CommandSummary::State::kReverted);
  return outcomes;
}

}  // namespace journal
