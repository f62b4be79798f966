/*
 * Plays a power cut on real files. CrashFileSystem and the SQLite shim pass calls on to the real
 * file system or VFS and report to the one CrashDisk: Step before a counted operation, then
 * Synced, Renamed or FolderSynced once it has succeeded. CrashDisk keeps the last synced bytes per
 * path in disk_ and the renames no folder sync has settled in renames_. When the count reaches the
 * chosen step, PowerLoss rolls the files back from these two and ends the process. Instance() has
 * to run before a database is opened, or its writes bypass the shim.
 */
#include "CrashDisk.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "ScratchFiles.h"

namespace testsupport {

namespace {

using mpeg::platform::File;
using mpeg::platform::FileStamp;
using mpeg::platform::FileSystem;

constexpr std::size_t kSector = 512;

// Leaves `bytes` as it was when the file cannot be opened; Restore then works with an empty cache.
bool ReadIfThere(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Writes and syncs of the model's files count as steps; syncs say what the disk holds.
class CrashFile final : public File {
 public:
  CrashFile(std::unique_ptr<File> real, std::string path, CrashDisk& disk)
      : real_(std::move(real)), path_(std::move(path)), disk_(disk) {}
  std::int64_t Size() override { return real_->Size(); }
  bool Seek(std::int64_t position) override { return real_->Seek(position); }
  std::int64_t Read(void* buffer, std::int64_t count) override {
    return real_->Read(buffer, count);
  }
  std::int64_t Write(const void* buffer, std::int64_t count) override {
    // The step comes before the real write, so a crash here keeps this write even from the cache.
    disk_.Step();
    return real_->Write(buffer, count);
  }
  bool Truncate(std::int64_t length) override {
    disk_.Step();
    return real_->Truncate(length);
  }
  std::int32_t DosDate() override { return real_->DosDate(); }
  std::int64_t ModifiedSeconds() override { return real_->ModifiedSeconds(); }
  bool SetModified(const mpeg::platform::FileTime& modified) override {
    return real_->SetModified(modified);
  }
  bool Close() override { return real_->Close(); }
  bool Sync() override {
    disk_.Step();
    if (!real_->Sync()) return false;
    // Recorded only after the real sync succeeded: a crash at this step, or a failed sync, leaves
    // the older bytes as the disk's.
    disk_.Synced(path_);
    return true;
  }
  bool SyncFileSystem() override {
    disk_.Step();
    if (!real_->SyncFileSystem()) return false;
    disk_.SyncedAll();
    return true;
  }
  void ReleaseLock() override { real_->ReleaseLock(); }
  int TakeLock() override { return real_->TakeLock(); }
  bool Stamp(FileStamp& stamp) override { return real_->Stamp(stamp); }

 private:
  std::unique_ptr<File> real_;
  std::string path_;
  CrashDisk& disk_;
};

class CrashFileSystem final : public FileSystem {
 public:
  CrashFileSystem(FileSystem& real, CrashDisk& disk) : real_(real), disk_(disk) {}
  bool Exists(const std::string& path) override { return real_.Exists(path); }
  std::unique_ptr<File> Open(const std::string& path, bool writable, int& error) override {
    return Wrap(real_.Open(path, writable, error), path, writable);
  }
  std::unique_ptr<File> OpenWriterWithoutWaiting(const std::string& path, int& error) override {
    return Wrap(real_.OpenWriterWithoutWaiting(path, error), path, true);
  }
  int RenameNoReplace(const std::string& from, const std::string& to) override {
    disk_.Step();
    // Read before the rename, while the content is still under `from`; a file already tracked
    // keeps its older entry.
    disk_.Track(from);
    const int result = real_.RenameNoReplace(from, to);
    if (result == 0) disk_.Renamed(from, to);
    return result;
  }
  int RemoveName(const std::string& path) override {
    disk_.Step();
    return real_.RemoveName(path);
  }
  int SyncFolder(const std::string& folder) override {
    disk_.Step();
    const int result = real_.SyncFolder(folder);
    if (result == 0) disk_.FolderSynced(folder);
    return result;
  }
  bool HoldsExactly(const std::string& path) override { return real_.HoldsExactly(path); }

 private:
  std::unique_ptr<File> Wrap(std::unique_ptr<File> file, const std::string& path, bool writable) {
    if (!file) return nullptr;
    // Taken before the caller can write, so the first entry is the content the file had when
    // opened.
    if (writable) disk_.Track(path);
    return std::make_unique<CrashFile>(std::move(file), path, disk_);
  }
  FileSystem& real_;
  CrashDisk& disk_;
};

// The SQLite VFS: the default one, with the database's and its log's writes and syncs counted
// as steps and kept track of, and faults injected on demand.
sqlite3_vfs* realVfs = nullptr;

// SQLite allocates szOsFile raw bytes per open file: this struct in front, the real VFS's own file
// right behind it, where Real() points. `base` has to stay the first member, since SQLite's
// pointer is cast to ShimFile. No constructor or destructor runs, hence the plain pointer for
// `path`, which ShimClose deletes.
struct ShimFile {
  sqlite3_file base;
  std::string* path;  // tracked files only
  sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

ShimFile* Shim(sqlite3_file* file) {
  return reinterpret_cast<ShimFile*>(file);
}
sqlite3_file* Real(sqlite3_file* file) {
  return Shim(file)->Real();
}

int ShimClose(sqlite3_file* file) {
  const int rc = Real(file)->pMethods->xClose(Real(file));
  delete Shim(file)->path;
  Shim(file)->path = nullptr;
  return rc;
}
int ShimRead(sqlite3_file* file, void* buffer, int count, sqlite3_int64 offset) {
  return Real(file)->pMethods->xRead(Real(file), buffer, count, offset);
}
int ShimWrite(sqlite3_file* file, const void* buffer, int count, sqlite3_int64 offset) {
  CrashDisk& disk = CrashDisk::Instance();
  // An injected fault returns before the step is counted and the real write is made, and hits
  // untracked files too.
  if (disk.DatabaseFault() != 0) return disk.DatabaseFault();
  if (Shim(file)->path != nullptr) disk.Step();
  return Real(file)->pMethods->xWrite(Real(file), buffer, count, offset);
}
int ShimTruncate(sqlite3_file* file, sqlite3_int64 size) {
  if (Shim(file)->path != nullptr) CrashDisk::Instance().Step();
  return Real(file)->pMethods->xTruncate(Real(file), size);
}
int ShimSync(sqlite3_file* file, int flags) {
  CrashDisk& disk = CrashDisk::Instance();
  if (disk.DatabaseFault() != 0) return disk.DatabaseFault();
  if (Shim(file)->path != nullptr) disk.Step();
  const int rc = Real(file)->pMethods->xSync(Real(file), flags);
  if (rc == SQLITE_OK && Shim(file)->path != nullptr) disk.Synced(*Shim(file)->path);
  return rc;
}
int ShimFileSize(sqlite3_file* file, sqlite3_int64* size) {
  return Real(file)->pMethods->xFileSize(Real(file), size);
}
int ShimLock(sqlite3_file* file, int level) {
  return Real(file)->pMethods->xLock(Real(file), level);
}
int ShimUnlock(sqlite3_file* file, int level) {
  return Real(file)->pMethods->xUnlock(Real(file), level);
}
int ShimCheckReservedLock(sqlite3_file* file, int* out) {
  return Real(file)->pMethods->xCheckReservedLock(Real(file), out);
}
int ShimFileControl(sqlite3_file* file, int op, void* arg) {
  return Real(file)->pMethods->xFileControl(Real(file), op, arg);
}
int ShimSectorSize(sqlite3_file* file) {
  return Real(file)->pMethods->xSectorSize(Real(file));
}
int ShimDeviceCharacteristics(sqlite3_file* file) {
  return Real(file)->pMethods->xDeviceCharacteristics(Real(file));
}
int ShimShmMap(sqlite3_file* file, int page, int size, int extend, void volatile** out) {
  return Real(file)->pMethods->xShmMap(Real(file), page, size, extend, out);
}
int ShimShmLock(sqlite3_file* file, int offset, int n, int flags) {
  return Real(file)->pMethods->xShmLock(Real(file), offset, n, flags);
}
void ShimShmBarrier(sqlite3_file* file) {
  Real(file)->pMethods->xShmBarrier(Real(file));
}
int ShimShmUnmap(sqlite3_file* file, int deleteFlag) {
  return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag);
}

// Version 2 covers the methods up to xShmUnmap. The last two, xFetch and xUnfetch, belong to
// version 3, so SQLite reads pages through ShimRead and not through a memory map.
const sqlite3_io_methods kShimMethods = {2,
                                         ShimClose,
                                         ShimRead,
                                         ShimWrite,
                                         ShimTruncate,
                                         ShimSync,
                                         ShimFileSize,
                                         ShimLock,
                                         ShimUnlock,
                                         ShimCheckReservedLock,
                                         ShimFileControl,
                                         ShimSectorSize,
                                         ShimDeviceCharacteristics,
                                         ShimShmMap,
                                         ShimShmLock,
                                         ShimShmBarrier,
                                         ShimShmUnmap,
                                         nullptr,
                                         nullptr};

int ShimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  ShimFile* shim = Shim(file);
  shim->path = nullptr;
  // SQLite calls xClose even after a failed open if pMethods is set; it stays null until the real
  // open has succeeded.
  shim->base.pMethods = nullptr;
  const int rc = realVfs->xOpen(realVfs, name, shim->Real(), flags, outFlags);
  if (rc != SQLITE_OK) return rc;
  shim->base.pMethods = &kShimMethods;
  // Only the main database and its WAL are tracked. A rollback journal, or a temporary file
  // without a name, keeps a null path, and its writes count no steps.
  if (name != nullptr && (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL)) != 0) {
    shim->path = new std::string(name);
    CrashDisk::Instance().Track(*shim->path);
  }
  return SQLITE_OK;
}
int ShimDelete(sqlite3_vfs*, const char* name, int syncDir) {
  return realVfs->xDelete(realVfs, name, syncDir);
}
int ShimAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
  return realVfs->xAccess(realVfs, name, flags, out);
}
int ShimFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return realVfs->xFullPathname(realVfs, name, size, out);
}

sqlite3_vfs shimVfs;

}  // namespace

CrashDisk& CrashDisk::Instance() {
  static CrashDisk disk;
  return disk;
}

// CrashFileSystem only stores the reference to *this, which matters because disk_ and the other
// members are not built yet when files_ is.
CrashDisk::CrashDisk() : files_(std::make_unique<CrashFileSystem>(mpeg::platform::Files(), *this)) {
  // Looked up before the shim is registered: afterwards the default would be the shim, and its
  // calls would come back to itself.
  realVfs = sqlite3_vfs_find(nullptr);
  shimVfs = *realVfs;
  // Room for both structs; with less, the real VFS would write past SQLite's allocation.
  shimVfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + realVfs->szOsFile;
  shimVfs.zName = "crashdisk";
  shimVfs.pNext = nullptr;
  shimVfs.xOpen = ShimOpen;
  shimVfs.xDelete = ShimDelete;
  shimVfs.xAccess = ShimAccess;
  shimVfs.xFullPathname = ShimFullPathname;
  sqlite3_vfs_register(&shimVfs, 1);
}

// Counting restarts at 0 while the tracked contents stay. With step 3, two operations go through
// and the third is cut off before it starts. Step 0 never matches, since steps_ is at least 1 when
// compared. The same seed and operations tear the same way.
void CrashDisk::CrashAt(int step, Loss loss, std::uint32_t seed) {
  steps_ = 0;
  crashAt_ = step;
  loss_ = loss;
  random_.seed(seed);
}

void CrashDisk::Reset() {
  disk_.clear();
  renames_.clear();
  steps_ = 0;
  crashAt_ = 0;
  databaseFault_ = 0;
}

void CrashDisk::Step() {
  if (++steps_ == crashAt_) PowerLoss();
}

// Changes `held` only on success, which SyncedAll relies on: a file that has vanished keeps its
// last synced state.
bool CrashDisk::Read(const std::string& path, Held& held) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !ReadIfThere(path, held.bytes)) return false;
  held.seconds = info.st_mtim.tv_sec;
  held.nanoseconds = info.st_mtim.tv_nsec;
  return true;
}

// Only the first successful read of a path counts. If a second open read the file again, writes
// not yet synced would pass for what the disk holds. A path that cannot be read gets no entry.
void CrashDisk::Track(const std::string& path) {
  if (disk_.count(path) != 0) return;
  Held held;
  if (Read(path, held)) disk_[path] = std::move(held);
}

void CrashDisk::Synced(const std::string& path) {
  Held held;
  if (Read(path, held)) disk_[path] = std::move(held);
}

void CrashDisk::SyncedAll() {
  for (auto& [path, held] : disk_) Read(path, held);
}

// The disk's bytes follow the file to its new name, so a later sync there updates the same entry;
// PowerLoss moves them back.
void CrashDisk::Renamed(const std::string& from, const std::string& to) {
  const auto it = disk_.find(from);
  if (it != disk_.end()) {
    disk_[to] = std::move(it->second);
    disk_.erase(it);
  }
  renames_.push_back({from, to});
}

// A rename stays pending unless both its ends lie in this folder: syncing "/m" settles "/m/a" to
// "/m/b" but not "/m/a" to "/n/a".
void CrashDisk::FolderSynced(const std::string& folder) {
  const auto in = [&folder](const std::string& path) {
    return mpeg::platform::PathPart(path) == folder ||
           mpeg::platform::PathPart(path) == folder + "/";
  };
  // remove_if keeps the order of what is left, which PowerLoss needs.
  renames_.erase(std::remove_if(renames_.begin(), renames_.end(),
                                [&](const Rename& r) { return in(r.from) && in(r.to); }),
                 renames_.end());
}

void CrashDisk::Restore(const std::string& path, const Held& held) {
  const std::string& disk = held.bytes;
  std::string cache;
  ReadIfThere(path, cache);
  std::string bytes = disk;
  if (loss_ == Loss::kTear && cache != disk) {
    // The size, and each sector, as the disk had it or as the cache did.
    const std::size_t size = random_() % 2 == 0 ? disk.size() : cache.size();
    bytes.assign(size, '\0');
    // Say the disk has 700 bytes, the cache 1300, and 1300 is chosen. Sectors start at 0, 512 and
    // 1024. If the disk is drawn for the second, bytes 512 to 699 come from it and 700 to 1023
    // from the cache. As the size is one of the two lengths, one source reaches every byte.
    for (std::size_t at = 0; at < size; at += kSector) {
      // Past the end of the one chosen, the other's bytes (a cut is only a size).
      const std::string& from = random_() % 2 == 0 ? disk : cache;
      const std::string& other = &from == &disk ? cache : disk;
      for (std::size_t i = at; i < std::min(size, at + kSector); ++i) {
        bytes[i] = i < from.size() ? from[i] : i < other.size() ? other[i] : '\0';
      }
    }
  }
  WriteFile(path, bytes);
  // Rewriting has set the modification time to now; this puts the synced one back and leaves the
  // access time alone.
  const struct timespec times[2] = {{0, UTIME_OMIT}, {held.seconds, held.nanoseconds}};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

void CrashDisk::PowerLoss() {
  // Names first, newest first, so that each file's content lands under the name it had.
  for (auto it = renames_.rbegin(); it != renames_.rend(); ++it) {
    // After a to b and then b to c, c goes back to b first and b to a next; oldest first would
    // look for b while the file is still at c.
    std::rename(it->to.c_str(), it->from.c_str());
    const auto entry = disk_.find(it->to);
    if (entry != disk_.end()) {
      disk_[it->from] = std::move(entry->second);
      disk_.erase(entry);
    }
  }
  for (const auto& [path, held] : disk_) Restore(path, held);
  // _exit skips stdio flushing, destructors and exit handlers: output is flushed by hand, and no
  // open connection or file gets to write after the rollback.
  std::fflush(nullptr);
  ::_exit(kCrashedStatus);
}

}  // namespace testsupport
