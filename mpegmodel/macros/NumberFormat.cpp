/*
 * Turns a quotient of two integers into display text using integer arithmetic alone: scale, round,
 * group, add the sign, then pad on the left.
 */
#include <cstdlib>

#include "Formatting.h"
#include "mpegmodel/Latin1.h"

namespace mpeg {

namespace {

std::string GroupByThree(const std::string& digits, const std::string& separator) {
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes in wherever a multiple of three digits remains: 1234567 gets one before the
    // 2 and one before the 5.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

}  // namespace

std::string FormatRatio(std::int64_t numerator, std::int64_t denominator,
                        const NumberFormat& format, const LocaleSettings& locale) {
  std::int64_t scale = 1;
  for (int i = 0; i < format.Decimals; ++i) scale *= 10;
  // The record's numbers are at most 32-bit, so the scaled numerator cannot overflow.
  const bool negative = numerator < 0;
  const std::int64_t scaled = std::llabs(numerator) * scale;
  std::int64_t units = scaled / denominator;
  // Rounds half away from zero: 3725/60 with one decimal gives 620 remainder 50, so 621, shown as
  // 62 and 1.
  if (2 * (scaled % denominator) >= denominator) ++units;

  const std::string whole = std::to_string(units / scale);
  std::string text = format.Grouped ? GroupByThree(whole, locale.ThousandSeparator) : whole;
  if (format.Decimals > 0) {
    std::string fraction = std::to_string(units % scale);
    // Restores leading zeros lost by to_string: 5 becomes "05" with two decimals.
    fraction.insert(0, static_cast<std::size_t>(format.Decimals) - fraction.size(), '0');
    text += locale.DecimalSeparator;
    text += fraction;
  }
  // Checked after rounding, so a small negative that rounds to zero shows no minus.
  if (negative && units != 0) text.insert(0, 1, '-');
  // The width counts characters: a separator may take several bytes.
  const std::size_t length = Utf8Length(text);
  if (static_cast<int>(length) < format.Width) {
    text.insert(0, static_cast<std::size_t>(format.Width) - length, ' ');
  }
  return text;
}

}  // namespace mpeg
