#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

namespace mpeg::platform {

// The C library's current locale as the macro engine needs it: separators and strftime
// formats in the locale's encoding, and whether that encoding is UTF-8.
struct LocaleTexts {
  std::string thousandsSeparator;
  std::string decimalPoint;
  std::string dateFormat;
  std::string timeFormat;
  bool utf8 = false;
};
LocaleTexts CurrentLocaleTexts();

// The clock, local time.
std::tm LocalTimeNow();

// Called by the analysis at its message-pump points. Default: does nothing.
void SetPumpHook(std::function<void()> hook);
void PumpMessages();

// Message boxes the model asks for (the open-error dialog: error icon, Cancel/Retry/Ignore).
// Returns 2 (Cancel), 4 (Retry) or 5 (Ignore). Headless default: Cancel.
using ErrorBoxHook = std::function<std::uint16_t(const std::string& text)>;
void SetErrorBoxHook(ErrorBoxHook hook);
std::uint16_t ShowErrorBox(const std::string& text);

}  // namespace mpeg::platform
