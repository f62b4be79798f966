#include "Locale.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "Latin1.h"
#include "platform/Platform.h"

namespace mpeg {

namespace {

LocaleSettings& Storage() {
  static LocaleSettings settings = LocaleFromCLibrary();
  return settings;
}

// A locale text in UTF-8: as it is in a UTF-8 locale; the bytes of another encoding are taken
// for Latin-1.
std::string Utf8Text(const std::string& text, bool utf8) {
  return utf8 ? text : Latin1ToUtf8(text);
}

// The first character of the locale's separator, or `fallback` when the locale has none.
std::string SeparatorText(const std::string& text, bool utf8, const std::string& fallback) {
  if (text.empty()) return fallback;
  const std::string converted = Utf8Text(text, utf8);
  return converted.substr(0, Utf8CharSize(converted, 0));
}

bool IsLetterOrQuote(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\'';
}

// Literal text that holds letters would read as pattern letters: it is quoted whole.
void AppendLiteral(std::string& out, const std::string& literal) {
  if (std::none_of(literal.begin(), literal.end(), IsLetterOrQuote)) {
    out += literal;
    return;
  }
  out += '\'';
  for (char c : literal) {
    out += c;
    if (c == '\'') out += c;
  }
  out += '\'';
}

// The Qt-style pattern of one strftime directive; empty for what a date-time value does not
// hold (time zones and the like).
std::string_view PatternOf(char directive) {
  switch (directive) {
    case 'd':
      return "dd";
    case 'e':
      return "d";
    case 'm':
      return "MM";
    case 'y':
      return "yy";
    case 'Y':
      return "yyyy";
    case 'a':
      return "ddd";
    case 'A':
      return "dddd";
    case 'b':
    case 'h':
      return "MMM";
    case 'B':
      return "MMMM";
    case 'H':
      return "HH";
    case 'k':
      return "H";
    case 'I':
      return "hh";
    case 'l':
      return "h";
    case 'M':
      return "mm";
    case 'S':
      return "ss";
    case 'p':
      return "AP";
    case 'P':
      return "ap";
    case 'T':
      return "HH:mm:ss";
    case 'R':
      return "HH:mm";
    case 'D':
      return "MM/dd/yy";
    case 'F':
      return "yyyy-MM-dd";
    case 'r':
      return "hh:mm:ss AP";
    default:
      return "";
  }
}

}  // namespace

std::string StrftimeToPattern(const std::string& format) {
  std::string out;
  std::string literal;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 == format.size()) {
      literal += format[i];
      continue;
    }
    char directive = format[++i];
    // Modifiers of the alternative and era forms change nothing here.
    if ((directive == 'E' || directive == 'O') && i + 1 < format.size()) directive = format[++i];
    if (directive == '%') {
      literal += '%';
      continue;
    }
    AppendLiteral(out, literal);
    literal.clear();
    out += PatternOf(directive);
  }
  AppendLiteral(out, literal);
  return out;
}

std::string TimeSeparatorOf(const std::string& timePattern, const std::string& fallback) {
  const auto hour = timePattern.find_first_of("hH");
  if (hour == std::string::npos) return fallback;
  const auto after = timePattern.find_first_not_of("hH", hour);
  if (after == std::string::npos) return fallback;
  // Only a sign between the numbers separates them: what a locale writes after the hours in its
  // own script is a word for "hours" (Japanese 時), which would misread a duration.
  const auto sign = static_cast<unsigned char>(timePattern[after]);
  if (sign == '\'' || sign >= 0x80 || std::isalnum(sign) != 0) return fallback;
  return std::string(1, static_cast<char>(sign));
}

const LocaleSettings& Locale() {
  return Storage();
}

void SetLocale(const LocaleSettings& settings) {
  Storage() = settings;
}

LocaleSettings LocaleFromCLibrary() {
  LocaleSettings settings;
  const platform::LocaleTexts texts = platform::CurrentLocaleTexts();
  settings.ThousandSeparator =
      SeparatorText(texts.thousandsSeparator, texts.utf8, settings.ThousandSeparator);
  settings.DecimalSeparator =
      SeparatorText(texts.decimalPoint, texts.utf8, settings.DecimalSeparator);
  const std::string date = StrftimeToPattern(Utf8Text(texts.dateFormat, texts.utf8));
  if (!date.empty()) settings.ShortDateFormat = date;
  const std::string time = StrftimeToPattern(Utf8Text(texts.timeFormat, texts.utf8));
  if (!time.empty()) settings.LongTimeFormat = time;
  settings.TimeSeparator = TimeSeparatorOf(settings.LongTimeFormat, settings.TimeSeparator);
  return settings;
}

}  // namespace mpeg
