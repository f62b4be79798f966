#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "CliRunner.h"
#include "MpegBytes.h"
#include "ScratchFiles.h"
#include "TagBytes.h"

namespace clitest {

inline constexpr const char* kTagged = "l3-mpeg1-cbr128-js-id3v1.mp3";  // MPEG 1 Layer III
inline constexpr const char* kUntagged = "l3-mpeg1-cbr128-js.mp3";      // its audio alone
inline constexpr const char* kMpeg2Tagged = "l3-mpeg2-vbr-xing.mp3";    // title and artist only

// Every test works on copies in a folder of its own.
class CliTest : public ::testing::Test {
 protected:
  // And with a journal of its own, so that history and undo see only its commands.
  CliTest() { setenv("XDG_STATE_HOME", state_.Path().c_str(), 1); }
  ~CliTest() override { unsetenv("XDG_STATE_HOME"); }

  // Copies a fixture of tests/data into the folder under `name`; returns its path.
  std::string Copy(const std::string& fixture, const std::string& name) {
    return Write(name, testsupport::Fixture(fixture));
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = dir_.File(name);
    testsupport::WriteFile(path, bytes);
    return path;
  }
  std::string Read(const std::string& path) { return testsupport::ReadFile(path); }
  std::string Folder() const { return dir_.Path(); }
  // Where the program keeps its journal (its "merlivaid3" folder) during the test.
  std::string StateFolder() const { return state_.Path() + "/merlivaid3"; }

  static std::string ErrorLine(const std::string& path, const std::string& reason) {
    return std::string("merlivaid3-cli: ") + path + ": " + reason + "\n";
  }

 private:
  testsupport::TempDir dir_;
  testsupport::TempDir state_;
};

}  // namespace clitest
