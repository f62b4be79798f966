#pragma once

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>

namespace mpeg::platform {

// Error numbers beside the system's (see ErrorText). Those of the layers above this one start at
// kFirstLayerError; each layer gives its own a text with SetErrorText.
enum : int {
  kErrorFileChanged = 0x10001,  // the file is not the one analysed any more
  kFirstLayerError = 0x10002,
};
// The system's message for an error number, or the text given to it.
std::string ErrorText(int error);
// Gives a layer's own error number its text, once, before any command runs.
void SetErrorText(int error, const std::string& text);

// A modification time: seconds since the epoch and the nanoseconds after them, always 0 to
// 999999999 (before 1970 the seconds are negative), so that every time a file system keeps fits:
// nanoseconds alone in 64 bits hold only the years 1677 to 2262.
struct FileTime {
  std::int64_t seconds = 0;
  std::int32_t nanoseconds = 0;
  bool operator==(const FileTime&) const = default;
};

// Which file an open file is, and its state: what tells whether it changed.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = -1;
  FileTime modified;
  bool operator==(const FileStamp&) const = default;
};

// An open regular file. Every position and size is 64-bit. Failures return -1/false and leave
// the system's error number in errno.
class File {
 public:
  virtual ~File() = default;
  virtual std::int64_t Size() = 0;
  virtual bool Seek(std::int64_t position) = 0;
  virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;  // bytes read, -1 on failure
  virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
  virtual bool Truncate(std::int64_t length) = 0;
  // Last modification, local time, packed DOS date-time; -1 when it cannot be packed.
  virtual std::int32_t DosDate() = 0;
  // Last modification, seconds since the epoch; -1 when it cannot be asked.
  virtual std::int64_t ModifiedSeconds() = 0;
  virtual bool Close() = 0;  // also done by the destructor, silently
  // Forces what was written (the bytes and the size) to the disk, so that a power cut after it
  // returns loses none of it. Default: nothing to force.
  virtual bool Sync() { return true; }
  // Forces everything written on the file's whole file system to the disk: one call for many
  // files. Default: the file alone.
  virtual bool SyncFileSystem() { return Sync(); }
  // Whether SyncFileSystem may run on another thread while this thread goes on with other
  // files. Default: no (a file system in memory shares its state between its files).
  virtual bool SyncsOnAnyThread() const { return false; }
  // Sets the modification time. Default: nothing to set.
  virtual bool SetModified(const FileTime& modified) {
    (void)modified;
    return true;
  }
  // A file opened for writing holds a lock against other writers until it closes. It can give
  // the lock up early, and take it again (waiting for it; 0 or the error number). Default: there
  // is no lock.
  virtual void ReleaseLock() {}
  virtual int TakeLock() { return 0; }
  // The file's identity and state now; false when unknown (errno set).
  virtual bool Stamp(FileStamp& stamp) {
    stamp = FileStamp{};
    stamp.size = Size();
    return stamp.size >= 0;
  }
};

// The file system as the model sees it. Tests install their own to reach failure paths; a layer
// above may install one that wraps the one beneath.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Whether anything exists under the path.
  virtual bool Exists(const std::string& path) = 0;
  // Opens a regular file without creating or shortening it, and without blocking; anything
  // else (directory, FIFO, device, socket) fails at once. On failure: nullptr, error = errno.
  virtual std::unique_ptr<File> Open(const std::string& path, bool writable, int& error) = 0;
  // Opens for writing like Open, but fails at once with EWOULDBLOCK where Open would wait for
  // another open file to give up the lock. Default: as if it would wait, always.
  virtual std::unique_ptr<File> OpenWriterWithoutWaiting(const std::string& path, int& error) {
    (void)path;
    error = EWOULDBLOCK;
    return nullptr;
  }
  // Renames without ever replacing an existing file. 0 or the system's error number.
  virtual int RenameNoReplace(const std::string& from, const std::string& to) = 0;
  // Removes one name of a file that has others (what a rename cut short may leave). 0 or the
  // system's error number. Default: refused.
  virtual int RemoveName(const std::string& path) {
    (void)path;
    return EPERM;
  }
  // Forces the folder's names (what renames changed in it) to the disk. 0 or the system's error
  // number. Default: nothing to force.
  virtual int SyncFolder(const std::string& folder) {
    (void)folder;
    return 0;
  }
  // Whether the folder holds an entry spelled exactly like the path's last part, letter case
  // included. Default: whether anything exists under the path (case tells names apart).
  virtual bool HoldsExactly(const std::string& path) { return Exists(path); }
};

FileSystem& Files();
// Installs a file system for the model; nullptr puts the real one back.
void SetFileSystem(FileSystem* fileSystem);

}  // namespace mpeg::platform
