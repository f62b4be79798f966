#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/RenameNoReplace.h"

namespace mpeg::platform {

namespace {

// Modification time in local time, packed as a DOS date-time; -1 outside 1980 to 2107.
std::int32_t PackDosDate(std::time_t time) {
  std::tm local{};
  if (localtime_r(&time, &local) == nullptr) return -1;
  const int year = local.tm_year + 1900;
  if (year < 1980 || year > 2107) return -1;
  const std::uint32_t packed = static_cast<std::uint32_t>(year - 1980) << 25 |
                               static_cast<std::uint32_t>(local.tm_mon + 1) << 21 |
                               static_cast<std::uint32_t>(local.tm_mday) << 16 |
                               static_cast<std::uint32_t>(local.tm_hour) << 11 |
                               static_cast<std::uint32_t>(local.tm_min) << 5 |
                               static_cast<std::uint32_t>(local.tm_sec / 2);
  return static_cast<std::int32_t>(packed);
}

FileStamp StampOf(const struct stat& info) {
  FileStamp stamp;
  stamp.device = info.st_dev;
  stamp.inode = info.st_ino;
  stamp.size = info.st_size;
  stamp.modified.seconds = info.st_mtim.tv_sec;
  stamp.modified.nanoseconds = static_cast<std::int32_t>(info.st_mtim.tv_nsec);
  return stamp;
}

// The path as the kernel takes it: an absolute path too long for it (the model makes every path
// absolute) that lies below the current folder is given relative to it, so that a short name
// typed in a deep folder still opens.
std::string Reachable(const std::string& path) {
  if (path.size() < PATH_MAX || path.front() != '/') return path;
  std::error_code error;
  const std::string current = std::filesystem::current_path(error).string() + "/";
  if (error || path.compare(0, current.size(), current) != 0) return path;
  return path.substr(current.size());
}

// What a path that is no regular file reports when the model tries to open it.
int NotRegularError(mode_t mode) {
  return S_ISDIR(mode) ? EISDIR : EINVAL;
}

// Two processes never interleave on one file: the lock lasts until the file is closed, so
// what is decided after reading it (append or overwrite) is decided under it.
int Lock(int fd, bool wait = true) {
  while (::flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// Reads and writes at a position of its own (pread/pwrite), so that moving costs no call.
// Size and date come from the status taken when the file was opened, until a write or a cut
// makes it stale.
class PosixFile final : public File {
 public:
  PosixFile(int fd, const struct stat& info, bool locked) : fd_(fd), info_(info), locked_(locked) {}
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  std::int64_t Size() override { return Status() ? info_.st_size : -1; }

  bool Seek(std::int64_t position) override {
    if (position < 0) {
      errno = EINVAL;
      return false;
    }
    position_ = position;
    return true;
  }

  std::int64_t Read(void* buffer, std::int64_t count) override {
    auto* bytes = static_cast<char*>(buffer);
    std::int64_t done = 0;
    while (done < count) {
      const ssize_t n =
          ::pread(fd_, bytes + done, static_cast<std::size_t>(count - done), position_ + done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return -1;
      if (n == 0) break;  // end of file
      done += n;
    }
    position_ += done;
    return done;
  }

  std::int64_t Write(const void* buffer, std::int64_t count) override {
    const auto* bytes = static_cast<const char*>(buffer);
    stale_ = true;
    std::int64_t done = 0;
    while (done < count) {
      const ssize_t n =
          ::pwrite(fd_, bytes + done, static_cast<std::size_t>(count - done), position_ + done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return -1;
      if (n == 0) {
        errno = EIO;
        return -1;
      }
      done += n;
    }
    position_ += done;
    return done;
  }

  bool Truncate(std::int64_t length) override {
    stale_ = true;
    return ::ftruncate(fd_, length) == 0;
  }

  std::int32_t DosDate() override { return Status() ? PackDosDate(info_.st_mtime) : -1; }
  std::int64_t ModifiedSeconds() override { return Status() ? info_.st_mtime : -1; }

  bool SetModified(const FileTime& modified) override {
    stale_ = true;
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(modified.seconds);
    times[1].tv_nsec = static_cast<long>(modified.nanoseconds);
    if (times[1].tv_sec != modified.seconds) {  // a 32-bit time_t
      errno = EOVERFLOW;
      return false;
    }
    return ::futimens(fd_, times) == 0;
  }

  void ReleaseLock() override {
    if (locked_ && ::flock(fd_, LOCK_UN) == 0) locked_ = false;
  }
  int TakeLock() override {
    if (locked_) return 0;
    const int error = Lock(fd_);
    locked_ = error == 0;
    stale_ = true;  // another writer may have come in between
    return error;
  }

  bool Stamp(FileStamp& stamp) override {
    // The status taken as the file was opened (under its lock, for a writer) serves the first
    // ask; later ones are asked anew, as another process may have changed the file since.
    if (!opened_) stale_ = true;
    opened_ = false;
    if (!Status()) return false;
    if (info_.st_nlink == 0) {
      errno = ENOENT;  // held open, but gone from its folder (removed, or replaced by a rename)
      return false;
    }
    stamp = StampOf(info_);
    return true;
  }

  bool Sync() override {
    while (::fdatasync(fd_) != 0) {
      if (errno != EINTR) return false;
    }
    return true;
  }
  bool SyncFileSystem() override { return ::syncfs(fd_) == 0; }
  bool SyncsOnAnyThread() const override { return true; }

  bool Close() override {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  bool Status() {
    if (!stale_) return true;
    if (::fstat(fd_, &info_) != 0) return false;
    stale_ = false;
    return true;
  }

  int fd_;
  struct stat info_;
  bool locked_;
  bool stale_ = false;
  bool opened_ = true;  // no stamp was asked for yet
  std::int64_t position_ = 0;
};

class PosixFileSystem final : public FileSystem {
 public:
  bool Exists(const std::string& path) override {
    struct stat info {};
    if (::stat(Reachable(path).c_str(), &info) != 0) return false;
    // The model asks this right before opening the same path: that look serves the open too.
    lastLook_.path = path;
    lastLook_.mode = info.st_mode;
    return true;
  }

  std::unique_ptr<File> Open(const std::string& path, bool writable, int& error) override {
    return OpenFile(path, writable, true, error);
  }
  std::unique_ptr<File> OpenWriterWithoutWaiting(const std::string& path, int& error) override {
    return OpenFile(path, true, false, error);
  }

  // A file that is not the one this thread last analysed under the same path is refused.
  static int CheckSameAsRead(const std::string& path, const struct stat& info) {
    Read read = std::move(lastRead_);
    lastRead_ = {};
    if (read.path == path && !(read.stamp == StampOf(info))) return kErrorFileChanged;
    return 0;
  }

  int RenameNoReplace(const std::string& from, const std::string& to) override {
    return RenameNoReplaceWith(Calls(), Reachable(from), Reachable(to));
  }
  int RemoveName(const std::string& path) override { return Calls().unlink(Reachable(path)); }
  int SyncFolder(const std::string& folder) override {
    const std::string reachable = Reachable(folder);
    const int fd = ::open(reachable.empty() ? "." : reachable.c_str(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errno;
    int error = 0;
    while (::fsync(fd) != 0) {
      if (errno != EINTR) {
        error = errno;
        break;
      }
    }
    ::close(fd);
    return error;
  }
  bool HoldsExactly(const std::string& path) override {
    return Calls().holdsExactly(PathPart(path), NamePart(path));
  }

 private:
  std::unique_ptr<File> OpenFile(const std::string& path, bool writable, bool wait, int& error) {
    const std::string reachable = Reachable(path);
    // Look before opening, so that a FIFO or a device is never opened at all; look again at
    // what was opened, in case the path changed in between.
    struct stat info {};
    if (lastLook_.path == path) {
      info.st_mode = lastLook_.mode;
    } else if (::stat(reachable.c_str(), &info) != 0) {
      error = errno;
      return nullptr;
    }
    lastLook_.path.clear();
    if (!S_ISREG(info.st_mode)) {
      error = NotRegularError(info.st_mode);
      return nullptr;
    }
    const int flags = (writable ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    const int fd = ::open(reachable.c_str(), flags);
    if (fd < 0) {
      error = errno;
      return nullptr;
    }
    // A writer's status is taken once it holds the lock: what it sees then holds until it closes.
    error = writable ? Lock(fd, wait) : 0;
    if (error == 0 && ::fstat(fd, &info) != 0) error = errno;
    if (error == 0 && !S_ISREG(info.st_mode)) error = NotRegularError(info.st_mode);
    if (error == 0 && writable) error = CheckSameAsRead(path, info);
    if (error != 0) {
      ::close(fd);
      return nullptr;
    }
    if (!writable) lastRead_ = {path, StampOf(info)};
    return std::make_unique<PosixFile>(fd, info, writable);
  }

  struct Look {
    std::string path;
    mode_t mode = 0;
  };
  struct Read {
    std::string path;
    FileStamp stamp;
  };
  static const RenameCalls& Calls() {
    static const RenameCalls calls = PosixRenameCalls();
    return calls;
  }

  // One per thread: a look taken on one thread never stands for an open on another.
  static thread_local Look lastLook_;
  // The last file opened for reading (the analysis before a write), as it was then.
  static thread_local Read lastRead_;
};

thread_local PosixFileSystem::Look PosixFileSystem::lastLook_;
thread_local PosixFileSystem::Read PosixFileSystem::lastRead_;

}  // namespace

FileSystem& RealFiles() {
  static PosixFileSystem files;
  return files;
}

}  // namespace mpeg::platform
