/*
 * Ties each command to an flock on a file of its own, which the kernel frees when the process
 * ends. A lock file that nobody holds therefore belongs to a command cut short. A command closes
 * through Release, which removes the file, or MarkFinished, which leaves it renamed for the next
 * recovery; RevertLock makes recovery and undo passes take turns on one shared file.
 */
#include "journal/CommandLock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string_view>

namespace journal {

namespace {

constexpr std::string_view kPrefix = "command-";
constexpr std::string_view kSuffix = ".lock";

}  // namespace

CommandLock::CommandLock(const std::string& folder) : folder_(folder) {
  std::random_device random;
  const std::string name = std::string(kPrefix) + std::to_string(::getpid()) + "-" +
                           std::to_string(random()) + std::string(kSuffix);
  // O_CLOEXEC keeps a program started from here from inheriting the descriptor, which would hold
  // the lock beyond this process.
  const int fd = ::open((folder + "/" + name).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return;
  }
  // Set only once the lock is taken, so an empty Name() means failure.
  fd_ = fd;
  name_ = name;
}

CommandLock::~CommandLock() {
  // A command left open (its process stops without closing it) keeps its file; the lock
  // goes with the descriptor.
  if (fd_ >= 0) ::close(fd_);
}

void CommandLock::Release() {
  if (fd_ < 0) return;
  ::unlink((folder_ + "/" + name_).c_str());
  ::close(fd_);
  fd_ = -1;
}

bool CommandLock::MarkFinished() {
  if (fd_ < 0) return false;
  const std::string folder = folder_ + "/";
  if (::rename((folder + name_).c_str(), (folder + FinishedName(name_)).c_str()) != 0) return false;
  const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool synced = dir >= 0 && ::fsync(dir) == 0;
  if (dir >= 0) ::close(dir);
  ::close(fd_);
  fd_ = -1;
  return synced;
}

// "command-12-34.lock" becomes "command-12-34.finished.lock": prefix and suffix still match, so
// AnyIn finds it too.
std::string CommandLock::FinishedName(const std::string& name) {
  std::string base = name;
  if (base.size() >= kSuffix.size()) base.resize(base.size() - kSuffix.size());
  return base + ".finished" + std::string(kSuffix);
}

RevertLock::RevertLock(const std::string& folder) {
  fd_ = ::open((folder + "/revert.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) return;  // the journal's own transactions still keep its records whole
  // Waits for the other pass to end; a signal only restarts the wait.
  while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
  }
}

RevertLock::~RevertLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool CommandLock::IsHeld(const std::string& folder, const std::string& name) {
  const int fd = ::open((folder + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;  // gone: its command was closed, or never got so far
  // This open has its own claim to the lock, so even one held by this process counts as held; a
  // lock gained here goes with the close.
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

bool CommandLock::AnyIn(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return errno != ENOENT;  // unreadable: let the journal tell
  bool found = false;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() > kPrefix.size() + kSuffix.size() &&
        name.substr(0, kPrefix.size()) == kPrefix &&
        name.substr(name.size() - kSuffix.size()) == kSuffix) {
      found = true;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

}  // namespace journal
