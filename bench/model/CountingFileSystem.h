#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Platform.h"

namespace benchmodel {

// The real file system with a count of what the model asks of it.
class CountingFileSystem : public mpeg::platform::FileSystem {
 public:
  explicit CountingFileSystem(mpeg::platform::FileSystem& real) : real_(real) {}

  std::int64_t opens = 0;
  std::int64_t reads = 0;
  std::int64_t seeks = 0;
  std::int64_t bytesRead = 0;

  bool Exists(const std::string& path) override { return real_.Exists(path); }
  std::unique_ptr<mpeg::platform::File> Open(const std::string& path, bool writable,
                                             int& error) override;
  int RenameNoReplace(const std::string& from, const std::string& to) override {
    return real_.RenameNoReplace(from, to);
  }

 private:
  mpeg::platform::FileSystem& real_;
};

}  // namespace benchmodel
