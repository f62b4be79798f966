#pragma once

#include <string>

namespace mpeg {

// Regional settings the macro values use, in UTF-8 like the engine; a separator is one character
// of any length in bytes. Formats use Qt-style
// patterns (d dd M MM yy yyyy for dates; h hh H HH m mm s ss AP ap for times; 'text' quoted).
struct LocaleSettings {
  std::string ThousandSeparator = ",";
  std::string DecimalSeparator = ".";
  std::string TimeSeparator = ":";
  std::string ShortDateFormat = "dd/MM/yyyy";
  std::string LongTimeFormat = "HH:mm:ss";
};

// The settings in force: those given to SetLocale, else the C library's at first use.
const LocaleSettings& Locale();
// Called once at start (the window from QLocale, the command line from LocaleFromCLibrary,
// tests with fixed values); not meant to change while the engine runs.
void SetLocale(const LocaleSettings& settings);
// Fills the settings from the C library's current locale (LC_NUMERIC, LC_TIME); run
// setlocale(LC_ALL, "") first to get the user's. What it leaves empty keeps the defaults above.
LocaleSettings LocaleFromCLibrary();

// A strftime format ("%d/%m/%Y") as a Qt-style pattern ("dd/MM/yyyy").
std::string StrftimeToPattern(const std::string& format);
// The sign after the hours of a time pattern ("HH:mm:ss" gives ":"); `fallback` without one, or
// when a letter of any script or quoted text follows them.
std::string TimeSeparatorOf(const std::string& timePattern, const std::string& fallback);

}  // namespace mpeg
