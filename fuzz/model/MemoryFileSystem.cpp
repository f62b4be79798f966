/*
 * Plays the disk with one byte vector. An opened file is a thin handle with its own position,
 * while content, armed failures and the operation count sit in the file system, so handles see the
 * same bytes and share one count. Size, Seek, Read, Write, Truncate, Sync and a first Close begin
 * with Fails, which counts the operation and lets it go on, fails it with EIO or throws Killed.
 */
#include "MemoryFileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace fuzzmodel {

namespace {

class MemoryFile : public mpeg::platform::File {
 public:
  // The handle keeps a reference, so the file system must outlive it.
  MemoryFile(MemoryFileSystem& fs, bool writable) : fs_(fs), writable_(writable) {}

  std::int64_t Size() override {
    if (fs_.Fails()) return -1;
    return static_cast<std::int64_t>(fs_.content.size());
  }

  bool Seek(std::int64_t position) override {
    if (fs_.Fails()) return false;
    if (position < 0) {
      errno = EINVAL;
      return false;
    }
    position_ = position;
    return true;
  }

  std::int64_t Read(void* buffer, std::int64_t count) override {
    if (fs_.Fails()) return -1;
    if (count < 0) {
      errno = EINVAL;
      return -1;
    }
    const auto size = static_cast<std::int64_t>(fs_.content.size());
    // With 10 bytes, a read of 4 at position 8 gives 2; at position 12 the difference is negative
    // and clamps to 0, an end of file rather than an error.
    const std::int64_t n = std::clamp<std::int64_t>(size - position_, 0, count);
    if (n > 0) std::memcpy(buffer, fs_.content.data() + position_, static_cast<std::size_t>(n));
    position_ += n;
    return n;
  }

  std::int64_t Write(const void* buffer, std::int64_t count) override {
    if (fs_.Fails(true)) return -1;
    if (!writable_ || count < 0) {
      errno = EBADF;
      return -1;
    }
    // Asked after Fails, which has counted this write. With 3 bytes to keep, a write of 10 stores
    // 3 and then throws.
    const bool dies = fs_.KillDue();
    const std::size_t n =
        dies ? fs_.KeptBytes(static_cast<std::size_t>(count)) : static_cast<std::size_t>(count);
    const auto end = static_cast<std::size_t>(position_) + n;
    if (fs_.content.size() < end) fs_.content.resize(end);  // a gap reads as zeros, as on disk
    std::memcpy(fs_.content.data() + position_, buffer, n);
    if (dies) throw Killed{};
    position_ += count;
    return count;
  }

  bool Truncate(std::int64_t length) override {
    if (fs_.Fails()) return false;
    if (!writable_ || length < 0) {
      errno = !writable_ ? EBADF : EINVAL;
      return false;
    }
    fs_.content.resize(static_cast<std::size_t>(length));
    return true;
  }

  bool Sync() override {
    if (fs_.Fails()) return false;
    // Writes and cuts change content alone; what was not synced is lost when PowerLoss copies
    // durable back.
    fs_.durable = fs_.content;
    return true;
  }
  bool SyncFileSystem() override { return Sync(); }

  std::int32_t DosDate() override { return 0x58210000; }          // 2024-01-01 00:00
  std::int64_t ModifiedSeconds() override { return 1704067200; }  // 2024-01-01 00:00 UTC

  bool Close() override {
    // A repeated close is neither counted nor failed; a close that fails still leaves the file
    // closed.
    if (closed_) return true;
    closed_ = true;
    return !fs_.Fails();
  }

 private:
  MemoryFileSystem& fs_;
  bool writable_;
  std::int64_t position_ = 0;
  bool closed_ = false;
};

}  // namespace

void MemoryFileSystem::ArmFailure(int n, bool persistent) {
  failAt_ = n;
  // Counting restarts here, so n is relative to this call; ArmKill relies on that too.
  operations_ = 0;
  persistent_ = persistent;
  failed_ = false;
}

bool MemoryFileSystem::Fails(bool write) {
  // Counted before the tests, so the first operation is number 1.
  ++operations_;
  // A write is cut where it stands (KillDue); any other operation dies at once.
  if (KillDue() && !write) throw Killed{};
  if (failAt_ <= 0) return false;
  // With failAt_ 3, a single failure hits the third operation and spares the fourth; a persistent
  // one fails both.
  if (operations_ == failAt_ || (persistent_ && operations_ > failAt_)) {
    failed_ = true;
    errno = EIO;
    return true;
  }
  return false;
}

std::unique_ptr<mpeg::platform::File> MemoryFileSystem::Open(const std::string& path, bool writable,
                                                             int& error) {
  if (writable && readOnly) {
    std::abort();
  }
  if (path != path_) {
    error = ENOENT;
    return nullptr;
  }
  // Opens are not counted, so they fail only once a persistent failure has struck.
  if (persistent_ && failed_) {
    error = EIO;
    return nullptr;
  }
  return std::make_unique<MemoryFile>(*this, writable);
}

int MemoryFileSystem::RenameNoReplace(const std::string&, const std::string&) {
  // The error code is the return value, and nothing is renamed.
  return EPERM;
}

}  // namespace fuzzmodel
