#include <string>
#include <vector>

#include "CliTest.h"
#include "mpegmodel/Latin1.h"

namespace clitest {
namespace {

using testsupport::ParseTag;

class ScriptsTest : public CliTest {};

// ID3v2 tags written by eyeD3 (version 2.3, UTF-16) and mid3v2 (version 2.4, UTF-8) in each
// script, as sync --from-v2 stores them in a Latin-1 ID3v1 tag: a standard romanisation
// (BGN/PCGN for Russian, UNGEGN for Greek, Hepburn for Japanese, pinyin without tones for
// Chinese, Revised Romanisation for Korean, ICU's for the rest), Latin-1's own accents kept,
// never a "?" from well-formed text. The dry run says the same, each field marked as fitted.
TEST_F(ScriptsTest, SyncFromV2SpellsEveryScriptInLatinLetters) {
  struct Case {
    const char* fixture;
    std::string title, artist;
  };
  const std::vector<Case> cases = {
      {"script-cyrillic.mp3", "Shchelkunchik", "Petr Chaykovskiy"},
      {"script-greek.mp3", "Synnefiasmeni Kyriaki", "Vasilis Tsitsanis"},
      {"script-kana.mp3", "tsukematsukeru", "kyaripamyupamyu"},
      {"script-kanji.mp3", "sen to senjin no kamikakushi", "shiina ringo"},
      {"script-chinese.mp3", "qing tian", "zhou jie lun"},
      {"script-korean.mp3", "bomnal", "bangtansonyeondan"},
      {"script-arabic.mp3", "kyfk ant", "fyrwz"},
      {"script-hebrew.mp3", "syr lslwm", "'wmr 'dm"},
      {"script-hindi.mp3", "laga ja gale", "lata mangesakara"},
      {"script-thai.mp3", "khwam rak", "thng chiy mae khxin tiy"},
      {"script-polish.mp3", "Zaz\xF3lc gesla jazn", "Lukasz Zal"},
      {"script-vietnamese.mp3", "Diem xua", "Trinh C\xF4ng Son"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string path = Copy(c.fixture, c.fixture);
    const CliResult dry = RunCli({"sync", "--from-v2", "--dry-run", path});
    EXPECT_EQ(dry.status, 0) << dry.err;
    const std::string shownTitle = mpeg::Latin1ToUtf8(c.title) + " [fitted]\t";
    EXPECT_NE(dry.out.find("\t" + shownTitle + mpeg::Latin1ToUtf8(c.artist) + " [fitted]\t"),
              std::string::npos)
        << dry.out;

    const CliResult r = RunCli({"sync", "--from-v2", path});
    EXPECT_EQ(r.status, 0) << r.err;
    const testsupport::Tag tag = ParseTag(Read(path));
    EXPECT_EQ(tag.title, c.title);
    EXPECT_EQ(tag.artist, c.artist);
    EXPECT_EQ((tag.title + tag.artist + tag.album).find('?'), std::string::npos);
  }
}

// The album of the Cyrillic fixture: BGN/PCGN's "Yu" and "iya", not ISO 9's "Ulia".
TEST_F(ScriptsTest, RussianNamesFollowBgnPcgn) {
  const std::string path = Copy("script-cyrillic.mp3", "a.mp3");
  ASSERT_EQ(RunCli({"sync", "--from-v2", path}).status, 0);
  EXPECT_EQ(ParseTag(Read(path)).album, "Yuliya");
}

}  // namespace
}  // namespace clitest
