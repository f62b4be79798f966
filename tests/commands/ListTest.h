#pragma once

#include <gtest/gtest.h>

#include <string>

#include "MemoryGrid.h"
#include "MpegBytes.h"
#include "ScratchFiles.h"
#include "TagBytes.h"

namespace testsupport {

// A list over files in a fresh folder, analysed by a record that never asks the user.
class ListTest : public ::testing::Test {
 protected:
  ListTest() { audio.OnOpenError = nullptr; }

  // Writes an MPEG file of `kind` (with `tag` when given) and lists it.
  std::string AddFile(const std::string& name, const FrameKind& kind, const Tag* tag = nullptr) {
    const std::string path = dir.File(name);
    WriteFile(path, MpegStream(kind) + (tag ? TagBytes(*tag) : std::string()));
    grid.Add(path);
    return path;
  }
  std::string AddFile(const std::string& name, const Tag* tag = nullptr) {
    return AddFile(name, kMpeg1Layer3, tag);
  }

  TempDir dir;
  mpeg::TMPEGAudio audio;
  MemoryGrid grid{audio};
};

}  // namespace testsupport
