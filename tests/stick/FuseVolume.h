#pragma once

#include <map>
#include <string>
#include <vector>

#include "ScratchFiles.h"

namespace sticktest {

enum class Format { kFat16, kFat32, kExfat };

// A file system image of its own, mounted through FUSE (fusefat, or exfat-fuse over a loop
// device) while the object lives. Mounted() is false, with Why() saying so, where FUSE or the
// tools are missing or the mount is refused.
class FuseVolume {
 public:
  explicit FuseVolume(Format format);
  ~FuseVolume();
  FuseVolume(const FuseVolume&) = delete;
  FuseVolume& operator=(const FuseVolume&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }
  const std::string& Root() const { return mountPoint_; }
  // Unmounts (so that fatsort reads what the file system wrote); true when it went.
  bool Unmount();
  // What `fatsort -l` reads from the image once unmounted: each folder ("/", "/A/B/") with its
  // entries in the order of the directory.
  std::map<std::string, std::vector<std::string>> EntryOrder();

 private:
  testsupport::TempDir dir_;
  std::string image_;
  std::string mountPoint_;
  std::string loopDevice_;
  bool mounted_ = false;
  std::string why_;
};

// Runs a shell command; its exit status, with what it wrote on stdout in `out`.
int Shell(const std::string& command, std::string* out = nullptr);

}  // namespace sticktest
