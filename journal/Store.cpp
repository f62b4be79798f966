#include "journal/Store.h"

#include <ctime>
#include <memory>

#include "journal/SqliteLibrary.h"

namespace journal {

namespace {

// Set by the first Store::Open that loads the library; every store comes after it.
const SqliteCalls* sqlite = nullptr;
int busyTimeout = 10000;  // milliseconds

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS commands(
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  started INTEGER NOT NULL,
  lock TEXT NOT NULL,
  state INTEGER NOT NULL,
  bytes INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS changes(
  id INTEGER PRIMARY KEY,
  command INTEGER NOT NULL REFERENCES commands(id) ON DELETE CASCADE,
  kind INTEGER NOT NULL,
  path BLOB NOT NULL,
  new_path BLOB,
  device INTEGER NOT NULL, inode INTEGER NOT NULL,
  size INTEGER NOT NULL, modified INTEGER NOT NULL,
  offset INTEGER NOT NULL,
  old_bytes BLOB NOT NULL, new_bytes BLOB NOT NULL, new_size INTEGER NOT NULL,
  done INTEGER NOT NULL DEFAULT 0,
  after_size INTEGER, after_modified INTEGER,
  temp_path BLOB,
  modified_nanoseconds INTEGER);
CREATE INDEX IF NOT EXISTS changes_of_command ON changes(command);
CREATE TABLE IF NOT EXISTS marks(
  command INTEGER NOT NULL REFERENCES commands(id) ON DELETE CASCADE,
  made BLOB NOT NULL,
  mark_size INTEGER NOT NULL DEFAULT 24);
CREATE INDEX IF NOT EXISTS marks_of_command ON marks(command);
)sql";

// One use of a statement the store keeps prepared, its values bound by position from 1. It
// leaves the statement reset for the next use.
class Statement {
 public:
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  ~Statement() {
    sqlite->reset(stmt_);
    sqlite->clear_bindings(stmt_);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(std::int64_t value) {
    Check(sqlite->bind_int64(stmt_, ++bound_, value));
    return *this;
  }
  Statement& BindText(const std::string& text) {
    Check(sqlite->bind_text(stmt_, ++bound_, text.data(), static_cast<int>(text.size()),
                            SQLITE_TRANSIENT));
    return *this;
  }
  // Not copied: the bytes must outlive the statement's use (hence no temporaries).
  Statement& BindBlob(const std::string& bytes) {
    Check(sqlite->bind_blob64(stmt_, ++bound_, bytes.data(), bytes.size(), SQLITE_STATIC));
    return *this;
  }
  Statement& BindBlob(std::string&&) = delete;
  // True while there is a row to read.
  bool Step() {
    const int rc = sqlite->step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) Fail();
    return false;
  }
  std::int64_t Int(int column) { return sqlite->column_int64(stmt_, column); }
  std::string Bytes(int column) {
    const auto* data = static_cast<const char*>(sqlite->column_blob(stmt_, column));
    const int size = sqlite->column_bytes(stmt_, column);
    return data != nullptr ? std::string(data, static_cast<std::size_t>(size)) : std::string();
  }

 private:
  void Check(int rc) {
    if (rc != SQLITE_OK) Fail();
  }
  [[noreturn]] void Fail() { throw StoreError(sqlite->errmsg(db_)); }

  sqlite3* db_;
  sqlite3_stmt* stmt_;
  int bound_ = 0;
};

// The marks' numbers: eight bytes each, least significant first.
void AppendLittleEndian64(std::string& out, std::int64_t value) {
  for (int shift = 0; shift < 64; shift += 8) {
    out.push_back(static_cast<char>(static_cast<std::uint64_t>(value) >> shift & 0xFF));
  }
}
std::int64_t LittleEndian64(const char* bytes) {
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return static_cast<std::int64_t>(value);
}

// Journals written before times were kept as seconds and nanoseconds hold nanoseconds since the
// epoch alone.
mpeg::platform::FileTime FromNanoseconds(std::int64_t ns) {
  std::int64_t seconds = ns / 1000000000;
  std::int64_t nanoseconds = ns % 1000000000;
  if (nanoseconds < 0) {
    nanoseconds += 1000000000;
    --seconds;
  }
  return {seconds, static_cast<std::int32_t>(nanoseconds)};
}
// A mark of old journals: the change's id, size and time in nanoseconds; now the time takes two
// numbers, seconds and nanoseconds.
constexpr std::int64_t kOldMarkSize = 24;
constexpr std::int64_t kMarkSize = 32;

CommandSummary SummaryFrom(Statement& row) {
  CommandSummary summary;
  summary.id = row.Int(0);
  summary.name = row.Bytes(1);
  summary.startedAt = row.Int(2);
  summary.state = static_cast<CommandSummary::State>(row.Int(3));
  summary.fileCount = static_cast<int>(row.Int(4));
  summary.renames = row.Int(5) != 0;
  return summary;
}

// What the changes of `command` (an SQL expression) keep, in bytes.
std::string WeightOf(const std::string& command) {
  return "(SELECT COALESCE(SUM(LENGTH(old_bytes) + LENGTH(new_bytes) + LENGTH(path)"
         " + LENGTH(new_path)), 0) FROM changes WHERE command = " +
         command + ")";
}

// Commands with their number of distinct files (by device and inode) and whether they renamed.
const std::string kSummarySelect =
    "SELECT c.id, c.name, c.started, c.state,"
    " (SELECT COUNT(*) FROM (SELECT DISTINCT device, inode FROM changes WHERE command = c.id)),"
    " EXISTS(SELECT 1 FROM changes WHERE command = c.id AND kind = 1)"
    " FROM commands c";

}  // namespace

void Store::SetBusyTimeout(int milliseconds) {
  busyTimeout = milliseconds;
}

std::unique_ptr<Store> Store::Open(const std::string& file, std::string& error) {
  if ((sqlite = LoadSqlite(error)) == nullptr) return nullptr;
  sqlite3* db = nullptr;
  const int rc = sqlite->open_v2(
      file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    error = db != nullptr ? sqlite->errmsg(db) : sqlite->errstr(rc);
    sqlite->close(db);
    return nullptr;
  }
  std::unique_ptr<Store> store(new Store(db));
  try {
    // Other processes write too: wait for them rather than fail.
    sqlite->busy_timeout(db, busyTimeout);
    store->Execute("PRAGMA journal_mode=WAL");
    // The log stays between processes, and is copied into the database when it grows, not at
    // every close: each command then starts and ends without syncs of its own for that.
    int on = 1;
    sqlite->db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite->file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &on);
    store->Execute("PRAGMA foreign_keys=ON");
    store->Durable(true);
    store->Execute(kSchema);
    store->Upgrade();
  } catch (const StoreError& e) {
    error = e.what();
    return nullptr;
  }
  return store;
}

Store::~Store() {
  for (const auto& [sql, stmt] : prepared_) sqlite->finalize(stmt);
  sqlite->close(db_);
}

// Journals written before a column was added get it: a weight for each command, the temporary
// name of each rename (none was used then).
void Store::Upgrade() {
  const auto has = [this](const char* table, const char* column) {
    Statement look(db_, Prepared("SELECT COUNT(*) FROM pragma_table_info(?) WHERE name = ?"));
    look.BindText(table).BindText(column);
    return look.Step() && look.Int(0) != 0;
  };
  const auto current = [&] {
    return has("commands", "bytes") && has("changes", "temp_path") &&
           has("changes", "modified_nanoseconds") && has("marks", "mark_size");
  };
  if (current()) return;
  Begin(true);
  try {
    if (!has("commands", "bytes")) {  // another process may have been first
      Execute("ALTER TABLE commands ADD COLUMN bytes INTEGER NOT NULL DEFAULT 0");
      Execute(("UPDATE commands SET bytes = " + WeightOf("commands.id")).c_str());
    }
    if (!has("changes", "temp_path")) Execute("ALTER TABLE changes ADD COLUMN temp_path BLOB");
    if (!has("changes", "modified_nanoseconds")) {
      Execute("ALTER TABLE changes ADD COLUMN modified_nanoseconds INTEGER");
    }
    if (!has("marks", "mark_size")) {
      Execute("ALTER TABLE marks ADD COLUMN mark_size INTEGER NOT NULL DEFAULT 24");
    }
  } catch (const StoreError&) {
    Rollback();
    throw;
  }
  Commit();
}

void Store::Execute(const char* sql) {
  char* message = nullptr;
  if (sqlite->exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string text = message != nullptr ? message : sqlite->errmsg(db_);
    sqlite->free(message);
    throw StoreError(text);
  }
}

// FULL: every commit reaches the disk before it returns; NORMAL: it may follow later.
void Store::Durable(bool on) {
  if (durable_ == on) return;
  Execute(on ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
  durable_ = on;
}

void Store::Begin(bool durable) {
  Durable(durable);
  // IMMEDIATE: the write lock now, so that a busy journal makes this wait, not fail later.
  Execute("BEGIN IMMEDIATE");
  inTransaction_ = true;
}

void Store::Commit() {
  Execute("COMMIT");
  inTransaction_ = false;
}

void Store::Rollback() {
  sqlite->exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  inTransaction_ = false;
}

std::int64_t Store::AddCommand(const std::string& name, const std::string& lock) {
  if (!inTransaction_) Durable(true);
  Statement insert(db_,
                   Prepared("INSERT INTO commands(name, started, lock, state) VALUES(?, ?, ?, 0)"));
  insert.BindText(name).Bind(static_cast<std::int64_t>(std::time(nullptr))).BindText(lock);
  insert.Step();
  return sqlite->last_insert_rowid(db_);
}

void Store::SetState(std::int64_t command, CommandSummary::State state,
                     std::optional<std::int64_t> bytes) {
  if (!inTransaction_) Durable(true);
  static const std::string weighing =
      "UPDATE commands SET state = ?1, bytes = " + WeightOf("?2") + " WHERE id = ?2";
  Statement update(db_, Prepared(bytes ? "UPDATE commands SET state = ?1, bytes = ?3 WHERE id = ?2"
                                       : weighing.c_str()));
  update.Bind(static_cast<std::int64_t>(state)).Bind(command);
  if (bytes) update.Bind(*bytes);
  update.Step();
}

void Store::AddChange(std::int64_t command, Change& change) {
  if (!inTransaction_) Durable(true);
  Statement insert(db_, Prepared("INSERT INTO changes(command, kind, path, new_path, device,"
                                 " inode, size, modified, offset, old_bytes, new_bytes, new_size,"
                                 " temp_path, modified_nanoseconds)"
                                 " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
  insert.Bind(command)
      .Bind(static_cast<std::int64_t>(change.kind))
      .BindBlob(change.path)
      .BindBlob(change.newPath)
      .Bind(static_cast<std::int64_t>(change.before.device))
      .Bind(static_cast<std::int64_t>(change.before.inode))
      .Bind(change.before.size)
      .Bind(change.before.modified.seconds)
      .Bind(change.offset)
      .BindBlob(change.oldBytes)
      .BindBlob(change.newBytes)
      .Bind(change.newSize)
      .BindBlob(change.temporaryPath)
      .Bind(change.before.modified.nanoseconds);
  insert.Step();
  change.id = sqlite->last_insert_rowid(db_);
}

// The marks of a batch go into one row per command: for each change made, its id and the size
// and modification time (seconds, nanoseconds) it left its file with, as four 64-bit numbers, least
// significant byte first. Marking each change's own row would cost an update of a row with all its
// bytes.
void Store::MarkDone(const std::vector<DoneMark>& marks) {
  for (std::size_t first = 0; first < marks.size();) {
    std::size_t end = first;
    std::string made;
    while (end < marks.size() && marks[end].command == marks[first].command) {
      const DoneMark& mark = marks[end++];
      for (const std::int64_t value : {mark.change, mark.after.size, mark.after.modified.seconds,
                                       std::int64_t{mark.after.modified.nanoseconds}}) {
        AppendLittleEndian64(made, value);
      }
    }
    if (!inTransaction_) Durable(true);
    Statement insert(db_, Prepared("INSERT INTO marks(command, made, mark_size) VALUES(?, ?, ?)"));
    insert.Bind(marks[first].command).BindBlob(made).Bind(kMarkSize);
    insert.Step();
    first = end;
  }
}

void Store::DeleteChange(std::int64_t change) {
  Statement remove(db_, Prepared("DELETE FROM changes WHERE id = ?"));
  remove.Bind(change);
  remove.Step();
}

bool Store::DeleteCommandIfEmpty(std::int64_t command) {
  Statement remove(db_, Prepared("DELETE FROM commands WHERE id = ?1 AND NOT EXISTS"
                                 " (SELECT 1 FROM changes WHERE command = ?1)"));
  remove.Bind(command);
  remove.Step();
  return sqlite->changes(db_) > 0;
}

std::vector<CommandSummary> Store::Commands(std::size_t newestCount) {
  static const std::string sql = kSummarySelect + " ORDER BY c.id DESC LIMIT ?";
  Statement select(db_, Prepared(sql.c_str()));
  select.Bind(static_cast<std::int64_t>(newestCount));
  std::vector<CommandSummary> out;
  while (select.Step()) out.push_back(SummaryFrom(select));
  return out;
}

std::optional<CommandSummary> Store::Command(std::int64_t id) {
  static const std::string sql = kSummarySelect + " WHERE c.id = ?";
  Statement select(db_, Prepared(sql.c_str()));
  select.Bind(id);
  if (!select.Step()) return std::nullopt;
  return SummaryFrom(select);
}

std::vector<std::pair<std::int64_t, std::string>> Store::RunningCommands() {
  Statement select(db_, Prepared("SELECT id, lock FROM commands WHERE state = 0 ORDER BY id"));
  std::vector<std::pair<std::int64_t, std::string>> out;
  while (select.Step()) out.emplace_back(select.Int(0), select.Bytes(1));
  return out;
}

std::vector<Change> Store::Changes(std::int64_t command) {
  Statement select(db_, Prepared("SELECT id, kind, path, new_path, device, inode, size, modified,"
                                 " offset, old_bytes, new_bytes, new_size, done, after_size,"
                                 " after_modified, temp_path, COALESCE(modified_nanoseconds, -1)"
                                 " FROM changes WHERE command = ? ORDER BY id"));
  select.Bind(command);
  std::vector<Change> out;
  while (select.Step()) {
    Change change;
    change.id = select.Int(0);
    change.kind = static_cast<Change::Kind>(select.Int(1));
    change.path = select.Bytes(2);
    change.newPath = select.Bytes(3);
    change.before.device = static_cast<std::uint64_t>(select.Int(4));
    change.before.inode = static_cast<std::uint64_t>(select.Int(5));
    change.before.size = select.Int(6);
    const std::int64_t nanoseconds = select.Int(16);
    change.before.modified =
        nanoseconds < 0
            ? FromNanoseconds(select.Int(7))
            : mpeg::platform::FileTime{select.Int(7), static_cast<std::int32_t>(nanoseconds)};
    change.offset = select.Int(8);
    change.oldBytes = select.Bytes(9);
    change.newBytes = select.Bytes(10);
    change.newSize = select.Int(11);
    change.done = select.Int(12) != 0;
    change.after = change.before;
    change.after.size = select.Int(13);
    change.after.modified = FromNanoseconds(select.Int(14));
    change.temporaryPath = select.Bytes(15);
    out.push_back(std::move(change));
  }
  ApplyMarks(command, out);
  return out;
}

void Store::ApplyMarks(std::int64_t command, std::vector<Change>& changes) {
  std::unordered_map<std::int64_t, Change*> byId;
  for (Change& change : changes) byId.emplace(change.id, &change);
  Statement select(db_, Prepared("SELECT made, mark_size FROM marks WHERE command = ?"));
  select.Bind(command);
  while (select.Step()) {
    const std::string made = select.Bytes(0);
    const std::int64_t markSize = select.Int(1);
    if (markSize != kMarkSize && markSize != kOldMarkSize) continue;
    const auto size = static_cast<std::size_t>(markSize);
    for (std::size_t at = 0; at + size <= made.size(); at += size) {
      const char* mark = made.data() + at;
      const auto it = byId.find(LittleEndian64(mark));
      if (it == byId.end()) continue;
      it->second->done = true;
      it->second->after = it->second->before;
      it->second->after.size = LittleEndian64(mark + 8);
      it->second->after.modified =
          size == kMarkSize
              ? mpeg::platform::FileTime{LittleEndian64(mark + 16),
                                         static_cast<std::int32_t>(LittleEndian64(mark + 24))}
              : FromNanoseconds(LittleEndian64(mark + 16));
    }
  }
}

void Store::Prune(std::size_t commands, std::int64_t bytes) {
  Statement byCount(db_, Prepared("DELETE FROM commands WHERE state != 0 AND id NOT IN"
                                  " (SELECT id FROM commands WHERE state != 0"
                                  " ORDER BY id DESC LIMIT ?)"));
  byCount.Bind(static_cast<std::int64_t>(commands));
  byCount.Step();
  // The oldest go first until what the rest keep fits; each command's weight is kept with it,
  // so this reads the commands alone, not every change they made.
  Statement bySize(db_, Prepared("DELETE FROM commands WHERE state != 0 AND id <= (SELECT id FROM"
                                 " (SELECT id, SUM(bytes) OVER (ORDER BY id DESC) AS kept"
                                 " FROM commands WHERE state != 0)"
                                 " WHERE kept > ? ORDER BY id DESC LIMIT 1)"));
  bySize.Bind(bytes);
  bySize.Step();
}

sqlite3_stmt* Store::Prepared(const char* sql) {
  sqlite3_stmt*& stmt = prepared_[sql];
  if (stmt == nullptr &&
      sqlite->prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
    prepared_.erase(sql);
    throw StoreError(sqlite->errmsg(db_));
  }
  return stmt;
}

}  // namespace journal
