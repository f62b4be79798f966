/*
 * Turns date and time parts into text under a pattern of letter runs, quoted text and literal
 * characters. FormatDateTime reads the pattern from left to right; each step writes one piece and
 * moves on by the characters it used. Whether 'h' means a 12-hour clock depends on the whole
 * pattern, so that is settled before the first step. The sortable form bypasses patterns and joins
 * zero-padded numbers.
 */
#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "Formatting.h"

namespace mpeg {

namespace {

// Starts with Sunday to match DayOfWeek's 0.
constexpr std::array<std::string_view, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// 0 for Sunday. Sakamoto's method over the proleptic Gregorian calendar.
int DayOfWeek(int year, int month, int day) {
  static constexpr std::array<int, 12> offsets = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, so a leap day falls at that year's end.
  if (month < 3) year -= 1;
  // For 1 March 2024: 2024 + 506 - 20 + 5 + 2 + 1 = 2518, and 2518 % 7 = 5, Friday.
  const int dow =
      (year + year / 4 - year / 100 + year / 400 + offsets[(month + 11) % 12] + day) % 7;
  // A negative sum leaves a negative remainder, which would be no valid index.
  return (dow + 7) % 7;
}

// The width is a minimum: 5 in width 2 gives "05", but 2024 in width 2 stays "2024".
std::string Digits(int value, int minimumWidth) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*d", minimumWidth, value);
  return buffer;
}

std::string Name(std::string_view name, bool abbreviated) {
  return std::string(abbreviated ? name.substr(0, 3) : name);
}

std::size_t RunLength(const std::string& pattern, std::size_t at) {
  std::size_t end = at;
  while (end < pattern.size() && pattern[end] == pattern[at]) ++end;
  return end - at;
}

// A doubled quote flips the state twice, so it leaves it unchanged.
bool HasAmPm(const std::string& pattern) {
  bool quoted = false;
  for (char c : pattern) {
    if (c == '\'') quoted = !quoted;
    if (!quoted && (c == 'A' || c == 'a')) return true;
  }
  return false;
}

// Copies the quoted text that starts at `at` ('' stands for a quote, inside quotes or not);
// returns the position after it.
std::size_t AppendQuoted(const std::string& pattern, std::size_t at, std::string& out) {
  if (at + 1 < pattern.size() && pattern[at + 1] == '\'') {
    out += '\'';
    return at + 2;
  }
  std::size_t i = at + 1;
  while (i < pattern.size()) {
    if (pattern[i] != '\'') {
      out += pattern[i++];
    } else if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
      out += '\'';
      i += 2;
    } else {
      return i + 1;
    }
  }
  // Without a closing quote the text runs to the pattern's end, which also ends the caller's loop.
  return i;
}

// A month out of range falls back to index 0, January, instead of reading past the table.
int ValidMonthIndex(int month) {
  return (month >= 1 && month <= 12) ? month - 1 : 0;
}

}  // namespace

std::string FormatDateTime(const std::string& pattern, const DateTimeParts& parts) {
  const bool twelveHour = HasAmPm(pattern);
  // Hours 0 and 12 both show as 12, and 13 as 1.
  const int hour12 = parts.hour % 12 == 0 ? 12 : parts.hour % 12;
  std::string out;
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c == '\'') {
      i = AppendQuoted(pattern, i, out);
      continue;
    }
    const std::size_t run = RunLength(pattern, i);
    std::size_t used = 1;
    switch (c) {
      case 'd':
        // A longer run is split: "ddddd" gives the full day name, then the day number.
        used = std::min<std::size_t>(run, 4);
        if (used <= 2) {
          out += Digits(parts.day, static_cast<int>(used));
        } else {
          out += Name(kDayNames[DayOfWeek(parts.year, parts.month, parts.day)], used == 3);
        }
        break;
      case 'M':
        used = std::min<std::size_t>(run, 4);
        if (used <= 2) {
          out += Digits(parts.month, static_cast<int>(used));
        } else {
          out += Name(kMonthNames[ValidMonthIndex(parts.month)], used == 3);
        }
        break;
      case 'y':
        if (run >= 4) {
          used = 4;
          out += Digits(parts.year, 4);
        } else if (run >= 2) {
          used = 2;
          // 2005 gives "05".
          out += Digits(parts.year % 100, 2);
        } else {
          out += c;
        }
        break;
      case 'h':
        used = std::min<std::size_t>(run, 2);
        out += Digits(twelveHour ? hour12 : parts.hour, static_cast<int>(used));
        break;
      case 'H':
        used = std::min<std::size_t>(run, 2);
        out += Digits(parts.hour, static_cast<int>(used));
        break;
      case 'm':
        used = std::min<std::size_t>(run, 2);
        out += Digits(parts.minute, static_cast<int>(used));
        break;
      case 's':
        used = std::min<std::size_t>(run, 2);
        out += Digits(parts.second, static_cast<int>(used));
        break;
      case 'z':
        // Date-time values here carry whole seconds.
        used = run >= 3 ? 3 : 1;
        out += used == 3 ? "000" : "0";
        break;
      case 'A':
      case 'a': {
        const bool upper = c == 'A';
        // "ap" is taken as one marker, so its 'p' is not copied as text.
        if (i + 1 < pattern.size() && pattern[i + 1] == (upper ? 'P' : 'p')) used = 2;
        const bool pm = parts.hour >= 12;
        out += upper ? (pm ? "PM" : "AM") : (pm ? "pm" : "am");
        break;
      }
      case 't':
        break;  // a time zone: the value is local time and names none
      default:
        out += c;
    }
    // `used` is at least 1, so the loop always advances.
    i += used;
  }
  return out;
}

// Fixed widths, largest unit first, make text order match time order for years of four digits:
// 20240301090507 is 1 March 2024, 09:05:07.
std::string FormatDateTimeForSort(const DateTimeParts& parts) {
  return Digits(parts.year, 4) + Digits(parts.month, 2) + Digits(parts.day, 2) +
         Digits(parts.hour, 2) + Digits(parts.minute, 2) + Digits(parts.second, 2);
}

}  // namespace mpeg
