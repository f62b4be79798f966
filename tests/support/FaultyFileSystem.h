#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/Platform.h"

namespace testsupport {

// The real file system with faults injected per path. CI runs as root, where permission bits
// stop nothing: this is how the tests reach "cannot open" and "fails midway".
class FaultyFileSystem : public mpeg::platform::FileSystem {
 public:
  struct Faults {
    int openError = 0;             // opening fails with this error number
    bool onlyWhenWritable = true;  // ... only when opened for writing
    int sizeError = 0;             // Size fails
    int readError = 0;             // Read fails
    int seekError = 0;             // Seek fails
    std::int64_t writeLimit = -1;  // Write stops with ENOSPC after this many bytes in all
    int truncateError = 0;         // Truncate fails
    int closeError = 0;            // Close fails
  };

  FaultyFileSystem();  // installs itself
  ~FaultyFileSystem() override;

  void Break(const std::string& path, const Faults& faults) { faults_[path] = faults; }
  int OpenCount() const { return openCount_; }
  // Bytes read through every file this file system opened.
  std::int64_t BytesRead() const { return bytesRead_; }

  bool Exists(const std::string& path) override;
  std::unique_ptr<mpeg::platform::File> Open(const std::string& path, bool writable,
                                             int& error) override;
  std::unique_ptr<mpeg::platform::File> OpenWriterWithoutWaiting(const std::string& path,
                                                                 int& error) override;
  int RenameNoReplace(const std::string& from, const std::string& to) override;

 private:
  std::unique_ptr<mpeg::platform::File> OpenWith(const std::string& path, bool writable, bool wait,
                                                 int& error);

  mpeg::platform::FileSystem& real_;
  std::map<std::string, Faults> faults_;
  int openCount_ = 0;
  std::int64_t bytesRead_ = 0;
};

}  // namespace testsupport
