#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace fuzzmodel {

// Thrown by an armed kill: the process stops here, as under SIGKILL; nothing after it runs.
struct Killed {};

// One file held in memory, under one absolute path, with optional injected failures, so the
// fuzzers never touch the disk and can reach the model's failure paths.
class MemoryFileSystem : public mpeg::platform::FileSystem {
 public:
  explicit MemoryFileSystem(std::string path) : path_(std::move(path)) {}

  std::vector<std::uint8_t> content;
  // What the disk holds: the content as last synced. PowerLoss puts it back.
  std::vector<std::uint8_t> durable;
  void PowerLoss() { content = durable; }
  // Opening for writing aborts: the analysis must never ask for it.
  bool readOnly = false;

  // Counts operations on opened files (size, seek, read, write, cut, sync, close) from now on; the
  // n-th fails with EIO (n >= 1; 0: none). Persistent: that one and every later operation,
  // opens included, fail, as on a disk that went away.
  void ArmFailure(int n, bool persistent);
  // Ends the failures; FailureHappened still tells about the armed stretch.
  void Disarm() {
    failAt_ = 0;
    persistent_ = false;
    killAt_ = 0;
  }
  bool FailureHappened() const { return failed_; }
  // The n-th operation (n >= 1) kills the process; a write gets its first `keep` bytes into the
  // file first, as a write cut short.
  void ArmKill(int n, std::size_t keep) {
    ArmFailure(0, false);
    killAt_ = n;
    keep_ = keep;
  }
  // Whether the operation just counted is the one that kills; then a write keeps KeptBytes.
  bool KillDue() const { return killAt_ > 0 && operations_ == killAt_; }
  std::size_t KeptBytes(std::size_t count) const { return keep_ < count ? keep_ : count; }
  int Operations() const { return operations_; }

  bool Exists(const std::string& path) override { return path == path_; }
  std::unique_ptr<mpeg::platform::File> Open(const std::string& path, bool writable,
                                             int& error) override;
  int RenameNoReplace(const std::string& from, const std::string& to) override;

  // True when the operation in progress must fail; sets errno. Throws Killed when an armed
  // kill is due, except for a write, which is cut first.
  bool Fails(bool write = false);

 private:
  std::string path_;
  int failAt_ = 0;
  int operations_ = 0;
  bool persistent_ = false;
  bool failed_ = false;
  int killAt_ = 0;
  std::size_t keep_ = 0;
};

}  // namespace fuzzmodel
