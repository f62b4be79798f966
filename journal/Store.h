#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "journal/Change.h"

struct sqlite3;
struct sqlite3_stmt;

namespace journal {

// The journal's database (SQLite): commands and the changes they made. Every statement binds
// its values; no text ever becomes SQL. Failures throw StoreError.
class Store {
 public:
  // Opens or creates `file`. On failure: nullptr and a reason.
  static std::unique_ptr<Store> Open(const std::string& file, std::string& error);
  // How long a store opened from now on waits for another process's write before it fails
  // (10 s); tests shorten it.
  static void SetBusyTimeout(int milliseconds);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // A transaction for many statements; its commit reaches the disk before it returns when
  // `durable`. Outside one, each statement commits on its own, durably.
  void Begin(bool durable);
  void Commit();
  void Rollback();  // never fails: what it cannot undo, SQLite undoes on the next open

  std::int64_t AddCommand(const std::string& name, const std::string& lock);
  // A command that stops running is weighed once, for Prune: by what its changes keep, given
  // or read.
  void SetState(std::int64_t command, CommandSummary::State state,
                std::optional<std::int64_t> bytes = std::nullopt);
  void AddChange(std::int64_t command, Change& change);
  // Changes made, and how each left its file. A lost mark only means the change is checked
  // again.
  struct DoneMark {
    std::int64_t command = 0;
    std::int64_t change = 0;
    mpeg::platform::FileStamp after;
  };
  void MarkDone(const std::vector<DoneMark>& marks);
  void DeleteChange(std::int64_t change);
  // Deletes the command when it has no change left; whether it did.
  bool DeleteCommandIfEmpty(std::int64_t command);

  std::vector<CommandSummary> Commands(std::size_t newestCount);
  std::optional<CommandSummary> Command(std::int64_t id);
  // The running commands and the lock each holds.
  std::vector<std::pair<std::int64_t, std::string>> RunningCommands();
  std::vector<Change> Changes(std::int64_t command);

  // Keeps the newest `commands` finished commands and at most `bytes` of kept bytes.
  void Prune(std::size_t commands, std::int64_t bytes);

 private:
  explicit Store(sqlite3* db) : db_(db) {}
  void Execute(const char* sql);
  void Durable(bool on);
  void Upgrade();
  // Sets what the marks of the command say on its changes.
  void ApplyMarks(std::int64_t command, std::vector<Change>& changes);
  // The statement for `sql`, prepared on first use and kept for the connection's life; `sql`
  // is known by its address, so it must be a text that lives as long (a literal, a static).
  sqlite3_stmt* Prepared(const char* sql);

  sqlite3* db_;
  bool durable_ = false;
  bool inTransaction_ = false;
  std::unordered_map<const char*, sqlite3_stmt*> prepared_;
};

struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace journal
