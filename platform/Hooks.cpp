// What the window gives the model: its message pump and its error box.
#include <utility>

#include "platform/System.h"

namespace mpeg::platform {

namespace {

std::function<void()>& PumpHook() {
  static std::function<void()> hook;
  return hook;
}

ErrorBoxHook& ErrorBox() {
  static ErrorBoxHook hook;
  return hook;
}

}  // namespace

void SetPumpHook(std::function<void()> hook) {
  PumpHook() = std::move(hook);
}

void PumpMessages() {
  if (PumpHook()) PumpHook()();
}

void SetErrorBoxHook(ErrorBoxHook hook) {
  ErrorBox() = std::move(hook);
}

std::uint16_t ShowErrorBox(const std::string& text) {
  // Headless: nobody to ask, so the work is cancelled.
  constexpr std::uint16_t kCancel = 2;
  return ErrorBox() ? ErrorBox()(text) : kCancel;
}

}  // namespace mpeg::platform
