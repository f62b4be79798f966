/*
 * Implements the file interfaces on POSIX calls. Open accepts regular files only and wraps the
 * descriptor in a PosixFile, which owns it until Close or the destructor. Read and Write hide
 * partial transfers and interrupted calls, so a caller sees the full count, a short read at the
 * end of the file, or -1. File methods leave the reason for a failure in errno, while the file
 * system's methods hand the number back.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "Platform.h"

namespace mpeg::platform {

namespace {

// Modification time in local time, packed as a DOS date-time; -1 outside 1980 to 2107.
std::int32_t PackDosDate(std::time_t time) {
  std::tm local{};
  if (localtime_r(&time, &local) == nullptr) return -1;
  const int year = local.tm_year + 1900;
  if (year < 1980 || year > 2107) return -1;
  // From the top bit down: 7 bits of year since 1980, 4 of month, 5 of day, 5 of hour, 6 of
  // minute, 5 of seconds halved. 2000-01-02 03:04:06 gives 0x28221883, and 03:04:07 gives the
  // same. From 2044 on the top bit is set and the result is negative, yet not -1, which would need
  // month 15.
  const std::uint32_t packed = static_cast<std::uint32_t>(year - 1980) << 25 |
                               static_cast<std::uint32_t>(local.tm_mon + 1) << 21 |
                               static_cast<std::uint32_t>(local.tm_mday) << 16 |
                               static_cast<std::uint32_t>(local.tm_hour) << 11 |
                               static_cast<std::uint32_t>(local.tm_min) << 5 |
                               static_cast<std::uint32_t>(local.tm_sec / 2);
  return static_cast<std::int32_t>(packed);
}

// What a path that is no regular file reports when the model tries to open it.
int NotRegularError(mode_t mode) {
  return S_ISDIR(mode) ? EISDIR : EINVAL;
}

class PosixFile final : public File {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  std::int64_t Size() override {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) return -1;
    return info.st_size;
  }

  bool Seek(std::int64_t position) override {
    if (position < 0) {
      errno = EINVAL;
      return false;
    }
    return ::lseek(fd_, position, SEEK_SET) == position;
  }

  std::int64_t Read(void* buffer, std::int64_t count) override {
    auto* bytes = static_cast<char*>(buffer);
    std::int64_t done = 0;
    while (done < count) {
      const ssize_t n = ::read(fd_, bytes + done, static_cast<std::size_t>(count - done));
      // A signal arriving before any byte was moved is no failure; the same request is made again.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return -1;
      if (n == 0) break;  // end of file
      done += n;
    }
    return done;
  }

  std::int64_t Write(const void* buffer, std::int64_t count) override {
    const auto* bytes = static_cast<const char*>(buffer);
    std::int64_t done = 0;
    while (done < count) {
      const ssize_t n = ::write(fd_, bytes + done, static_cast<std::size_t>(count - done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return -1;
      // A write of zero bytes sets no error number, so one is supplied; going on could loop
      // without end.
      if (n == 0) {
        errno = EIO;
        return -1;
      }
      done += n;
    }
    return done;
  }

  bool Truncate(std::int64_t length) override { return ::ftruncate(fd_, length) == 0; }

  std::int32_t DosDate() override {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) return -1;
    return PackDosDate(info.st_mtime);
  }

  bool Close() override {
    // The member is cleared before closing, even if that fails, so a second Close or the
    // destructor cannot close a number the system has since given to another file. Closing again
    // returns true.
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

class PosixFileSystem final : public FileSystem {
 public:
  bool Exists(const std::string& path) override {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
  }

  std::unique_ptr<File> Open(const std::string& path, bool writable, int& error) override {
    // Look before opening, so that a FIFO or a device is never opened at all; look again at
    // what was opened, in case the path changed in between.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
      error = errno;
      return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
      error = NotRegularError(info.st_mode);
      return nullptr;
    }
    // O_NONBLOCK keeps the open from hanging if the path has become a FIFO since the look above;
    // O_NOCTTY keeps a terminal from becoming the controlling one, and O_CLOEXEC keeps the
    // descriptor from programs started later.
    const int flags = (writable ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
      error = errno;
      return nullptr;
    }
    // Owns the descriptor from here on, so the early returns below close it.
    auto file = std::make_unique<PosixFile>(fd);
    if (::fstat(fd, &info) != 0) {
      error = errno;
      return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
      error = NotRegularError(info.st_mode);
      return nullptr;
    }
    error = 0;
    return file;
  }

  int RenameNoReplace(const std::string& from, const std::string& to) override {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // Only these two errors mean that the flag is not supported; others, such as EEXIST for a
    // taken name, are the answer.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: a hard link never replaces either.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    // The file has both names at this point. If the old one cannot be removed, the new one is
    // taken back, and the error is saved first because the second unlink may overwrite errno.
    if (::unlink(from.c_str()) != 0) {
      const int error = errno;
      ::unlink(to.c_str());
      return error;
    }
    return 0;
  }
};

}  // namespace

FileSystem& RealFiles() {
  static PosixFileSystem files;
  return files;
}

}  // namespace mpeg::platform
