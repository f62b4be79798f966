#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mpegmodel/Platform.h"

namespace fuzzmodel {

// One file held in memory, under one absolute path, with optional injected failures, so the
// fuzzers never touch the disk and can reach the model's failure paths.
class MemoryFileSystem : public mpeg::platform::FileSystem {
 public:
  explicit MemoryFileSystem(std::string path) : path_(std::move(path)) {}

  std::vector<std::uint8_t> content;
  // Opening for writing aborts: the analysis must never ask for it.
  bool readOnly = false;

  // Counts operations on opened files (size, seek, read, write, cut, close) from now on; the
  // n-th fails with EIO (n >= 1; 0: none). Persistent: that one and every later operation,
  // opens included, fail, as on a disk that went away.
  void ArmFailure(int n, bool persistent);
  // Ends the failures; FailureHappened still tells about the armed stretch.
  void Disarm() {
    failAt_ = 0;
    persistent_ = false;
  }
  bool FailureHappened() const { return failed_; }
  int Operations() const { return operations_; }

  bool Exists(const std::string& path) override { return path == path_; }
  std::unique_ptr<mpeg::platform::File> Open(const std::string& path, bool writable,
                                             int& error) override;
  int RenameNoReplace(const std::string& from, const std::string& to) override;

  // True when the operation in progress must fail; sets errno.
  bool Fails();

 private:
  std::string path_;
  int failAt_ = 0;
  int operations_ = 0;
  bool persistent_ = false;
  bool failed_ = false;
};

}  // namespace fuzzmodel
