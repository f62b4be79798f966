#pragma once

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

namespace mpeg::platform {

// Error numbers of the platform layer beside the system's (see ErrorText).
enum : int {
  kErrorFileChanged = 0x10001,  // the file is not the one analysed any more
  kErrorNoJournal = 0x10002,    // writes are refused: the journal cannot record them
};
// The system's message for an error number, or the platform layer's own.
std::string ErrorText(int error);

// Which file an open file is, and its state: what tells whether it changed.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = -1;
  std::int64_t modifiedNs = 0;  // modification time, nanoseconds since the epoch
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
  // Sets the modification time (nanoseconds since the epoch), so that a file put back is as it
  // was in that too. Default: nothing to set.
  virtual bool SetModified(std::int64_t modifiedNs) {
    (void)modifiedNs;
    return true;
  }
  // A file opened for writing holds a lock against other writers until it closes. One that
  // waits for its write while a file of its batch is opened again gives it up, and takes it
  // again before writing (0 or the error number). Default: there is no lock.
  virtual void ReleaseLock() {}
  virtual int TakeLock() { return 0; }
  // The file's identity and state now; false when unknown (errno set).
  virtual bool Stamp(FileStamp& stamp) {
    stamp = FileStamp{};
    stamp.size = Size();
    return stamp.size >= 0;
  }
};

// The file system as the model sees it. Tests install their own to reach failure paths.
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
  // A command that may change files starts or ends (see CommandScope); a file system that
  // records changes groups them by command. Default: nothing to do.
  virtual void CommandStarts(const std::string& name) { (void)name; }
  virtual void CommandEnds() {}
};

FileSystem& Files();
// Installs a file system for the model; nullptr puts the real one back.
void SetFileSystem(FileSystem* fileSystem);

// The changes made while it lives form one command of `name` (what the user asked for, e.g.
// "set" or "Ecriture des Tags"), for file systems that record them.
class CommandScope {
 public:
  explicit CommandScope(const std::string& name) { Files().CommandStarts(name); }
  ~CommandScope() { Files().CommandEnds(); }
  CommandScope(const CommandScope&) = delete;
  CommandScope& operator=(const CommandScope&) = delete;
};

// Absolute path meaning what the kernel means: a relative name gets the current folder in front;
// "." parts and repeated slashes go, ".." and symlinks stay as they are.
std::string FullPath(const std::string& path);
// What follows the last directory separator ('/' here); the whole path without one.
std::string NamePart(const std::string& path);
// Everything up to and including the last directory separator; empty without one.
std::string PathPart(const std::string& path);
// The way from folder `from` to folder `to` (both absolute, ending with a separator), ending
// with a separator: empty for the same folder, "../x/" and the like when they share a folder
// below the root; `to` itself when they share only the root, or when the way would climb out of
// a ".." of `from`.
std::string RelativeFolder(const std::string& from, const std::string& to);
// POSIX has no 8.3 names: an existing file's short form is its path as it stands.
bool ShortPathName(const std::string& path, std::string& shortPath);
// Label of the volume that holds `path`; empty when the platform reports none.
std::string VolumeLabelOf(const std::string& path);

// The C library's current locale as the macro engine needs it: separators and strftime
// formats in the locale's encoding, and whether that encoding is UTF-8.
struct LocaleTexts {
  std::string thousandsSeparator;
  std::string decimalPoint;
  std::string dateFormat;
  std::string timeFormat;
  bool utf8 = false;
};
LocaleTexts CurrentLocaleTexts();

// The clock, local time.
std::tm LocalTimeNow();

// Called by the analysis at its message-pump points. Default: does nothing.
void SetPumpHook(std::function<void()> hook);
void PumpMessages();

// Message boxes the model asks for (the open-error dialog: error icon, Cancel/Retry/Ignore).
// Returns 2 (Cancel), 4 (Retry) or 5 (Ignore). Headless default: Cancel.
using ErrorBoxHook = std::function<std::uint16_t(const std::string& text)>;
void SetErrorBoxHook(ErrorBoxHook hook);
std::uint16_t ShowErrorBox(const std::string& text);

}  // namespace mpeg::platform
