/*
 * Each guard clears its hook with nullptr at the end of its scope. That brings back the default,
 * not a hook set earlier, so guards of one kind do not nest.
 */
#include "ModelTestSupport.h"

namespace modeltest {

ScopedPumpHook::ScopedPumpHook(std::function<void()> hook) {
  mpeg::platform::SetPumpHook(std::move(hook));
}
ScopedPumpHook::~ScopedPumpHook() {
  mpeg::platform::SetPumpHook(nullptr);
}

ScopedErrorBox::ScopedErrorBox(mpeg::platform::ErrorBoxHook hook) {
  mpeg::platform::SetErrorBoxHook(std::move(hook));
}
ScopedErrorBox::~ScopedErrorBox() {
  mpeg::platform::SetErrorBoxHook(nullptr);
}

mpeg::TMPEGAudio QuietRecord() {
  mpeg::TMPEGAudio audio;
  audio.OnOpenError = nullptr;
  return audio;
}

}  // namespace modeltest
