#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ScratchFiles.h"
#include "mpegmodel/MPEGAudio.h"
#include "mpegmodel/Platform.h"

// Files, frames and platform seams for the model's tests.
namespace modeltest {

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Four header bytes in file order, from the header word.
std::string HeaderBytes(std::uint32_t header);
// `count` frames of `length` bytes, each its header then zero bytes.
std::string Frames(std::uint32_t header, int length, int count);
// Overwrites `bytes` at `position` with `part`, growing `bytes` when needed.
void Put(std::string& bytes, std::size_t position, const std::string& part);
std::string BigEndian32(std::uint32_t value);

// The 128 bytes of an ID3v1 tag: each text copied to its place, zero padding, byte 126 the
// track, byte 127 the genre.
std::string TagBytes(const std::string& title, const std::string& artist = "",
                     const std::string& album = "", const std::string& year = "",
                     const std::string& comment = "", std::uint8_t track = 0,
                     std::uint8_t genre = 255);

// Installs its hook for the test's duration and puts the default back afterwards.
class ScopedPumpHook {
 public:
  explicit ScopedPumpHook(std::function<void()> hook);
  ~ScopedPumpHook();
};

class ScopedErrorBox {
 public:
  explicit ScopedErrorBox(mpeg::platform::ErrorBoxHook hook);
  ~ScopedErrorBox();
};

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
  int RenameNoReplace(const std::string& from, const std::string& to) override;

 private:
  mpeg::platform::FileSystem& real_;
  std::map<std::string, Faults> faults_;
  int openCount_ = 0;
  std::int64_t bytesRead_ = 0;
};

// A record that asks no one when an analysis fails.
mpeg::TMPEGAudio QuietRecord();

}  // namespace modeltest
