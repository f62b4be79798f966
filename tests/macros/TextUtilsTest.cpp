/*
 * Pins down the text helpers through tables of inputs and expected results: searching, trimming,
 * splitting into fields, aligning and changing case. Positions and field numbers count from 1.
 * Cutting and aligning count UTF-8 characters, while case changes touch ASCII letters only. Inputs
 * with an embedded NUL carry the s suffix, because a plain literal would end at that NUL and the
 * case would test something else.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mpegmodel/TextUtils.h"

namespace mpeg {
namespace {

using namespace std::string_literals;

// Start and result count from 1, and 0 means not found: in "a%b%c" a search from 3 gives 4. An
// empty search text is never found, unlike with std::string::find, and a start past the end is no
// error.
TEST(TextUtils, FindFromStartsAtTheGivenPosition) {
  struct Case {
    std::string text, sub;
    int start, expected;
  };
  const std::vector<Case> cases = {
      {"a%b%c", "%", 3, 4},   {"a%b", "%", 3, 0},    {"a%b", "", 1, 0},    {"a%b", "%", 1, 2},
      {"a%b", "%", 2, 2},     {"a%b", "%", 4, 0},    {"a%b", "%", 99, 0},  {"", "%", 1, 0},
      {"abcabc", "bc", 3, 5}, {"abc", "abcd", 1, 0}, {"x\0%"s, "%", 1, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindFrom(c.text, c.sub, c.start), c.expected) << c.text << " / " << c.start;
  }
}

TEST(TextUtils, ChooseTextReturnsOneSideUnchanged) {
  EXPECT_EQ(ChooseText(true, " Yes ", "No"), " Yes ");
  EXPECT_EQ(ChooseText(false, "Yes", " No "), " No ");
}

// TrimTagEnd cuts at the first NUL and then drops trailing spaces; TrimStart drops leading spaces
// and keeps the rest, NULs included; TrimBoth does both. Tabs and line ends count as text.
TEST(TextUtils, TrimsStopAtNulAndRemoveOnlySpaces) {
  struct Case {
    std::string text, tagEnd, start, both;
  };
  const std::vector<Case> cases = {
      {"Title\0junk  "s, "Title", "Title\0junk  "s, "Title"},
      {"  Title  ", "  Title", "Title  ", "Title"},
      {"  \0 \0  "s, "", "\0 \0  "s, ""},
      {"     ", "", "", ""},
      {"", "", "", ""},
      {"\tTab\t ", "\tTab\t", "\tTab\t ", "\tTab\t"},
      {"line\r\n", "line\r\n", "line\r\n", "line\r\n"},
      {" \0x"s, "", "\0x"s, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrimTagEnd(c.text), c.tagEnd) << c.text;
    EXPECT_EQ(TrimStart(c.text), c.start) << c.text;
    EXPECT_EQ(TrimBoth(c.text), c.both) << c.text;
    EXPECT_EQ(TrimmedView(c.text), c.both) << c.text;
  }
}

struct FieldCase {
  std::string text;
  int count;
  std::vector<std::string> fields;  // fields 1..count
};

// A separator at the end closes the last field instead of opening another: "a," has one field,
// ",a" has two. A lone "," has none. Since an empty field and a missing one both read as "", only
// the count tells them apart.
TEST(TextUtils, CountFieldsAndGetFieldAgree) {
  const CharSet comma = MakeCharSet(",");
  const std::vector<FieldCase> cases = {
      {"", 0, {}},
      {",", 0, {}},
      {"a", 1, {"a"}},
      {"T", 1, {"T"}},
      {"a,", 1, {"a"}},
      {",a", 2, {"", "a"}},
      {"a,,b", 3, {"a", "", "b"}},
      {",,", 2, {"", ""}},
      {"T,R,10,*,U", 5, {"T", "R", "10", "*", "U"}},
      {" T , L ", 2, {" T ", " L "}},
      {"a,b,", 2, {"a", "b"}},
      {"a,b,,", 3, {"a", "b", ""}},
  };
  for (const FieldCase& c : cases) {
    ASSERT_EQ(CountFields(c.text, comma), c.count) << c.text;
    for (int n = 1; n <= c.count; ++n) {
      EXPECT_EQ(GetField(c.text, n, comma), c.fields[n - 1]) << c.text << " field " << n;
    }
    // Outside 1..count there is no field.
    EXPECT_EQ(GetField(c.text, 0, comma), "") << c.text;
    EXPECT_EQ(GetField(c.text, -1, comma), "") << c.text;
    EXPECT_EQ(GetField(c.text, c.count + 1, comma), "") << c.text;
  }
}

TEST(TextUtils, FieldsSplitOnEveryMemberOfTheSet) {
  const CharSet set = MakeCharSet(";| ");
  EXPECT_EQ(CountFields("a;b|c d", set), 4);
  EXPECT_EQ(GetField("a;b|c d", 3, set), "c");
  EXPECT_EQ(GetField("a;b|c d", 4, set), "d");
  // A NUL is an ordinary character here, and may itself be a separator.
  EXPECT_EQ(GetField("a\0b,c"s, 1, FieldSeparators()), "a\0b"s);
  EXPECT_EQ(CountFields("a\0b"s, MakeCharSet("\0"s)), 2);
  EXPECT_EQ(GetField("a\0b"s, 2, MakeCharSet("\0"s)), "b");
}

TEST(TextUtils, FixedSetsHoldExactlyTheirMembers) {
  EXPECT_EQ(NumericChars(), MakeCharSet("0123456789."));
  // Ten digits and the full stop.
  EXPECT_EQ(NumericChars().count(), 11u);
  EXPECT_EQ(FieldSeparators(), MakeCharSet(","));
  EXPECT_EQ(WordBreaks(), MakeCharSet(" !(),./:;<>?"));
  EXPECT_EQ(WordBreaks().count(), 12u);
}

TEST(TextUtils, RepeatCharAndLeftPart) {
  EXPECT_EQ(RepeatChar('*', 3), "***");
  EXPECT_EQ(RepeatChar('*', 0), "");
  EXPECT_EQ(RepeatChar('*', -2), "");
  EXPECT_EQ(LeftPart("abcdef", 3), "abc");
  EXPECT_EQ(LeftPart("ab", 5), "ab");
  EXPECT_EQ(LeftPart("ab", 0), "");
  EXPECT_EQ(LeftPart("ab", -1), "");
  // Two characters but three bytes; cutting by bytes would lose the "t".
  EXPECT_EQ(LeftPart("\xC3\xA9t\xC3\xA9", 2), "\xC3\xA9t");
}

// Tests the characters, not the value: "..." passes, as does a number too large for 32 bits, so a
// caller that converts the text still has to handle both. Empty text fails.
TEST(TextUtils, IsNumericTextAcceptsDigitsAndFullStopsOnly) {
  for (const std::string text : {"065", "1.5", "0", "...", "4294967296"}) {
    EXPECT_TRUE(IsNumericText(text)) << text;
  }
  for (const std::string text : {"", "-5", "+5", "6 5", "1,5", " 6", "6a"}) {
    EXPECT_FALSE(IsNumericText(text)) << text;
  }
}

// Text that is too long loses its end under all three alignments, so even 'R' turns "12345" into
// "123" at width 3. Centring puts the odd fill character on the right: "abc" at width 6 gets one
// before and two after.
TEST(TextUtils, AlignmentFillsOrCutsToTheWidth) {
  struct Case {
    char align;
    std::string text;
    int width;
    // A string rather than a char, because one fill character may take several bytes.
    std::string fill;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {'L', "abc", 5, ".", "abc.."},
      {'L', "abcdef", 3, ".", "abc"},
      {'L', "abc", 0, ".", ""},
      {'L', "abc", -4, ".", ""},
      {'L', "", 2, "-", "--"},
      {'R', "7", 3, "0", "007"},
      {'R', "12345", 3, " ", "123"},
      {'R', "abc", 3, ".", "abc"},
      {'R', "abc", 0, ".", ""},
      {'R', "abc", -1, ".", ""},
      {'C', "abc", 6, "-", "-abc--"},
      {'C', "abcdef", 4, "-", "abcd"},
      {'C', "ab", 5, "*", "*ab**"},
      {'C', "ab", 4, "*", "*ab*"},
      {'C', "abc", 0, "-", ""},
      {'C', "", 3, "+", "+++"},
      // UTF-8: characters are counted and never split, whatever their length in bytes.
      {'L', "\xC3\xA9t\xC3\xA9", 5, ".", "\xC3\xA9t\xC3\xA9.."},
      {'R', "\xE6\x9D\xB1\xE4\xBA\xAC", 3, " ", " \xE6\x9D\xB1\xE4\xBA\xAC"},
      {'L', "\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD", 2, " ", "\xE6\x9D\xB1\xE4\xBA\xAC"},
      {'C', "ab", 5, "\xE2\x80\x93",
       "\xE2\x80\x93"
       "ab\xE2\x80\x93\xE2\x80\x93"},
      {'L',
       "a\xF0\x9F\x8E\xB5"
       "b",
       2, ".", "a\xF0\x9F\x8E\xB5"},
      // A byte that is no UTF-8 counts as one character.
      {'L', "\xE9t\xE9", 4, ".", "\xE9t\xE9."},
      {'L', "a\xE6\x9D", 2, ".", "a\xE6"},
      {'R', "\x01\x1B[", 5, "\xC3\xA9", "\xC3\xA9\xC3\xA9\x01\x1B["},
  };
  for (const Case& c : cases) {
    std::string result;
    if (c.align == 'L') result = AlignLeft(c.text, c.width, c.fill);
    if (c.align == 'R') result = AlignRight(c.text, c.width, c.fill);
    if (c.align == 'C') result = AlignCentre(c.text, c.width, c.fill);
    EXPECT_EQ(result, c.expected) << c.align << " «" << c.text << "» " << c.width;
    // Appended to a text, the same characters come after it.
    std::string appended = "\xC3\xA9 ";
    const Alignment alignment = c.align == 'L'   ? Alignment::kLeft
                                : c.align == 'R' ? Alignment::kRight
                                                 : Alignment::kCentre;
    // The text already there must not count towards the width nor be cut.
    AppendAligned(appended, c.text, c.width, c.fill, alignment);
    EXPECT_EQ(appended, "\xC3\xA9 " + c.expected) << c.align << " «" << c.text << "» " << c.width;
  }
}

// The rest of a word keeps its case, so "mIXED" becomes "MIXED" and not "Mixed". Bytes above 127
// stay as they are, which leaves Latin-1 and UTF-8 text intact.
TEST(TextUtils, CapitalisationTouchesAsciiLettersOnly) {
  EXPECT_EQ(CapitaliseWords("mIXED case", MakeCharSet(" ")), "MIXED Case");
  EXPECT_EQ(CapitaliseWords("l'\xE9t\xE9 (live)/best of", WordBreaks()),
            "L'\xE9t\xE9 (Live)/Best Of");
  EXPECT_EQ(CapitaliseWords("a.b,c;d:e!f?g<h>i", WordBreaks()), "A.B,C;D:E!F?G<H>I");
  EXPECT_EQ(CapitaliseWords("", WordBreaks()), "");
  // Letters as breaks: a break upper-cased by the walk still counts as a break.
  EXPECT_EQ(CapitaliseWords("aaa", MakeCharSet("a")), "AAA");
  EXPECT_EQ(CapitaliseFirst(""), "");
  EXPECT_EQ(CapitaliseFirst("\xE9lan"), "\xE9lan");
  EXPECT_EQ(CapitaliseFirst("hello world"), "Hello world");
  EXPECT_EQ(UpperCaseAscii("abc\xE9xyz"), "ABC\xE9XYZ");
  EXPECT_EQ(LowerCaseAscii("ABC\xC9XYZ"), "abc\xC9xyz");
}

}  // namespace
}  // namespace mpeg
