#include "commands/ReadAhead.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include "mpegmodel/Id3v2Header.h"

namespace cmds {

namespace {

// Few files gain nothing from threads.
constexpr std::size_t kFewFiles = 16;
constexpr off_t kHeadBytes = 4096;
constexpr off_t kTagBytes = 128;

// Reads the file's first bytes itself, so that the helpers wait on the disk together, and asks
// the kernel for the others the analysis reads: the last 128 and, after a leading ID3v2 tag
// (a picture may make it large), where the audio begins.
bool Prefetch(const std::string& path) {
  // Like the analysis, never open what is no regular file: opening a device can act on it.
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // Non-blocking, in case the path became a FIFO since.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (regular) {
    std::uint8_t head[kHeadBytes];
    const ssize_t got = pread(fd, head, sizeof head, 0);
    if (got >= mpeg::kId3v2HeaderSize) {
      const std::int64_t audio = mpeg::Id3v2TagLength(head, got, info.st_size);
      if (audio > got) posix_fadvise(fd, audio, kHeadBytes, POSIX_FADV_WILLNEED);
    }
    if (info.st_size > kHeadBytes) {
      posix_fadvise(fd, info.st_size - kTagBytes, kTagBytes, POSIX_FADV_WILLNEED);
    }
  }
  close(fd);
  return regular;
}

}  // namespace

std::uint64_t ReadAhead::ThreadDiskReads() {
  struct rusage usage {};
  return ::getrusage(RUSAGE_THREAD, &usage) == 0 ? static_cast<std::uint64_t>(usage.ru_inblock) : 0;
}

ReadAhead::ReadAhead(const std::vector<std::string>& files, std::chrono::microseconds slowFile,
                     DiskReads diskReads)
    : files_(files), slowFile_(slowFile), diskReads_(diskReads), diskReadsSeen_(diskReads()) {}

ReadAhead::~ReadAhead() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  moved_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void ReadAhead::Reached(std::size_t index) {
  if (files_.size() <= kFewFiles) return;
  if (threads_.empty()) {
    const auto now = std::chrono::steady_clock::now();
    bool slow = index > 0 && now - last_ >= slowFile_;
    if (slow) {
      // Waiting on the disk, or only on a busy processor?
      const std::uint64_t reads = diskReads_();
      slow = reads != diskReadsSeen_;
      diskReadsSeen_ = reads;
    }
    last_ = now;
    slowInARow_ = slow ? slowInARow_ + 1 : 0;
    if (slowInARow_ >= kSlowInARow) Start(index);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    reached_ = index;
  }
  moved_.notify_all();
}

void ReadAhead::Start(std::size_t index) {
  reached_ = index;
  for (std::size_t first = index + 1; first <= index + kHelpers; ++first) {
    threads_.emplace_back([this, first] { Run(first); });
  }
}

void ReadAhead::Run(std::size_t first) {
  for (std::size_t next = first; next < files_.size(); next += kHelpers) {
    bool behind = false;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      moved_.wait(lock, [&] { return stopping_ || next < reached_ + kWindow; });
      if (stopping_) return;
      behind = next < reached_;
    }
    // A file the command got to first needs no help.
    if (!behind && Prefetch(files_[next])) ++prefetched_;
  }
}

}  // namespace cmds
