#pragma once

#include <cstdint>
#include <string>

#include "mpegmodel/DateTime.h"
#include "mpegmodel/Locale.h"

namespace mpeg {

// A date and time through a Qt-style pattern: d dd ddd dddd, M MM MMM MMMM, yy yyyy, h hh
// (12-hour when the pattern holds AP/ap/A/a) H HH, m mm, s ss, z zzz, AP ap A a, 't' quoted
// text ('' for a quote); "t" (time zone) gives nothing. Names are the English ones.
std::string FormatDateTime(const std::string& pattern, const DateTimeParts& parts);

// "yyyymmddhhnnss": 14 digits that sort in time order.
std::string FormatDateTimeForSort(const DateTimeParts& parts);

// A number formatted like "%20.1n": right-aligned in Width with spaces, Decimals places after
// the locale's decimal separator, digits grouped by three with its thousands separator when
// Grouped.
struct NumberFormat {
  int Width;
  int Decimals;
  bool Grouped;
};
inline constexpr NumberFormat kGroupedNoDecimals{20, 0, true};  // "%20.0n"
inline constexpr NumberFormat kGroupedOneDecimal{20, 1, true};  // "%20.1n"
inline constexpr NumberFormat kPlainOneDecimal{20, 1, false};   // "%20.1f"
inline constexpr NumberFormat kShortOneDecimal{4, 1, false};    // "%4.1f"

// Numerator / Denominator (Denominator > 0), rounded exactly to the format's decimals with
// halves away from zero, so no binary fraction can tip a half the wrong way.
std::string FormatRatio(std::int64_t numerator, std::int64_t denominator,
                        const NumberFormat& format, const LocaleSettings& locale);

}  // namespace mpeg
