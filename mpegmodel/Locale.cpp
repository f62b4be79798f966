#include "Locale.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>
#include <string_view>

#include "Latin1.h"

namespace mpeg {

namespace {

LocaleSettings& Storage() {
  static LocaleSettings settings = LocaleFromCLibrary();
  return settings;
}

bool CodesetIsUtf8() {
  const std::string_view codeset = nl_langinfo(CODESET);
  return codeset == "UTF-8" || codeset == "utf8";
}

// One separator character in the engine's Latin-1, or `fallback` when the locale has none.
// A narrow no-break space (U+202F, common for grouping) becomes the Latin-1 no-break space.
char SeparatorChar(const char* text, char fallback) {
  if (text == nullptr || *text == '\0') return fallback;
  if (!CodesetIsUtf8()) return text[0];
  if (std::strcmp(text, "\xE2\x80\xAF") == 0) return '\xA0';
  const std::string latin1 = Utf8ToLatin1(text);
  return latin1.empty() ? fallback : latin1[0];
}

// Letters outside a directive would read as pattern letters: they are quoted.
void AppendLiteral(std::string& out, char c) {
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (c == '\'') {
    out += "''";
  } else if (letter) {
    out += '\'';
    out += c;
    out += '\'';
  } else {
    out += c;
  }
}

}  // namespace

std::string StrftimeToPattern(const std::string& format) {
  std::string out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 == format.size()) {
      AppendLiteral(out, format[i]);
      continue;
    }
    char directive = format[++i];
    // Modifiers of the alternative and era forms change nothing here.
    if ((directive == 'E' || directive == 'O') && i + 1 < format.size()) directive = format[++i];
    switch (directive) {
      case 'd':
        out += "dd";
        break;
      case 'e':
        out += "d";
        break;
      case 'm':
        out += "MM";
        break;
      case 'y':
        out += "yy";
        break;
      case 'Y':
        out += "yyyy";
        break;
      case 'a':
        out += "ddd";
        break;
      case 'A':
        out += "dddd";
        break;
      case 'b':
      case 'h':
        out += "MMM";
        break;
      case 'B':
        out += "MMMM";
        break;
      case 'H':
        out += "HH";
        break;
      case 'k':
        out += "H";
        break;
      case 'I':
        out += "hh";
        break;
      case 'l':
        out += "h";
        break;
      case 'M':
        out += "mm";
        break;
      case 'S':
        out += "ss";
        break;
      case 'p':
        out += "AP";
        break;
      case 'P':
        out += "ap";
        break;
      case 'T':
        out += "HH:mm:ss";
        break;
      case 'R':
        out += "HH:mm";
        break;
      case 'D':
        out += "MM/dd/yy";
        break;
      case 'F':
        out += "yyyy-MM-dd";
        break;
      case 'r':
        out += "hh:mm:ss AP";
        break;
      case '%':
        out += '%';
        break;
      default:
        break;  // time zones and the like: nothing that a date-time value holds
    }
  }
  return out;
}

// The separator that follows the hours in a time pattern.
char TimeSeparatorOf(const std::string& timePattern, char fallback) {
  const auto hour = timePattern.find_first_of("hH");
  if (hour == std::string::npos) return fallback;
  const auto after = timePattern.find_first_not_of("hH", hour);
  if (after == std::string::npos || timePattern[after] == '\'') return fallback;
  return timePattern[after];
}

const LocaleSettings& Locale() {
  return Storage();
}

void SetLocale(const LocaleSettings& settings) {
  Storage() = settings;
}

LocaleSettings LocaleFromCLibrary() {
  LocaleSettings settings;
  const std::lconv* conv = std::localeconv();
  settings.ThousandSeparator = SeparatorChar(conv->thousands_sep, settings.ThousandSeparator);
  settings.DecimalSeparator = SeparatorChar(conv->decimal_point, settings.DecimalSeparator);
  const std::string date = StrftimeToPattern(nl_langinfo(D_FMT));
  if (!date.empty()) settings.ShortDateFormat = date;
  const std::string time = StrftimeToPattern(nl_langinfo(T_FMT));
  if (!time.empty()) settings.LongTimeFormat = time;
  settings.TimeSeparator = TimeSeparatorOf(settings.LongTimeFormat, settings.TimeSeparator);
  return settings;
}

}  // namespace mpeg
