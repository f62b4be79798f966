#pragma once

#include <map>
#include <memory>
#include <string>

#include "mpegmodel/Platform.h"

namespace testfiles {

// The real file system, except for the files given faults. Installed for the model while it
// lives. Tests run as root in CI, so permissions cannot make a file unwritable; this can.
class FaultyFileSystem : public mpeg::platform::FileSystem {
 public:
  enum class Fault {
    kCannotOpenForWriting,  // opening for writing fails with EACCES
    kWriteFails,            // opens, but every write fails with ENOSPC
  };

  FaultyFileSystem();
  ~FaultyFileSystem() override;

  void Break(const std::string& path, Fault fault) { faults_[path] = fault; }

  bool Exists(const std::string& path) override;
  std::unique_ptr<mpeg::platform::File> Open(const std::string& path, bool writable,
                                             int& error) override;
  int RenameNoReplace(const std::string& from, const std::string& to) override;

 private:
  mpeg::platform::FileSystem* real_;
  std::map<std::string, Fault> faults_;
};

}  // namespace testfiles
