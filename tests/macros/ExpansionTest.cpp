/*
 * Feeds templates with percent-delimited items to the macro expander and compares the text that
 * comes back, mostly as tables of template and expected result that ExpectAll runs through an
 * expander handed in by the test. The first fixture expands with the program's own MacroRegistry
 * over a prepared record; OwnRegistryTest derives from it, keeps the record and swaps in an empty
 * registry that a test fills before it expands. The last test leaves the fixtures and follows a
 * record's DisplayText through resets and setters. Expected strings are exact, so widths, fill
 * characters and error wording are all part of what is pinned.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mpegmodel/MpegModel.h"
#include "mpegmodel/macros/ListContext.h"
#include "mpegmodel/macros/MacroRegistry.h"

namespace mpeg {
namespace {

using enum TMacroKind;
using namespace std::string_literals;

// Takes the place of everything from an unmatched percent sign to the end of that text, so the
// characters after the sign are lost.
const std::string kNoEnd = "<<<ERROR!!! No end of item definition!>>>";
// Stands in for the one item that would re-enter a running template or nest too deep; the text
// around it is still expanded.
const std::string kRecursion = "<<<ERROR!!! Template recursion!>>>";

std::string Spaces(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

// A record without a tag whose Title reads "Help" (no default title), genre 9, and a file
// name of the form "Artist - Title.ext"; nothing is read from disk.
class ExpansionTest : public ::testing::Test {
 protected:
  // The default title is emptied before the title is set, and the file name is assigned after the
  // reset, so the tests start from values given here.
  void SetUp() override {
    record.AnalyseOnAssign = false;
    record.OnOpenError = nullptr;
    record.ResetData();
    record.AssignFileName("/music/X - Y.mp3");
    record.DefaultTitle = "";
    record.SetTitle("Help");
    record.SetGenreNr(9);
  }

  // Passes no list context, so list macros cannot run through this helper.
  std::string Expand(const std::string& tmpl) const {
    return MacroRegistry().ExpandTemplate(tmpl, &record, nullptr);
  }

  TMPEGAudio record;
};

struct Case {
  std::string tmpl, expected;
};

// The expander is a parameter so that one table form serves either registry, with or without a
// record. A mismatch does not stop the loop, and the template is printed to tell the rows apart.
void ExpectAll(const std::vector<Case>& cases,
               const std::function<std::string(const std::string&)>& expand) {
  for (const Case& c : cases)
    EXPECT_EQ(expand(c.tmpl), c.expected) << "template «" << c.tmpl << "»";
}

// A pair of percent signs with only blanks between them is an item with an empty name and gives
// one literal percent sign. Items are paired from left to right: in "a%T,T%b%c" the third sign
// opens an item that never closes, so "c" vanishes into the error. The last row needs the s
// suffix, without which the string would end at its NUL.
TEST_F(ExpansionTest, TextOutsideItemsAndTheDelimiterItself) {
  ExpectAll({{"", ""},
             {"plain text", "plain text"},
             {"50%%", "50%"},
             {"%%%%", "%%"},
             {"% %", "%"},
             {"%  ,R,5,*%", "%"},  // an empty name: the options are not read
             {"50%", "50" + kNoEnd},
             {"%", kNoEnd},
             {"a%T,T%b%c", "aHelpb" + kNoEnd},
             {"%T,T", kNoEnd},
             {"x\0y%%z"s, "x\0y%z"s}},
            [&](const std::string& t) { return Expand(t); });
}

// A numeric name is taken modulo 256: 321 is 256 + 65 and gives "A", while 256 comes down to 0,
// which is shown as \x01, as are numbers that do not parse. Widths count characters and not bytes:
// code 233 takes two bytes in UTF-8 but fills one of three places, leaving two dots. The line
// break counts as two, so width 4 also leaves two dots.
TEST_F(ExpansionTest, SpecialNames) {
  ExpectAll({{"%nl%", "\r\n"},
             {"%NewLine%", "\r\n"},
             {"%NEWLINE,R,4,.%", "..\r\n"},
             {"%Tab,L,3,.%", "\t.."},
             {"%tb%", "\t"},
             {"%#%", ""},
             {"%SoftNewLine%", ""},
             {"%#,L,3,-%", "---"},
             {"%65%", "A"},
             {"%065,R,3,0%", "00A"},
             {"% 65 %", "A"},
             {"%0%", "\x01"},
             {"%256%", "\x01"},
             {"%1.5%", "\x01"},
             {"%321%", "A"},
             // A code names a Latin-1 character, given in UTF-8 as one character.
             {"%255%", "\xC3\xBF"},
             {"%2147483647%", "\xC3\xBF"},
             {"%233,R,3,.%", "..\xC3\xA9"},
             {"%2147483648%", "\x01"},  // beyond 32 bits
             {"%.%", "\x01"}},
            [&](const std::string& t) { return Expand(t); });
}

// An unknown name gives back the whole item untouched, with its options, blanks and letter case.
// The nnn item differs: it yields a fixed text of 18 characters to which options do apply, hence
// two dots at width 20.
TEST_F(ExpansionTest, NamesThatAreNotComputedStayAsWritten) {
  ExpectAll({{"%nnn%", "NNNis NoExec Item!"},
             {"%Nnn,R,20,.%", "..NNNis NoExec Item!"},
             {"%nnn,T,,,L%", "nnnis noexec item!"},
             {"%foo,R,9%", "%foo,R,9%"},
             {"%fc%", "%fc%"},
             {"%FC,R,6%", "%FC,R,6%"},
             {"% fc , r %", "% fc , r %"},
             {"%GroupLengthKBComma,U%", "%GroupLengthKBComma,U%"},
             {"%F N%", "%F N%"},
             {"a%x%b%zz%c", "a%x%b%zz%c"}},
            [&](const std::string& t) { return Expand(t); });
}

// Fields after the name are alignment, width, fill and case; blanks around them are dropped and
// only the first letter of a word counts. A missing or unknown alignment brings back the macro's
// default layout and ignores the width given, so "%T,X,10%" is still 30 wide. Width 0 also means
// the default, but a negative or malformed width means no padding. Centring puts the odd fill
// character on the right, and cutting keeps the start of the text even when aligned right.
TEST_F(ExpansionTest, OptionsAlignFillAndChangeCase) {
  ExpectAll({{"%T%", "Help" + Spaces(26)},
             {"%t%", "Help" + Spaces(26)},
             {"%T,T%", "Help"},
             {"%T,L%", "Help"},
             {"%T,L,0%", "Help" + Spaces(26)},
             {"%T,R,0%", Spaces(26) + "Help"},
             {"%T,,10%", "Help" + Spaces(26)},
             {"%T,X,10%", "Help" + Spaces(26)},
             {"%T,R,10,*%", "******Help"},
             {"%T,C,8,-,U%", "--HELP--"},
             {"%T,C,7,-%", "-Help--"},
             {"%T,L,2%", "He"},
             {"%T,R,2%", "He"},
             {"%T,L,-3%", "Help"},
             {"%T,L,+6,.%", "Help.."},
             {"%T,L,6x,.%", "Help"},
             {"%T,l,6,.%", "Help.."},
             {"% t , r , 6 , * , u %", "**HELP"},
             {"%T,Right,6,*%", "**Help"},
             {"%T,R,6,**%", "**Help"},
             {"%T,R,6, %", "  Help"},
             {"%T,R,6,x,xyz%", "xxHelp"},
             {"%T,R,6,x,upper%", "xxHELP"},
             {"%T,T,,,L%", "help"},
             {"%T,T,,,l%", "help"},
             {"%T,T,,,N%", "Help"},
             {"%T,R,6,*,U,extra,fields%", "**HELP"},
             {"%GNR%", "  9"},
             {"%GNR,T%", "9"},
             {"%EP*%", " "},
             {"%EP*,T%", ""}},
            [&](const std::string& t) { return Expand(t); });
}

// "-0" parses as 0 and so selects the default width of 30, 4 letters and 26 dots. The other
// malformed widths leave the text unpadded. A large width that still fits 32 bits is clamped
// instead: 65531 dots and the 4 letters make 65535.
TEST_F(ExpansionTest, WidthsThatAreNoUsableIntegers) {
  ExpectAll({{"%T,L,+-6,.%", "Help"},
             {"%T,L,- 6,.%", "Help"},
             {"%T,L,6.0,.%", "Help"},
             {"%T,L,-0,.%", "Help" + std::string(26, '.')},
             {"%T,L,99999999999,.%", "Help"}},  // beyond 32 bits: no integer
            [&](const std::string& t) { return Expand(t); });
  // A 32-bit width stops at 65535 characters rather than allocating gigabytes.
  EXPECT_EQ(Expand("%T,R,2147483647,.%"), std::string(65531, '.') + "Help");
  // One above the limit, to pin the exact point where clamping starts.
  EXPECT_EQ(Expand("%T,L,65536,.%").size(), 65535u);
}

// The item is passed with both of its percent signs. A null record is accepted here, and the
// unknown name comes back as written.
TEST_F(ExpansionTest, OneItemOnItsOwn) {
  EXPECT_EQ(ExpandItem("%T,R,6,*%", MacroRegistry(), &record, nullptr), "**Help");
  EXPECT_EQ(ExpandItem("%%", MacroRegistry(), &record, nullptr), "%");
  EXPECT_EQ(ExpandItem("%zz,L,4%", MacroRegistry(), nullptr, nullptr), "%zz,L,4%");
}

TEST_F(ExpansionTest, CaseOptionsOnAWholeName) {
  // The title is given in Latin-1 bytes, while the expected results are UTF-8. Only ASCII letters
  // change case: the accented letters stay lower case under U, and under C the "t" after one is
  // not taken for the start of a word.
  record.SetTitle("l'\xE9t\xE9 (live)/best OF");
  ExpectAll({{"%T,T,,,C%", "L'\xC3\xA9t\xC3\xA9 (Live)/Best OF"},
             {"%T,T,,,F%", "L'\xC3\xA9t\xC3\xA9 (live)/best OF"},
             {"%T,T,,,U%", "L'\xC3\xA9T\xC3\xA9 (LIVE)/BEST OF"},
             {"%T,T,,,L%", "l'\xC3\xA9t\xC3\xA9 (live)/best of"}},
            [&](const std::string& t) { return Expand(t); });
}

// Inner items are laid out first by their own options, then the joined text is aligned, cut and
// cased as one value. "X - Y" has 5 characters, so width 9 leaves two dots on each side.
TEST_F(ExpansionTest, TemplateMacrosUseTheirOwnOptionsAndTheOuterAlignment) {
  ExpectAll({{"%GAT,T%", "X - Y"},
             {"%FPN,T%", "/music/X - Y.mp3"},
             {"%FPN%", "/music/X - Y.mp3" + Spaces(64)},
             {"%fpn,R,5%", "/musi"},
             {"[%GAT,C,9,.,U%]", "[..X - Y..]"}},
            [&](const std::string& t) { return Expand(t); });
}

// Template macros are still replaced by their text without a record; the record items inside them
// are what stays as written.
TEST_F(ExpansionTest, WithoutARecordRecordMacrosStayAsWritten) {
  const auto expand = [](const std::string& t) {
    return MacroRegistry().ExpandTemplate(t, nullptr, nullptr);
  };
  ExpectAll({{"%T%", "%T%"},
             {"%T,R,10,*,U%", "%T,R,10,*,U%"},
             {"%PV%", "MerlivaID3 1.2"},
             {"%pv,R,16,.%", "..MerlivaID3 1.2"},
             {"%nl%", "\r\n"},
             {"%GAT,T%", "%GA,T% - %GT,T%"},
             {"%FPN,T%", "%FP,T%%FN,T%"}},
            expand);
}

// Providers for a registry of the test's own.
std::string PaddedValue(const TMPEGAudio&) {
  // The value ends at the NUL, and the blanks around what is left are trimmed, so macros see just
  // "v". The s suffix keeps the NUL and what follows it in the string.
  return "  v \0junk"s;
}
std::string SystemValue() {
  return " sys ";
}
std::string ListValue(const TMacroListContext&) {
  return " list ";
}

// GoogleTest builds a new fixture for each test, so macros added in one test are not there in the
// next.
class OwnRegistryTest : public ExpansionTest {
 protected:
  TMacroDefinitions registry;

  // Hides the base class's Expand, so the same call in these tests goes to the test's own
  // registry.
  std::string Expand(const std::string& tmpl, const TMacroListContext* context = nullptr) const {
    return registry.ExpandTemplate(tmpl, &record, context);
  }
};

// The blanks of the template " %P,T% " survive around the trimmed "v", giving 3 characters that
// the default width 7 pads with 4 more.
TEST_F(OwnRegistryTest, ProviderValuesAreTrimmedTemplateValuesAreNot) {
  registry.Add("P", "Padded", 3, 'R', 'N', "", "", mkRecord, &PaddedValue, "");
  registry.Add("S", "System", 5, 'C', 'U', "", "", mkSystem, &SystemValue, "");
  registry.Add("W", "Spaced", 7, 'L', 'N', "", "", mkTemplate, {}, " %P,T% ");
  ExpectAll({{"%P%", "  v"},
             {"%S%", " SYS "},
             {"%S,T%", "SYS"},
             {"%S,T,,,N%", "sys"},
             {"[%W,T%]", "[ v ]"},
             {"[%W%]", "[ v     ]"}},
            [&](const std::string& t) { return Expand(t); });
}

// The three ways to misfit are no provider at all, a provider of another kind's form, and an empty
// one of the right form. The message starts with the name used in the item, in capitals, and
// ignores the macro's default width; explicit options still apply: 9 letters plus 22 characters of
// message leave 6 dots at width 37.
TEST_F(OwnRegistryTest, MacrosWithoutAFittingProviderReportAnAssociationError) {
  registry.Add("R", "NoRecordProvider", 3, 'R', 'N', "", "", mkRecord, {}, "");
  registry.Add("S", "WrongForm", 3, 'R', 'N', "", "", mkSystem, &PaddedValue, "");
  registry.Add("LI", "NoListProvider", 3, 'R', 'N', "", "", mkList, {}, "");
  registry.Add("NUL", "NullFunction", 3, 'R', 'N', "", "", mkRecord, RecordProvider{}, "");
  const std::string error = " association error!!! ";
  ExpectAll({{"%r%", "R" + error},
             {"%s%", "S" + error},
             {"%WrongForm,R,37,.%", "......WRONGFORM" + error},
             {"%r,T,,,L%", "r association error!!! "},
             {"%r,L,3%", "R a"},
             {"%nul,T%", "NUL" + error}},
            [&](const std::string& t) { return Expand(t); });
  // A list macro without a list context stays as written before any provider is looked at.
  EXPECT_EQ(Expand("%li,R%"), "%li,R%");
  const TMacroListContext anyContext;
  EXPECT_EQ(Expand("%li%", &anyContext), "LI" + error);
}

TEST_F(OwnRegistryTest, ListMacrosRunOnlyWithAListContext) {
  registry.Add("L", "ListValue", 6, 'R', 'N', "", "", mkList, &ListValue, "");
  const TMacroListContext list;
  EXPECT_EQ(Expand("%L%"), "%L%");
  EXPECT_EQ(Expand("%L%", &list), "  list");
  EXPECT_EQ(Expand("%L,T,,,U%", &list), "LIST");
}

std::string Bracketed(const std::string& value) {
  return "[" + value + "]";
}

// Escaping happens at the outermost level alone: TL's two inner values stay bare and its joined
// text is bracketed once. A doubled percent sign and an unknown item count as values too.
TEST_F(OwnRegistryTest, AListsEscapeTakesEachOutermostValueOnceAndNoLiteralText) {
  registry.Add("L", "ListValue", 6, 'R', 'N', "", "", mkList, &ListValue, "");
  registry.Add("TL", "", 0, 'L', 'N', "", "", mkTemplate, {}, "<%L,T%|%L,T%>");
  TMacroListContext list;
  list.Escape = &Bracketed;
  EXPECT_EQ(Expand("a%L,T%b%%c%TL,T%%zz%", &list), "a[list]b[%]c[<list|list>][%zz%]");
  EXPECT_EQ(Expand("no item, no escape", &list), "no item, no escape");
}

// What counts is the chain of templates being expanded at that moment, not those used before. P
// reaches Q, and Q's item for P is replaced by the error, while a second P beside the first starts
// afresh.
TEST_F(OwnRegistryTest, ATemplateThatReachesItselfStopsWithAnError) {
  registry.Add("SELF", "", 0, 'L', 'N', "", "", mkTemplate, {}, "a%SELF,T%b");
  registry.Add("P", "", 0, 'L', 'N', "", "", mkTemplate, {}, "<%Q,T%>");
  registry.Add("Q", "", 0, 'L', 'N', "", "", mkTemplate, {}, "(%P,T%)");
  registry.Add("TWICE", "", 0, 'L', 'N', "", "", mkTemplate, {}, "%TWICE,T%%TWICE,T%");
  registry.Add("USER", "", 0, 'L', 'N', "", "", mkTemplate, {}, "[%P,T%|%P,T%]");
  ExpectAll({{"%SELF,T%", "a" + kRecursion + "b"},
             {"%P,T%", "<(" + kRecursion + ")>"},
             {"%Q,T%", "(<" + kRecursion + ">)"},
             {"%TWICE,T%", kRecursion + kRecursion},
             // Using a template twice side by side is no recursion.
             {"%USER,T%", "[<(" + kRecursion + ")>|<(" + kRecursion + ")>]"},
             {"%P,T%%P,T%", "<(" + kRecursion + ")><(" + kRecursion + ")>"}},
            [&](const std::string& t) { return Expand(t); });
}

// A template reads the template macros it reaches once, with itself; an item expanded on its own
// reads them when it reaches them. Both give the same text.
TEST_F(OwnRegistryTest, AnItemOnItsOwnExpandsTemplateMacrosAsATemplateDoes) {
  registry.Add("P", "Padded", 3, 'R', 'N', "", "", mkRecord, &PaddedValue, "");
  registry.Add("W", "Spaced", 7, 'L', 'N', "", "", mkTemplate, {}, " %P,T% ");
  registry.Add("SELF", "", 0, 'L', 'N', "", "", mkTemplate, {}, "a%SELF,T%b");
  registry.Add("A", "", 0, 'L', 'N', "", "", mkTemplate, {}, "<%B,T%>");
  registry.Add("B", "", 0, 'L', 'N', "", "", mkTemplate, {}, "(%A,T%%W,C,9,\xC3\xA9%)");
  registry.Add("U", "", 4, 'R', 'N', "", "", mkTemplate, {}, "%B%|%B,T%|%zz%|%A");
  // M4 to M19 is 16 templates deep and still resolves; M3 makes 17 and gives the error, whose
  // first two characters are "<<". The last link is a single three-byte character, so M5 at width
  // 2 gets one blank.
  constexpr int kChain = 20;
  for (int i = 0; i < kChain; ++i) {
    const std::string next = i + 1 < kChain ? "%M" + std::to_string(i + 1) + ",T%" : "\xE6\x9D\xB1";
    registry.Add("", "M" + std::to_string(i), 0, 'L', 'N', "", "", mkTemplate, {}, next);
  }
  const std::pair<std::string, std::string> cases[] = {
      {"%W%", " v     "},
      {"%W,R,3,-%", " v "},
      {"%SELF,T%", "a" + kRecursion + "b"},
      {"%A,T%", "<(" + kRecursion + "\xC3\xA9\xC3\xA9\xC3\xA9 v \xC3\xA9\xC3\xA9\xC3\xA9)>"},
      {"%B,C,7,*%", "(<<<<ER"},
      // A default width of 0 shows nothing; a macro's own unclosed item ends its text.
      {"%U,T,,,U%",
       "|(<<<<ERROR!!! TEMPLATE RECURSION!>>>>\xC3\xA9\xC3\xA9\xC3\xA9 V "
       "\xC3\xA9\xC3\xA9\xC3\xA9)|%ZZ%|<<<ERROR!!! NO END OF ITEM DEFINITION!>>>"},
      {"%M4,T%", "\xE6\x9D\xB1"},
      {"%M5,L,2%", "\xE6\x9D\xB1 "},
      {"%M3,L,2%", "<<"},  // one level too deep
      {"%M0,T%", kRecursion},
  };
  // Each row goes through both entry points, so a change to just one of them shows up here.
  for (const auto& [item, expected] : cases) {
    EXPECT_EQ(Expand(item), expected) << item;
    EXPECT_EQ(ExpandItem(item, registry, &record, nullptr), expected) << item;
  }
}

// M30 to M39 is ten templates. From M0 the limit is hit on the way, and as the links hold no text
// of their own, the error is all that comes out.
TEST_F(OwnRegistryTest, ALongChainOfTemplatesStopsAtAFixedDepth) {
  constexpr int kChain = 40;
  for (int i = 0; i < kChain; ++i) {
    const std::string next = i + 1 < kChain ? "%M" + std::to_string(i + 1) + ",T%" : "end";
    registry.Add("", "M" + std::to_string(i), 0, 'L', 'N', "", "", mkTemplate, {}, next);
  }
  EXPECT_EQ(Expand("%M30,T%"), "end");  // ten deep
  EXPECT_EQ(Expand("%M0,T%"), kRecursion);
}

// An empty TextTemplate gives an empty text even with a title set. TextTemplate and the two
// defaults are plain fields, so the test calls ResetData or a setter after changing them and
// before it looks at the text.
TEST(DisplayText, RefreshesAfterResetAndEverySetter) {
  TMPEGAudio record;
  record.AnalyseOnAssign = false;
  record.ResetData();
  EXPECT_EQ(record.DisplayText(), "");
  record.SetTitle("t");
  EXPECT_EQ(record.DisplayText(), "");

  record.TextTemplate = "%ALB,T%|%Y,T%|%CMNT,T%|%GNR,T%|%T,T%|%A,T%";
  record.ResetData();
  // After a reset, title and artist show their defaults, album and comment the no-tag mark, and
  // the year nothing. Once its default is empty, an unset artist shows the mark as well.
  EXPECT_EQ(record.DisplayText(), "[notag]||[notag]|255|Sans Titre|Artiste Inconnu");
  record.DefaultTitle = "";
  record.DefaultArtist = "";
  record.SetTitle("Ti");
  EXPECT_EQ(record.DisplayText(), "[notag]||[notag]|255|Ti|[notag]");
  record.SetArtist("Ar");
  record.SetAlbum("Al");
  EXPECT_EQ(record.DisplayText(), "Al||[notag]|255|Ti|Ar");
  record.SetYear("1999");
  record.SetComment("Co");
  record.SetGenreNr(200);
  EXPECT_EQ(record.DisplayText(), "Al|1999|Co|200|Ti|Ar");
  // Expands a template of the caller's own against the record, apart from TextTemplate.
  EXPECT_EQ(record.ExpandMacros("%T,R,4,.%"), "..Ti");
}

}  // namespace
}  // namespace mpeg
