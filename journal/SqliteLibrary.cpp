/*
 * Opens the SQLite shared library at run time and fills one table of function pointers, through
 * which the journal makes its calls. The work runs once per process, inside the initializer of a
 * function-local static, so later callers get the same table or the same failure text. A caller
 * sees either a complete table or nullptr.
 */
#include "journal/SqliteLibrary.h"

#include <dlfcn.h>

namespace journal {

namespace {

// Debian's name of the library, the one programs linked with it ask for.
constexpr const char* kLibrary = "libsqlite3.so.0";

// Looks up one call; the first that is missing is named in `missing`.
template <typename Call>
void Find(void* library, const char* name, Call& call, std::string& missing) {
  // `Call` is deduced from the table's field, so the cast trusts that name and field belong
  // together; a mismatched pair would still compile.
  call = reinterpret_cast<Call>(::dlsym(library, name));
  if (call == nullptr && missing.empty()) missing = name;
}

}  // namespace

const SqliteCalls* LoadSqlite(std::string& error) {
  static std::string failure;
  static const SqliteCalls* const calls = []() -> const SqliteCalls* {
    // RTLD_NOW makes unresolved symbols fail here instead of in the middle of a command. The
    // handle stays open because the table points into the library.
    void* library = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      failure = std::string("cannot load ") + ::dlerror();
      return nullptr;
    }
    static SqliteCalls found{};
    std::string missing;
    Find(library, "sqlite3_open_v2", found.open_v2, missing);
    Find(library, "sqlite3_close", found.close, missing);
    Find(library, "sqlite3_errmsg", found.errmsg, missing);
    Find(library, "sqlite3_errstr", found.errstr, missing);
    Find(library, "sqlite3_busy_timeout", found.busy_timeout, missing);
    Find(library, "sqlite3_db_config", found.db_config, missing);
    Find(library, "sqlite3_file_control", found.file_control, missing);
    Find(library, "sqlite3_exec", found.exec, missing);
    Find(library, "sqlite3_free", found.free, missing);
    Find(library, "sqlite3_prepare_v3", found.prepare_v3, missing);
    Find(library, "sqlite3_finalize", found.finalize, missing);
    Find(library, "sqlite3_reset", found.reset, missing);
    Find(library, "sqlite3_clear_bindings", found.clear_bindings, missing);
    Find(library, "sqlite3_bind_int64", found.bind_int64, missing);
    Find(library, "sqlite3_bind_text", found.bind_text, missing);
    Find(library, "sqlite3_bind_blob64", found.bind_blob64, missing);
    Find(library, "sqlite3_step", found.step, missing);
    Find(library, "sqlite3_column_int64", found.column_int64, missing);
    Find(library, "sqlite3_column_blob", found.column_blob, missing);
    Find(library, "sqlite3_column_bytes", found.column_bytes, missing);
    Find(library, "sqlite3_last_insert_rowid", found.last_insert_rowid, missing);
    Find(library, "sqlite3_changes", found.changes, missing);
    // A library without sqlite3_prepare_v3, for example, gives "libsqlite3.so.0: no
    // sqlite3_prepare_v3" and no table at all.
    if (!missing.empty()) {
      failure = std::string(kLibrary) + ": no " + missing;
      return nullptr;
    }
    return &found;
  }();
  // On success `error` keeps whatever the caller had in it.
  if (calls == nullptr) error = failure;
  return calls;
}

}  // namespace journal
