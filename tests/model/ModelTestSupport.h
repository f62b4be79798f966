#pragma once

#include <functional>

#include "FaultyFileSystem.h"
#include "MpegBytes.h"
#include "ScratchFiles.h"
#include "TagBytes.h"
#include "mpegmodel/MPEGAudio.h"
#include "platform/Platform.h"

// Platform seams and a quiet record for the model's tests, over the shared test support.
namespace modeltest {

using testsupport::BigEndian32;
using testsupport::FaultyFileSystem;
using testsupport::Frames;
using testsupport::HeaderBytes;
using testsupport::Put;
using testsupport::ReadFile;
using testsupport::TagBytes;
using testsupport::TempDir;
using testsupport::WriteFile;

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

// A record that asks no one when an analysis fails.
mpeg::TMPEGAudio QuietRecord();

}  // namespace modeltest
