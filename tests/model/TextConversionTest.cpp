/*
 * Pins the text and date conversions to exact results: Latin-1 to and from UTF-8, counting and
 * cutting UTF-8 by characters, and calendar dates to and from a count of days held in a double.
 * Most of the knowledge sits in tables that a loop walks, so a new case is a new row. The packed
 * DOS dates build on the day count: they are compared with values from the same scale, once with
 * EncodeDateTime's own result. Dates that cannot be represented fall back to day zero, which is
 * also what 0.0 decodes to.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

#include "mpegmodel/DateTime.h"
#include "mpegmodel/Latin1.h"

namespace mpeg {
namespace {

TEST(Latin1, ConvertsBothWays) {
  // Each pair must survive both directions, so only text that Latin-1 can hold belongs here. The
  // explicit length 9 keeps the zero byte inside the string; without it the literal would end
  // after "zero".
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"plain ASCII", "plain ASCII"},
      {"Caf\xE9 cr\xE8me \xFF", "Caf\xC3\xA9 cr\xC3\xA8me \xC3\xBF"},
      {std::string("zero\0byte", 9), std::string("zero\0byte", 9)},
      {"\x80\xA0", "\xC2\x80\xC2\xA0"},
  };
  for (const auto& [latin1, utf8] : cases) {
    EXPECT_EQ(Latin1ToUtf8(latin1), utf8);
    EXPECT_EQ(Utf8ToLatin1(utf8), latin1);
  }
}

TEST(Latin1, MarksWhatLatin1LacksAndMalformedBytes) {
  const std::pair<std::string, std::string> cases[] = {
      {"\xE2\x82\xAC 5", "? 5"},      // euro sign
      {"a\xF0\x9F\x8E\xB5z", "a?z"},  // four-byte character
      {"\xC3", "?"},                  // cut sequence
      {"\xC3(", "?("},                // broken continuation
      {"\xC0\xAF", "??"},             // overlong slash
      {"\xED\xA0\x80", "???"},        // surrogate
      {"\xFE\xFF", "??"},             // never valid
      {"\xE9t\xE9", "?t?"},           // Latin-1 bytes are not UTF-8
  };
  for (const auto& [utf8, latin1] : cases) EXPECT_EQ(Utf8ToLatin1(utf8), latin1) << utf8;
}

TEST(Utf8, CountsAndCutsByCharactersAndFindsMalformedBytes) {
  constexpr std::size_t kNone = std::string_view::npos;
  struct Case {
    std::string text;
    std::size_t length;
    // A byte offset, not a character index, and npos when the text is well formed.
    std::size_t malformedAt;
    std::string firstTwo;
  };
  // The three functions must agree on what a character is: a valid sequence counts once, a
  // malformed byte counts once by itself. So "x" followed by ED A0 80 has length 4, its first bad
  // byte at offset 1, and its first two characters are "x" and the lone ED.
  const Case cases[] = {
      {"", 0, kNone, ""},
      {"ab", 2, kNone, "ab"},
      {"\xC3\xA9t\xC3\xA9", 3, kNone, "\xC3\xA9t"},
      {"\xE6\x9D\xB1\xE4\xBA\xAC!", 3, kNone, "\xE6\x9D\xB1\xE4\xBA\xAC"},
      {"\xF0\x9F\x8E\xB5z", 2, kNone, "\xF0\x9F\x8E\xB5z"},
      {"a\xC3", 2, 1, "a\xC3"},          // cut sequence: one byte, one character
      {"\xC0\xAF", 2, 0, "\xC0\xAF"},    // overlong: each byte counts alone
      {"x\xED\xA0\x80", 4, 1, "x\xED"},  // surrogate
      {"\xE9t\xE9", 3, 0, "\xE9t"},      // Latin-1 bytes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8Length(c.text), c.length) << c.text;
    EXPECT_EQ(FirstMalformedUtf8(c.text), c.malformedAt) << c.text;
    EXPECT_EQ(Utf8Left(c.text, 2), c.firstTwo) << c.text;
  }
}

TEST(DateTime, EncodesDaysSince18991230) {
  // The whole part counts days and the fraction is the time of day, so noon on 1 January 1900 is 2
  // + 0.5. Below zero the fraction is added to the size of the number: 06:00 on the day before day
  // zero is -(1 + 0.25) = -1.25, not -0.75.
  const std::pair<DateTimeParts, double> cases[] = {
      {{1899, 12, 30, 0, 0, 0}, 0.0},
      {{1900, 1, 1, 12, 0, 0}, 2.5},
      {{1980, 1, 1, 0, 0, 0}, 29221.0},
      {{2000, 1, 1, 6, 0, 0}, 36526.25},
      {{2000, 2, 29, 0, 0, 0}, 36585.0},
      {{1899, 12, 29, 6, 0, 0}, -1.25},  // fraction still counts forwards
  };
  for (const auto& [parts, value] : cases) {
    // No row expects this value, so an encoder that reports success without writing its result
    // fails the comparison.
    double encoded = -999;
    ASSERT_TRUE(EncodeDateTime(parts, encoded)) << parts.year;
    EXPECT_DOUBLE_EQ(encoded, value);
    // Decoding starts from the table's value, not from the encoded one, so that an error in one
    // direction cannot cancel an error in the other.
    const DateTimeParts back = DecodeDateTime(value);
    EXPECT_EQ(back.year, parts.year);
    EXPECT_EQ(back.month, parts.month);
    EXPECT_EQ(back.day, parts.day);
    EXPECT_EQ(back.hour, parts.hour);
    EXPECT_EQ(back.minute, parts.minute);
    EXPECT_EQ(back.second, parts.second);
  }
}

TEST(DateTime, RefusesDatesThatDoNotExist) {
  // 1900 has no 29 February because a century is a leap year only when 400 divides it. Hour 24 and
  // second 60 are refused, not carried into the next day or minute.
  const DateTimeParts cases[] = {
      {1999, 2, 29, 0, 0, 0}, {1900, 2, 29, 0, 0, 0}, {2000, 13, 1, 0, 0, 0},
      {2000, 4, 31, 0, 0, 0}, {2000, 1, 1, 24, 0, 0}, {2000, 1, 1, 0, 60, 0},
      {2000, 1, 1, 0, 0, 60}, {0, 1, 1, 0, 0, 0},     {2000, 0, 10, 0, 0, 0},
  };
  for (const DateTimeParts& parts : cases) {
    double value = 0;
    EXPECT_FALSE(EncodeDateTime(parts, value)) << parts.year << "-" << parts.month;
  }
}

TEST(DateTime, DecodingRoundsToTheMillisecond) {
  // This is 23:59:59.4 on 1 January 2000. The 0.4 seconds are dropped from the second field and
  // must not round it up into the next day.
  const DateTimeParts late = DecodeDateTime(36526.0 + 86399.4 / 86400.0);
  EXPECT_EQ(late.day, 1);
  EXPECT_EQ(late.hour, 23);
  EXPECT_EQ(late.minute, 59);
  EXPECT_EQ(late.second, 59);
  // Within half a millisecond of midnight: the next day.
  const DateTimeParts midnight = DecodeDateTime(36526.0 + 86399.9999 / 86400.0);
  EXPECT_EQ(midnight.day, 2);
  EXPECT_EQ(midnight.hour, 0);
  EXPECT_EQ(midnight.second, 0);
}

TEST(DateTime, DecodingValuesWithoutADateGivesDayZero) {
  // 3e6 is the near miss here: it is an ordinary number, but lies past 31 December 9999, which is
  // day 2958465.
  for (const double value : {1e300, -1e300, std::nan(""), 3e6}) {
    const DateTimeParts parts = DecodeDateTime(value);
    EXPECT_EQ(parts.year, 1899) << value;
    EXPECT_EQ(parts.month, 12);
    EXPECT_EQ(parts.day, 30);
    EXPECT_EQ(parts.hour, 0);
  }
  // Noon of the last day still decodes, so an upper limit placed at the start of that day would be
  // too low.
  const DateTimeParts last = DecodeDateTime(2958465.5);
  EXPECT_EQ(last.year, 9999);
  EXPECT_EQ(last.month, 12);
  EXPECT_EQ(last.day, 31);
  EXPECT_EQ(last.hour, 12);
}

TEST(DosDateTime, DecodesPackedDates) {
  // From the top bit down: 7 bits of years since 1980, 4 of month, 5 of day, 5 of hour, 6 of
  // minute, 5 of seconds halved. The year is shifted as unsigned because 2100 gives 120, which
  // reaches bit 31. Odd seconds would lose one, so the cases use even ones.
  const auto pack = [](int year, int month, int day, int hour, int minute, int second) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(year - 1980) << 25 | month << 21 |
                                     day << 16 | hour << 11 | minute << 5 | second / 2);
  };
  EXPECT_DOUBLE_EQ(DosDateTimeToDateTime(pack(1980, 1, 1, 0, 0, 0)), 29221.0);
  EXPECT_DOUBLE_EQ(DosDateTimeToDateTime(pack(2000, 1, 1, 6, 0, 0)), 36526.25);
  // Years from 2044 on set the sign bit of the 32-bit value.
  double expected = 0;
  ASSERT_TRUE(EncodeDateTime({2100, 12, 31, 23, 59, 58}, expected));
  EXPECT_DOUBLE_EQ(DosDateTimeToDateTime(pack(2100, 12, 31, 23, 59, 58)), expected);
}

TEST(DosDateTime, InvalidOrMissingDatesAreTheZeroDate) {
  // Each nonzero row but -1 spoils a single field of a date in 1980, so that each range check is
  // tried alone. In the fifth row the field holds 30, which doubles to 60 seconds.
  const std::int32_t cases[] = {
      0,                                   // cleared record
      -1,                                  // no time reported: month 15
      0x00000000 | (1 << 21) | (0 << 16),  // day 0
      (1 << 21) | (1 << 16) | (24 << 11),  // hour 24
      (1 << 21) | (1 << 16) | 30,          // 60 seconds
      (2 << 21) | (30 << 16),              // 30 February 1980
  };
  for (const std::int32_t dos : cases) EXPECT_EQ(DosDateTimeToDateTime(dos), 0.0) << dos;
}

}  // namespace
}  // namespace mpeg
