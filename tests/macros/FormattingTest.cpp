/*
 * Checks number, date and locale formatting against tables of literal results. Number formatting
 * takes its settings as an argument and date formatting its pattern, so their tests touch no
 * shared state. Two tests do change process-wide state, the C library's locale and the settings
 * behind SetLocale, and both put the old value back because later tests in the same process depend
 * on it.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "mpegmodel/Locale.h"
#include "mpegmodel/macros/Formatting.h"

namespace mpeg {
namespace {

const LocaleSettings kEnglish{",", ".", ":", "dd/MM/yyyy", "HH:mm:ss"};
const LocaleSettings kFrench{"\xC2\xA0", ",", "h", "dd/MM/yyyy", "HH'h'mm"};

TEST(NumberFormat, RoundsHalvesAwayFromZeroAndGroupsByThree) {
  struct Case {
    std::int64_t numerator, denominator;
    NumberFormat format;
    std::string expected;  // without the leading spaces
  };
  // Integer ratios keep a half exact: 3723/60 is 62.05 and must give 62.1, while 1101004/1048576
  // falls just under 1.05 and gives 1.0. A value that rounds to zero loses its sign, as -4/1000
  // does.
  const std::vector<Case> cases = {
      {3725, 1, kGroupedNoDecimals, "3,725"},
      {0, 1, kGroupedNoDecimals, "0"},
      {999, 1, kGroupedNoDecimals, "999"},
      {1000, 1, kGroupedNoDecimals, "1,000"},
      {2147483647, 1, kGroupedNoDecimals, "2,147,483,647"},
      {3725, 60, kGroupedOneDecimal, "62.1"},  // 62.083
      {3723, 60, kGroupedOneDecimal, "62.1"},  // 62.05: a half goes up
      {3722, 60, kGroupedOneDecimal, "62.0"},  // 62.033
      {65535 * 1000, 60, kGroupedOneDecimal, "1,092,250.0"},
      {1536, 1024, kGroupedNoDecimals, "2"},  // 1.5: a half goes up
      {1535, 1024, kGroupedNoDecimals, "1"},
      {1048576, 1024, kGroupedNoDecimals, "1,024"},
      {1048576, 1048576, kPlainOneDecimal, "1.0"},
      {1101005, 1048576, kPlainOneDecimal, "1.1"},  // 1.05000019
      {1101004, 1048576, kPlainOneDecimal, "1.0"},  // 1.04999923
      {2147483647, 1048576, kPlainOneDecimal, "2048.0"},
      {44100, 1000, kShortOneDecimal, "44.1"},
      {8000, 1000, kShortOneDecimal, "8.0"},
      {22050, 1000, kShortOneDecimal, "22.1"},  // 22.05: a half goes up
      {-1550, 1000, kShortOneDecimal, "-1.6"},  // away from zero on the negative side
      {-4, 1000, kShortOneDecimal, "0.0"},
  };
  for (const Case& c : cases) {
    const std::string text = FormatRatio(c.numerator, c.denominator, c.format, kEnglish);
    const auto width = static_cast<std::size_t>(c.format.Width);
    // The comparison comes first because the subtraction is unsigned and would wrap for a text
    // longer than its field. Bytes can stand for characters here, since these English texts are
    // ASCII.
    const std::string expected =
        std::string(width > c.expected.size() ? width - c.expected.size() : 0, ' ') + c.expected;
    EXPECT_EQ(text, expected) << c.numerator << "/" << c.denominator;
  }
}

TEST(NumberFormat, UsesTheLocaleSeparators) {
  // 1234.567 rounds to 1234,6, which is 7 characters with its separator, so 13 spaces fill the
  // field of 20. The literal is split because a hex escape takes in the hex digits that follow it.
  EXPECT_EQ(FormatRatio(1234567, 1000, kGroupedOneDecimal, kFrench),
            std::string(13, ' ') + "1\xC2\xA0" + "234,6");
  EXPECT_EQ(FormatRatio(44100, 1000, kShortOneDecimal, kFrench), "44,1");
  // The width counts characters, not the bytes of a separator (de_CH groups with U+2019).
  const LocaleSettings swiss{"\xE2\x80\x99", ".", ":", "dd.MM.yyyy", "HH:mm:ss"};
  // Nine characters take 13 bytes here; padding by bytes would leave 7 spaces instead of 11.
  EXPECT_EQ(FormatRatio(1234567, 1, kGroupedNoDecimals, swiss),
            std::string(11, ' ') + "1\xE2\x80\x99" + "234\xE2\x80\x99" + "567");
}

TEST(DateFormat, FormatsQtStylePatterns) {
  const DateTimeParts afternoon{2024, 3, 7, 15, 4, 9};
  const DateTimeParts midnight{1899, 12, 30, 0, 0, 0};
  const DateTimeParts noon{2001, 11, 25, 12, 30, 0};
  struct Case {
    std::string pattern;
    DateTimeParts parts;
    std::string expected;
  };
  // An AM/PM mark switches h to 12 hours, so midnight becomes 12. The letter t gives nothing but
  // leaves the space before it, zzz gives zeros because the parts carry no milliseconds, and an
  // unclosed quote runs to the end of the pattern.
  const std::vector<Case> cases = {
      {"dd/MM/yyyy", afternoon, "07/03/2024"},
      {"d/M/yy", afternoon, "7/3/24"},
      {"dd/MM/yyyy", midnight, "30/12/1899"},
      {"yyyy-MM-dd", noon, "2001-11-25"},
      {"HH:mm:ss", afternoon, "15:04:09"},
      {"H:m:s", afternoon, "15:4:9"},
      {"HH:mm:ss", midnight, "00:00:00"},
      {"h:mm:ss AP", afternoon, "3:04:09 PM"},
      {"hh:mm ap", midnight, "12:00 am"},
      {"h:mm A", noon, "12:30 PM"},
      {"h:mm", afternoon, "15:04"},  // without AM/PM, h counts 24 hours
      {"HH'h'mm", afternoon, "15h04"},
      {"'Le' d MMM yyyy", afternoon, "Le 7 Mar 2024"},
      {"dddd d MMMM", afternoon, "Thursday 7 March"},
      {"ddd", midnight, "Sat"},
      {"'it''s' HH", noon, "it's 12"},
      {"''HH''", noon, "'12'"},
      {"h:mm:ss AP t", afternoon, "3:04:09 PM "},
      {"HH:mm:ss.zzz", afternoon, "15:04:09.000"},
      {"y", afternoon, "y"},
      {"'open", afternoon, "open"},
      // Text of other scripts passes as it is (ja_JP, ko_KR).
      {"yyyy\xE5\xB9\xB4MM\xE6\x9C\x88"
       "dd\xE6\x97\xA5",
       afternoon,
       "2024\xE5\xB9\xB4"
       "03\xE6\x9C\x88"
       "07\xE6\x97\xA5"},
      {"yyyy. M. d.", afternoon, "2024. 3. 7."},
      {"", afternoon, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatDateTime(c.pattern, c.parts), c.expected) << c.pattern;
}

TEST(DateFormat, SortableFormHasFourteenDigits) {
  // Zero padding at a fixed width makes text order the same as time order.
  EXPECT_EQ(FormatDateTimeForSort({2024, 3, 7, 15, 4, 9}), "20240307150409");
  EXPECT_EQ(FormatDateTimeForSort({1899, 12, 30, 0, 0, 0}), "18991230000000");
}

TEST(LocaleSettings, StrftimeFormatsBecomeQtStylePatterns) {
  struct Case {
    std::string format, pattern;
  };
  // Literal letters must come out quoted, or the h of %Hh%M would be read back as an hour; bare
  // punctuation needs no quotes. %Z leaves nothing but the space before it, and the E modifier is
  // skipped.
  const std::vector<Case> cases = {
      {"%m/%d/%y", "MM/dd/yy"},
      {"%d/%m/%Y", "dd/MM/yyyy"},
      {"%d.%m.%Y", "dd.MM.yyyy"},
      {"%Y-%m-%d", "yyyy-MM-dd"},
      {"%F", "yyyy-MM-dd"},
      {"%D", "MM/dd/yy"},
      {"%H:%M:%S", "HH:mm:ss"},
      {"%T", "HH:mm:ss"},
      {"%I:%M:%S %p", "hh:mm:ss AP"},
      {"%r", "hh:mm:ss AP"},
      {"%k.%M", "H.mm"},
      {"%e %b %Y", "d MMM yyyy"},
      {"%Hh%M", "HH'h'mm"},
      {"%H:%M:%S %Z", "HH:mm:ss "},
      {"%Ey", "yy"},
      {"100%%", "100%"},
      {"it's", "'it''s'"},
      {"%d de %B", "dd' de 'MMMM"},
      {"%d.%m", "dd.MM"},
  };
  for (const Case& c : cases) EXPECT_EQ(StrftimeToPattern(c.format), c.pattern) << c.format;
}

TEST(LocaleSettings, TimeSeparatorFollowsTheHours) {
  // The second argument comes back when no plain separator follows the hours: quoted text, a
  // pattern without hours, or hours at the end.
  EXPECT_EQ(TimeSeparatorOf("HH:mm:ss", "?"), ":");
  EXPECT_EQ(TimeSeparatorOf("h.mm.ss AP", "?"), ".");
  EXPECT_EQ(TimeSeparatorOf("HH'h'mm", "?"), "?");
  EXPECT_EQ(TimeSeparatorOf("mm:ss", "?"), "?");
  EXPECT_EQ(TimeSeparatorOf("HH", "?"), "?");
  // A word after the hours (Japanese 時, "hours") separates nothing in a duration.
  EXPECT_EQ(TimeSeparatorOf("H\xE6\x99\x82mm\xE5\x88\x86", "?"), "?");
}

TEST(LocaleSettings, TheCLocaleKeepsTheDefaultsItLacks) {
  // setlocale returns a pointer into storage that a later call may overwrite, so the name is
  // copied before the change.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "C");
  const LocaleSettings settings = LocaleFromCLibrary();
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(settings.ThousandSeparator, ",");  // the C locale groups nothing
  EXPECT_EQ(settings.DecimalSeparator, ".");
  EXPECT_EQ(settings.TimeSeparator, ":");
  EXPECT_EQ(settings.ShortDateFormat, "MM/dd/yy");
  EXPECT_EQ(settings.LongTimeFormat, "HH:mm:ss");
}

TEST(LocaleSettings, SetLocaleReplacesTheSettingsInForce) {
  // A copy, so that it still holds the old settings after SetLocale.
  const LocaleSettings saved = Locale();
  SetLocale(kFrench);
  EXPECT_EQ(Locale().DecimalSeparator, ",");
  EXPECT_EQ(Locale().LongTimeFormat, "HH'h'mm");
  SetLocale(saved);
  EXPECT_EQ(Locale().DecimalSeparator, saved.DecimalSeparator);
}

}  // namespace
}  // namespace mpeg
