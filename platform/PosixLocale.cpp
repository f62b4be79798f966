// The C library's locale and clock, for the macro engine.
#include <langinfo.h>

#include <clocale>
#include <string_view>

#include "platform/System.h"

namespace mpeg::platform {

namespace {

// A std::string built from a null pointer is undefined behaviour, so null becomes an empty text.
std::string Text(const char* text) {
  return text != nullptr ? text : "";
}

}  // namespace

LocaleTexts CurrentLocaleTexts() {
  LocaleTexts texts;
  // The struct belongs to the C library, and a later localeconv or setlocale may overwrite it, so
  // its texts are copied at once.
  const std::lconv* conv = std::localeconv();
  texts.thousandsSeparator = Text(conv->thousands_sep);
  texts.decimalPoint = Text(conv->decimal_point);
  texts.dateFormat = Text(nl_langinfo(D_FMT));
  texts.timeFormat = Text(nl_langinfo(T_FMT));
  const std::string_view codeset = nl_langinfo(CODESET);
  texts.utf8 = codeset == "UTF-8" || codeset == "utf8";
  return texts;
}

std::tm LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  // localtime_r fills this caller-owned value, not the static buffer localtime shares.
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

}  // namespace mpeg::platform
