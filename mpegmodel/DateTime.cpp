/*
 * Converts between civil dates with a time of day and a double counted in days from 1899-12-30,
 * and unpacks DOS date-times into that form. Both directions go through a day count from
 * 1970-01-01, shifted by kEpochFromUnixDays. Field checks sit in EncodeDateTime, so the DOS path
 * only unpacks bits and lets it reject impossible dates.
 */
#include "DateTime.h"

#include <cmath>

namespace mpeg {

namespace {

constexpr std::int64_t kMsPerDay = 86400000;

// Days from 1970-01-01 to a proleptic Gregorian date (Howard Hinnant's civil-date algorithm).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // Years are counted from March, so a leap day falls at the end; January and February belong to
  // the year before.
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yearOfEra = y - era * 400;
  // With March as month 0, (153 * m + 2) / 5 is the number of days before month m: 0 for March, 31
  // for April, 61 for May.
  const std::int64_t dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  // Undoes DaysFromCivil step by step; subtracting 146096 below makes the truncating division
  // round down for negative days.
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t dayOfEra = z - era * 146097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t mp = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

bool IsLeapYear(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// 1899-12-30, day 0 of the date-time values.
const std::int64_t kEpochFromUnixDays = DaysFromCivil(1899, 12, 30);

}  // namespace

bool EncodeDateTime(const DateTimeParts& parts, double& result) {
  if (parts.year < 1 || parts.year > 9999 || parts.month < 1 || parts.month > 12) return false;
  // The month must be checked by now, because DaysInMonth uses it as an index.
  if (parts.day < 1 || parts.day > DaysInMonth(parts.year, parts.month)) return false;
  if (parts.hour < 0 || parts.hour > 23 || parts.minute < 0 || parts.minute > 59 ||
      parts.second < 0 || parts.second > 59) {
    return false;
  }
  // For 1899-12-29 06:00, days is -1 and time 0.25, giving -1.25; DecodeDateTime splits that back
  // into day -1 and 06:00.
  const auto days =
      static_cast<double>(DaysFromCivil(parts.year, parts.month, parts.day) - kEpochFromUnixDays);
  const double time = (parts.hour * 3600 + parts.minute * 60 + parts.second) / 86400.0;
  // Before day 0 the whole part counts days backwards while the fraction still runs forwards.
  result = days < 0 ? days - time : days + time;
  return true;
}

DateTimeParts DecodeDateTime(double value) {
  DateTimeParts parts;
  // Beyond the years 1 to 9999 there is no date to give: the zero date stands in.
  constexpr double kLargestDay = 2958466.0;
  if (!std::isfinite(value) || std::fabs(value) > kLargestDay) return parts;
  double wholeDays;
  const double fraction = std::fabs(std::modf(value, &wholeDays));
  auto days = static_cast<std::int64_t>(wholeDays);
  std::int64_t ms = std::llround(fraction * kMsPerDay);
  // Rounding can reach a full day: a fraction within half a millisecond of 1 gives 86400000, which
  // becomes midnight of the next day.
  if (ms >= kMsPerDay) {
    // The time of day runs forwards on either side of day 0.
    ms -= kMsPerDay;
    days += 1;
  }
  CivilFromDays(days + kEpochFromUnixDays, parts.year, parts.month, parts.day);
  const std::int64_t seconds = ms / 1000;
  parts.hour = static_cast<int>(seconds / 3600);
  parts.minute = static_cast<int>(seconds / 60 % 60);
  parts.second = static_cast<int>(seconds % 60);
  return parts;
}

double DosDateTimeToDateTime(std::int32_t dosDate) {
  if (dosDate == 0) return 0;
  // Unsigned, so that years from 2044 on, which set the top bit, shift down without sign bits.
  // 0x582F53CA unpacks to 2024-01-15 10:30:20.
  const auto packed = static_cast<std::uint32_t>(dosDate);
  DateTimeParts parts;
  parts.year = 1980 + static_cast<int>(packed >> 25);
  parts.month = static_cast<int>((packed >> 21) & 0x0F);
  parts.day = static_cast<int>((packed >> 16) & 0x1F);
  parts.hour = static_cast<int>((packed >> 11) & 0x1F);
  parts.minute = static_cast<int>((packed >> 5) & 0x3F);
  parts.second = static_cast<int>(packed & 0x1F) * 2;
  double result;
  // An unknown date of -1 unpacks to month 15, is rejected and gives 0.
  return EncodeDateTime(parts, result) ? result : 0;
}

}  // namespace mpeg
