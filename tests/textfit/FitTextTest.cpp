#include <gtest/gtest.h>

#include <string>

#include "textfit/CodePage.h"
#include "textfit/FitText.h"
#include "textfit/Language.h"

namespace textfit {
namespace {

// UTF-8 of a Latin-1 expectation, so that cases read as text.
std::string Latin1(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out.push_back(utf8[i]);
    } else {
      out.push_back(static_cast<char>((c & 0x03) << 6 | (utf8[++i] & 0x3F)));
    }
  }
  return out;
}

struct Case {
  const char* given;
  const char* expected;  // UTF-8 of the Latin-1 result
  bool changed;
};

TEST(FitLatin1, KeepsLatin1AndMapsOrTransliteratesTheRest) {
  const Case cases[] = {
      {"Café déjà vu à l’été", "Café déjà vu à l'été", true},
      {"Łukasz Żal", "Lukasz Zal", true},
      {"Ночь на Лысой горе", "Noch na Lysoy gore", true},
      {"Μουσική", "Mousiki", true},
      {"Cœur – 5€ ça", "Coeur - 5EUR ça", true},
      {"НОЧЬ", "NOCH", true},
      {"東京事変", "dong jing shi bian", true},
      {"ß ü ñ å ø « » ©", "ß ü ñ å ø « » ©", false},
      {"no\xC2\xA0"
       "break",
       "no\xC2\xA0"
       "break",
       false},  // Latin-1's own space stays
      {"“Quoted” „low‚ ‘one’", "\"Quoted\" \"low' 'one'", true},
      {"a—b‒c… ﬁﬂ™ Œuvre", "a-b-c... fiflTM OEuvre", true},
      {"thin\u2009narrow\u202Fem\u2003", "thin narrow em", true},
      {"tab\there\r\nline", "tab here line", true},
      {"bell\x07zero\x7F c1\xC2\x85", "bellzero c1", true},
      {"Příliš žluťoučký kůň", "Prílis zlutoucký kun", true},  // í and ý are Latin-1,
      {"İstanbul Şarkı", "Istanbul Sarki", true},
      {"שלום", "slwm", true},
      {"zero\u200Dwidth", "zerowidth", true},
      {"music 🎵", "music", true},
      {"plain ASCII", "plain ASCII", false},
      {"", "", false},
      // Signs and pictographs: mapped or made plain first, and only what is left dropped,
      // never leaving a double or an outer space.
      {"Rock ↔ Roll ‼ Why⁉", "Rock <-> Roll !! Why!?", true},
      {"ℹ Info → Next", "i Info -> Next", true},
      {"𝐁𝐨𝐥𝐝 𝑰𝒕𝒂𝒍𝒊𝒄", "Bold Italic", true},
      {"Ⓐ① ⑫", "A1 12", true},
      {"ＡＢＣ１２３", "ABC123", true},
      {"🇫🇷 France 🇯🇵", "France", true},
      {"👍🏽 Like", "Like", true},
      {"🎵 music 🎵 here 🎵", "music here", true},
      {"Family 👨‍👩‍👧 ok", "Family ok", true},
      {"Ma‘ʿālim ʻOkina", "Ma''alim 'Okina", true},
      {"a ⇒ b ≤ c ≠ d", "a => b <= c != d", true},
      {"  two  spaces 🎵 ", "two spaces", true},
      {"  typed  as is  ", "  typed  as is  ", false},
      {"© ® stay", "© ® stay", false},
  };
  for (const Case& c : cases) {
    const Fitted fitted = FitLatin1(c.given, 200);
    EXPECT_EQ(fitted.latin1, Latin1(c.expected)) << c.given;
    EXPECT_EQ(fitted.changed, c.changed) << c.given;
    EXPECT_FALSE(fitted.cut) << c.given;
  }
}

// How a reader of each language spells names in Latin letters: BGN/PCGN for Cyrillic,
// UNGEGN for Greek, Hepburn for Japanese, pinyin without tones for Chinese, Revised
// Romanisation for Korean, ICU's readings for the other scripts. `language` is what the tag
// declares; "" lets the text's own letters decide.
struct ScriptCase {
  const char* script;
  const char* language;
  const char* given;
  const char* expected;  // UTF-8 of the Latin-1 result
};

TEST(FitLatin1, SpellsEachScriptAsItsReadersDo) {
  const ScriptCase cases[] = {
      {"Russian", "", "Чайковский", "Chaykovskiy"},
      {"Russian", "", "Щелкунчик", "Shchelkunchik"},
      {"Russian", "", "Юлия", "Yuliya"},
      {"Russian", "", "Пётр Ильич Чайковский", "Petr Ilich Chaykovskiy"},
      {"Russian", "", "Кино - Группа крови", "Kino - Gruppa krovi"},
      {"Russian", "", "Подъезд", "Podyezd"},  // BGN's ʺ is no letter
      {"Ukrainian", "", "Океан Ельзи - Обійми", "Okean Elzy - Obiymy"},
      {"Ukrainian", "", "Їжак", "Yizhak"},
      {"Ukrainian", "ukr", "Океан Ельзи", "Okean Elzy"},  // no Ukrainian-only letter: TLAN
      {"Russian", "", "Океан Ельзи", "Okean Yelzi"},      // the same letters read as Russian
      {"Bulgarian", "bul", "Щастие", "Shtastie"},
      {"Serbian", "", "Ђорђе Балашевић", "Dorde Balasevic"},
      {"Macedonian", "", "Тоше Проески - Ѕвезда", "Tose Proeski - Dzvezda"},
      {"Belarusian", "", "Беларусь Ў", "Byelarus W"},
      {"Greek", "", "Βασίλης Τσιτσάνης", "Vasilis Tsitsanis"},
      {"Greek", "", "Μίκης Θεοδωράκης", "Mikis Theodorakis"},
      {"Greek", "", "Ευαγγελία", "Evangelia"},
      {"Japanese", "", "千と千尋の神隠し", "sen to senjin no kamikakushi"},  // kana says Japanese
      {"Japanese", "jpn", "椎名林檎", "shiina ringo"},
      {"Japanese", "", "宇多田ヒカル - ファースト・ラブ", "u tada hikaru - fasuto rabu"},
      {"Japanese", "", "スーパーマーケット", "supamaketto"},  // Hepburn without "^"
      {"Japanese", "", "きゃりーぱみゅぱみゅ", "kyaripamyupamyu"},
      {"Japanese", "", "こんにちは、世界！", "konnichiha, sekai!"},
      {"Japanese", "", "ｶﾀｶﾅ", "katakana"},
      {"Chinese", "", "椎名林檎", "chui ming lin qin"},  // no Japanese sign: pinyin
      {"Chinese", "", "周杰伦 - 七里香", "zhou jie lun - qi li xiang"},
      {"Chinese", "", "王菲", "wang fei"},
      {"Korean", "", "방탄소년단", "bangtansonyeondan"},
      {"Korean", "", "아이유 - 좋은 날", "aiyu - joh-eun nal"},
      {"Arabic", "", "عبد الحليم حافظ", "'bd alhlym hafz"},  // ʿ is an apostrophe
      {"Arabic", "", "فيروز", "fyrwz"},
      {"Hebrew", "", "עומר אדם", "'wmr 'dm"},
      {"Hindi", "", "लता मंगेशकर", "lata mangesakara"},
      {"Hindi", "", "नमस्ते", "namaste"},
      {"Thai", "", "สวัสดี", "swasdi"},
      {"Polish", "", "Łukasz Żal", "Lukasz Zal"},
      {"Polish", "", "Zbigniew Preisner - Żółć", "Zbigniew Preisner - Zólc"},  // ó is Latin-1
      {"Vietnamese", "", "Việt Nam", "Viet Nam"},
      {"Vietnamese", "", "Sơn Tùng M-TP - Hãy Trao Cho Anh", "Son Tùng M-TP - Hãy Trao Cho Anh"},
  };
  for (const ScriptCase& c : cases) {
    const Fitted fitted = FitLatin1(c.given, 200, c.language);
    EXPECT_EQ(fitted.latin1, Latin1(c.expected)) << c.script << ": " << c.given;
    EXPECT_TRUE(fitted.changed) << c.given;
    EXPECT_EQ(fitted.latin1.find('?'), std::string::npos) << c.given;
  }
}

TEST(TextLanguage, ChoosesFromLettersThenFromTheTag) {
  struct LanguageCase {
    std::initializer_list<std::string_view> texts;
    const char* declared;
    const char* expected;
  };
  const LanguageCase cases[] = {
      {{"椎名林檎", "無罪モラトリアム"}, "", "jpn"},  // kana in another field
      {{"椎名林檎"}, "", ""},
      {{"椎名林檎"}, "jpn", "jpn"},
      {{"椎名林檎"}, "JA", "jpn"},
      {{"Обійми"}, "rus", "ukr"},  // letters over a wrong declaration
      {{"ЇЖАК"}, "", "ukr"},
      {{"Беларусь", "Ў"}, "", "bel"},
      {{"Ђорђе"}, "", "srp"},
      {{"Љубав"}, "", "srp"},
      {{"Ѕвезда", "Љубов"}, "", "mkd"},
      {{"Қазақстан"}, "", "kaz"},
      {{"Щастие"}, "bul", "bul"},
      {{"Кино"}, "eng", "eng"},
      {{"Кино"}, "", ""},
      {{"plain", "\xFF\xC3"}, "fr", ""},  // malformed bytes read past; unknown two letters
  };
  for (const LanguageCase& c : cases) {
    EXPECT_EQ(TextLanguage(c.texts, c.declared), c.expected) << *c.texts.begin();
  }
}

TEST(FitLatin1, ComposesDecomposedAccentsWithoutCallingItAChange) {
  const Fitted composed = FitLatin1("Cafe\xCC\x81", 30);  // e + combining acute
  EXPECT_EQ(composed.latin1, Latin1("Café"));
  EXPECT_FALSE(composed.changed);
  // A mark no Latin-1 letter carries is dropped, never left alone.
  const Fitted stray = FitLatin1("q\xCC\x81x", 30);
  EXPECT_EQ(stray.latin1, "qx");
  EXPECT_TRUE(stray.changed);
}

TEST(FitLatin1, MalformedBytesBecomeQuestionMarks) {
  const Fitted fitted = FitLatin1(
      "ab\xFF"
      "cd",
      30);
  EXPECT_EQ(fitted.latin1, "ab?cd");
  EXPECT_TRUE(fitted.changed);
}

TEST(FitLatin1, CutsAtAWordEndNearTheLimitElseAtTheLimit) {
  struct CutCase {
    const char* given;
    std::size_t room;
    const char* expected;
  };
  const CutCase cases[] = {
      // The space at 26 lies in the last 8 bytes of 30.
      {"Twenty six letters in here and more", 30, "Twenty six letters in here and"},
      {"A title that runs well past its thirty bytes", 30, "A title that runs well past"},
      // No space in reach: cut at the room, no trailing space left.
      {"Supercalifragilisticexpialidocious", 30, "Supercalifragilisticexpialidoc"},
      {"A Supercalifragilisticexpialidocious", 30, "A Supercalifragilisticexpialid"},
      // The first byte past the room is a space: every word fits whole.
      {"exactly thirty bytes in here!! tail", 30, "exactly thirty bytes in here!!"},
      {"abcdefghijklmnopqrstuvwxyz12  345", 30, "abcdefghijklmnopqrstuvwxyz12"},
      {"2024-05-01", 4, "2024"},
      // Expansion counts too: one character may need three bytes.
      {"€€€€€€€€€€€", 30, "EUREUREUREUREUREUREUREUREUREUR"},
      {"Comment for a track-numbered tag", 28, "Comment for a track-numbered"},
  };
  for (const CutCase& c : cases) {
    const Fitted fitted = FitLatin1(c.given, c.room);
    EXPECT_EQ(fitted.latin1, c.expected) << c.given;
    EXPECT_TRUE(fitted.cut) << c.given;
    EXPECT_LE(fitted.latin1.size(), c.room) << c.given;
  }
  const Fitted exact = FitLatin1("exactly thirty bytes in here!!", 30);
  EXPECT_FALSE(exact.cut);
  EXPECT_FALSE(exact.Altered());
}

// The code page of the device: what it holds stays, the rest is fitted as for Latin-1, and its
// bytes read back as the text written.
TEST(CodePage, FitsIntoTheDevicesCodePageAndReadsItBack) {
  struct PageCase {
    CodePage page;
    const char* given;
    std::string bytes;
    const char* readBack;
    bool changed;
  };
  const PageCase cases[] = {
      {CodePage::kCp1251, "Кино - Группа крови",
       "\xCA\xE8\xED\xEE - \xC3\xF0\xF3\xEF\xEF\xE0 \xEA\xF0\xEE\xE2\xE8", "Кино - Группа крови",
       false},
      {CodePage::kCp1252, "Cœur – 5 €", "C\x9Cur \x96 5 \x80", "Cœur – 5 €", false},
      {CodePage::kCp1251, "Βασίλης Чайка é", "Vasilis \xD7\xE0\xE9\xEA\xE0 e", "Vasilis Чайка e",
       true},
      {CodePage::kCp1253, "Βασίλης", "\xC2\xE1\xF3\xDF\xEB\xE7\xF2", "Βασίλης", false},
      {CodePage::kCp1250, "Łukasz Żal 🎵",
       "\xA3ukasz \xAF"
       "al",
       "Łukasz Żal", true},
      {CodePage::kLatin1, "Cœur – 5 €", "Coeur - 5 EUR", "Coeur - 5 EUR", true},
  };
  for (const PageCase& c : cases) {
    SetCodePage(c.page);
    const Fitted fitted = FitLatin1(c.given, 30);
    EXPECT_EQ(fitted.latin1, c.bytes) << c.given;
    EXPECT_EQ(fitted.changed, c.changed) << c.given;
    EXPECT_EQ(TagTextToUtf8(fitted.latin1), c.readBack) << c.given;
  }
  SetCodePage(CodePage::kLatin1);
  EXPECT_EQ(TagTextToUtf8("\xCA\xE8\xED\xEE"), "Êèíî");
  EXPECT_EQ(CodePageNamed("cp1257"), CodePage::kCp1257);
  EXPECT_FALSE(CodePageNamed("utf8"));
}

TEST(CommentRoom, GivesTwoBytesToATrack) {
  EXPECT_EQ(CommentRoom(0), 30u);
  EXPECT_EQ(CommentRoom(1), 28u);
  EXPECT_EQ(CommentRoom(255), 28u);
}

}  // namespace
}  // namespace textfit
