/*
 * Runs sync --from-v2, which fills the ID3v1 tag at the end of a file from the ID3v2 tag in front.
 * The tests read the file back with ParseTag and check the messages about texts that had to change
 * on the way. ID3v1 has short fields and is read here as Latin-1, so other characters are
 * transliterated and long texts cut. Values without an ID3v2 counterpart stay, and a dry run
 * prints the result without writing.
 */
#include "CliTest.h"

namespace clitest {
namespace {

using testsupport::ParseTag;
using testsupport::Tag;

class SyncTest : public CliTest {};

TEST_F(SyncTest, WritesTheId3v1TagFromTheId3v2TagAndNothingElse) {
  const std::string path = Copy("id3v2-mid3v2-v24-utf8.mp3", "a.mp3");
  const std::string before = Read(path);

  const CliResult r = RunCli({"sync", "--from-v2", path});

  EXPECT_EQ(r.status, 0) << r.err;
  // Only changed texts are reported. The accents exist in Latin-1; the title is listed because its
  // curly apostrophe became a straight one. Messages are in UTF-8, while the tag itself holds
  // single bytes such as 0xE9.
  EXPECT_EQ(Lines(r.err),
            (std::vector<std::string>{
                "merlivaid3-cli: " + path +
                    ": title stored as \"Caf\xC3\xA9 d\xC3\xA9j\xC3\xA0 vu "
                    "\xC3\xA0 l'\xC3\xA9t\xC3\xA9\"",
                "merlivaid3-cli: " + path + ": artist stored as \"dong jing shi bian\"",
            }));
  const std::string after = Read(path);
  // The file had no ID3v1 tag before, so exactly one tag of 128 bytes is appended.
  ASSERT_EQ(after.size(), before.size() + 128);
  EXPECT_EQ(after.substr(0, before.size()), before) << "ID3v2 tag and audio untouched";
  const Tag tag = ParseTag(after);
  EXPECT_EQ(tag.title, "Caf\xE9 d\xE9j\xE0 vu \xE0 l'\xE9t\xE9");
  EXPECT_EQ(tag.artist, "dong jing shi bian");
  EXPECT_EQ(tag.album, "Album UTF-8");
  EXPECT_EQ(tag.year, "2024");
  // The parsed comment can carry zero bytes after its text, so it is compared up to the first one.
  // Without a zero byte find returns npos, and substr takes the whole comment.
  EXPECT_EQ(tag.comment.substr(0, tag.comment.find('\0')), "A described comment");
  EXPECT_EQ(tag.genre, 52);  // "Synthpop" is no ID3v1 genre; "Electronic" is
  EXPECT_EQ(tag.track, 3);
}

TEST_F(SyncTest, AbsentFramesKeepTheId3v1ValuesAndOtherScriptsAreTransliterated) {
  // eyeD3's tag has no year; the file's ID3v1 tag has 2024 and track 7.
  const std::string path = Copy("id3v2-eyed3-v23-utf16.mp3", "a.mp3");
  const CliResult r = RunCli({"sync", "--from-v2", path});
  EXPECT_EQ(r.status, 0) << r.err;
  const Tag tag = ParseTag(Read(path));
  EXPECT_EQ(tag.title, "Noch na Lysoy gore");
  EXPECT_EQ(tag.artist, "Lukasz Zal");
  EXPECT_EQ(tag.album, "Mousiki");
  EXPECT_EQ(tag.year, "2024");
  EXPECT_EQ(tag.comment.substr(0, tag.comment.find('\0')),
            "Coeur - 5EUR \xE7"
            "a");
  EXPECT_EQ(tag.genre, 7);
  // The track comes from the old ID3v1 tag, like the year above.
  EXPECT_EQ(tag.track, 7);
}

TEST_F(SyncTest, FilesWithoutId3v2AreLeftAsTheyAreWithoutFailingTheRun) {
  const std::string plain = Copy(kTagged, "plain.mp3");
  // An ID3v2 header with an unusable size counts as no tag at all: the file gets the same notice
  // as one without a tag, and the run still ends with status 0.
  const std::string broken = Copy("id3v2-broken-size.mp3", "broken.mp3");
  const std::string tool = Copy("id3v2-id3v2tool-v23-latin1.mp3", "tool.mp3");
  const std::string plainBefore = Read(plain);
  const std::string brokenBefore = Read(broken);

  const CliResult r = RunCli({"sync", "--from-v2", plain, broken, tool});

  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.err), (std::vector<std::string>{
                              "merlivaid3-cli: " + plain + ": no ID3v2 tag; left as it is",
                              "merlivaid3-cli: " + broken + ": no ID3v2 tag; left as it is"}));
  EXPECT_EQ(Read(plain), plainBefore);
  EXPECT_EQ(Read(broken), brokenBefore);
  const Tag tag = ParseTag(Read(tool));
  EXPECT_EQ(tag.title, "Tool Title");
  EXPECT_EQ(tag.year, "1999");
  EXPECT_EQ(tag.genre, 17);  // "(17)"
  EXPECT_EQ(tag.track, 5);
}

TEST_F(SyncTest, DryRunPrintsTheFieldsWithMarksAndWritesNothing) {
  const std::string path = Copy("id3v2-eyed3-v23-utf16.mp3", "a.mp3");
  const std::string before = Read(path);

  const CliResult r = RunCli({"sync", "--from-v2", "--dry-run", path});

  EXPECT_EQ(r.status, 0) << r.err;
  // Tabs separate path, title, artist, album, year, comment, genre and track. Fields changed to
  // fit carry a mark; year, genre and track needed no change here.
  EXPECT_EQ(r.out, path +
                       "\tNoch na Lysoy gore [fitted]\tLukasz Zal [fitted]\tMousiki [fitted]"
                       "\t2024\tCoeur - 5EUR \xC3\xA7"
                       "a [fitted]\tHip-Hop (7)\t7\n");
  EXPECT_EQ(Read(path), before);
}

// A 30-byte ID3v1.0 comment loses two bytes to the track the ID3v2 tag brings: cut at a word,
// and said like every other change.
TEST_F(SyncTest, AKeptCommentShortenedForATrackIsMarkedAndSaid) {
  using namespace std::string_literals;
  // The frame is 13 bytes: name, size, two flag bytes and a body of 3, made of the encoding byte,
  // the "4" and a zero. The suffix s keeps the zero bytes in the string, and "4" starts a new
  // literal because \0 followed by 4 would read as one octal escape.
  const std::string v2Body = "TRCK\0\0\0\x03\0\0\0"s + "4\0"s;  // TRCK "4", Latin-1
  // The tag size takes four bytes of seven bits each. 13 fits in the last one; a body of 128 bytes
  // or more would need the others as well.
  const std::string v2 = "ID3\x03\0\0\0\0\0"s + static_cast<char>(v2Body.size()) + v2Body;
  const std::string comment = "Thirty characters of a comment";
  const std::string bytes = v2 + testsupport::MpegStream(testsupport::kMpeg1Layer3, 4) +
                            testsupport::TagBytes("Title", "", "", "", comment);
  const std::string path = Write("kept.mp3", bytes);

  const CliResult dry = RunCli({"sync", "--from-v2", "--dry-run", path});
  EXPECT_EQ(dry.status, 0) << dry.err;
  // With a track, ID3v1.1 leaves 28 bytes for the comment. Cutting at a word gives 22 characters.
  // Genre 255 has no name, so the bare number is printed.
  EXPECT_EQ(dry.out, path + "\tTitle\t\t\t\tThirty characters of a [cut]\t255\t4\n");
  EXPECT_EQ(Read(path), bytes);

  const CliResult r = RunCli({"sync", "--from-v2", path});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.err),
            (std::vector<std::string>{"merlivaid3-cli: " + path +
                                      ": comment stored as \"Thirty characters of a\""}));
  const Tag tag = ParseTag(Read(path));
  EXPECT_EQ(tag.comment, "Thirty characters of a");
  EXPECT_EQ(tag.track, 4);
}

}  // namespace
}  // namespace clitest
