#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/Platform.h"

// A disk that loses power, for tests (after SQLite's own crash tests): the files on the real
// disk play the page cache, and what was last synced of each is kept aside as what the disk
// holds. At a chosen step (a write, a cut, a sync, a rename, of a file or of the journal's
// database) the power goes: each file gets back what the disk holds, whole (dropped) or, where
// the cache differs, sector by sector at random (torn), renames not synced are undone, and the
// process ends there.
namespace testsupport {

class CrashDisk {
 public:
  enum class Loss { kDrop, kTear };
  static constexpr int kCrashedStatus = 86;  // the exit status of a process whose power went

  // The disk of this process. Its SQLite VFS is made the default on first use, so that every
  // database opened afterwards passes through it.
  static CrashDisk& Instance();

  // The power goes at the `step`-th step from now on (1 = the next); 0: never.
  void CrashAt(int step, Loss loss, std::uint32_t seed);
  int Steps() const { return steps_; }
  // The power goes now.
  [[noreturn]] void PowerLoss();
  // Each database write or sync fails with this SQLite result from now on (0: none).
  void FailDatabaseWrites(int result) { databaseFault_ = result; }
  // Forgets every file: what each holds now is what the disk holds.
  void Reset();

  // The file system over the one installed before, for the model's files.
  mpeg::platform::FileSystem& Files() { return *files_; }

  // For the file system and the VFS ---------------------------------------------------------
  void Step();
  void Track(const std::string& path);  // from now on, synced or not matters
  void Synced(const std::string& path);
  void SyncedAll();
  void Renamed(const std::string& from, const std::string& to);
  void FolderSynced(const std::string& folder);
  int DatabaseFault() const { return databaseFault_; }

 private:
  CrashDisk();
  // What the disk holds of a file: its bytes and its modification time.
  struct Held {
    std::string bytes;
    std::int64_t seconds = 0;
    long nanoseconds = 0;
  };
  static bool Read(const std::string& path, Held& held);
  void Restore(const std::string& path, const Held& disk);

  std::unique_ptr<mpeg::platform::FileSystem> files_;
  std::map<std::string, Held> disk_;  // path -> what the disk holds
  struct Rename {
    std::string from;
    std::string to;
  };
  std::vector<Rename> renames_;  // not yet synced, oldest first
  int steps_ = 0;
  int crashAt_ = 0;
  Loss loss_ = Loss::kDrop;
  std::mt19937 random_;
  int databaseFault_ = 0;
};

}  // namespace testsupport
