#pragma once

#include <string>

namespace mpeg {

// Regional settings the macro values use. Formats use Qt-style patterns
// (d dd M MM yy yyyy for dates; h hh H HH m mm s ss AP ap for times).
struct LocaleSettings {
  char ThousandSeparator = ',';
  char DecimalSeparator = '.';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "dd/MM/yyyy";
  std::string LongTimeFormat = "HH:mm:ss";
};

const LocaleSettings& Locale();
void SetLocale(const LocaleSettings& settings);
// Fills the settings from the C library's locale (LC_NUMERIC, LC_TIME).
LocaleSettings LocaleFromCLibrary();

}  // namespace mpeg
