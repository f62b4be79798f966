/*
 * Runs deduce, rename, number and set on small MPEG files and checks the exit status, the printed
 * text and the tag or name left on disk. A file comes from a fixture copy or, where the tag
 * matters, from an untagged fixture with a tag built in the test. In these tests 0 means done, 1
 * that a file failed while others may have been written, and 2 that a pattern or option was
 * refused. Steps within a test share their files, so their order counts: a dry run must come
 * before the rename that moves the file away.
 */
#include <sys/stat.h>

#include <string>

#include "CliTest.h"

namespace clitest {
namespace {

using testsupport::ParseTag;
using testsupport::Tag;
using testsupport::TagBytes;

class PatternTest : public CliTest {
 protected:
  std::string Tagged(const std::string& name, const Tag& tag) {
    // An ID3v1 tag is the last 128 bytes of a file, so appending it to untagged audio is enough.
    return Write(name, testsupport::Fixture(kUntagged) + TagBytes(tag));
  }
};

TEST_F(PatternTest, DeduceWithAPatternWritesEveryField) {
  const std::string numbered = Copy(kUntagged, "05 - Some Band - Some Song.mp3");
  const std::string plain = Copy(kUntagged, "Some Band - Other Song.mp3");

  const CliResult r =
      RunCli({"deduce", "--pattern", "%TR% - %A% - %T%", "--write", numbered, plain});

  // One name that does not match makes the status 1, but the other file is still written, and its
  // "05" becomes track 5.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, numbered + "\t5\tSome Band\tSome Song\n");
  EXPECT_EQ(r.err, ErrorLine(plain, "the name does not match the pattern; nothing deduced"));
  const Tag tag = ParseTag(Read(numbered));
  EXPECT_EQ(tag.track, 5);
  EXPECT_EQ(tag.artist, "Some Band");
  EXPECT_EQ(tag.title, "Some Song");
  EXPECT_EQ(Read(plain), testsupport::Fixture(kUntagged));

  // Without a pattern, the artist is the number, as it always was.
  EXPECT_EQ(RunCli({"deduce", "--all", numbered}).out, numbered + "\t05\tSome Band - Some Song\n");
  EXPECT_EQ(RunCli({"deduce", "--pattern", "%A% - %BR%", numbered}).status, 2);
}

TEST_F(PatternTest, RenameWithAPatternAndPortableNames) {
  Tag tag;
  tag.artist = "AC/DC";
  tag.title = "Why? Is it: so";
  tag.track = 7;
  const std::string old = Tagged("old.mp3", tag);

  // The slash in the artist cannot be part of a file name; without --portable the rename fails and
  // the file stays.
  const CliResult refused = RunCli({"rename", "--pattern", "%TR,R,2,0% - %A% - %T%", old});
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(testsupport::FileExists(old));

  const CliResult dry =
      RunCli({"rename", "--dry-run", "--portable", "--pattern", "%TR,R,2,0% - %A% - %T%", old});
  EXPECT_EQ(dry.status, 0) << dry.err;
  // Track 7, set right in two places filled with 0, gives "07". --portable turns the slash and the
  // colon into "-" and drops the question mark.
  EXPECT_EQ(dry.out, old + " \u2192 " + Folder() + "/07 - AC-DC - Why Is it- so.mp3\n");

  const CliResult done = RunCli({"rename", "--portable", old});
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_TRUE(testsupport::FileExists(Folder() + "/AC-DC - Why Is it- so.mp3"));

  EXPECT_EQ(RunCli({"rename", "--pattern", "%A% - %T", old}).status, 2);
}

TEST_F(PatternTest, RenamedNamesAreUtf8WhateverThePatternHolds) {
  const std::string folder = Folder() + "/\u6771\u4eac";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  Tag tag;
  tag.artist =
      "\xC9"
      "dith";  // Latin-1 in the tag
  tag.title = "Caf\xE9: live";
  const std::string old = folder + "/old.mp3";
  testsupport::WriteFile(old, testsupport::Fixture(kUntagged) + TagBytes(tag));

  const CliResult dry =
      RunCli({"rename", "--dry-run", "--portable", "--pattern", "%A,L,3% \u2013 %T%", old});
  EXPECT_EQ(dry.status, 0) << dry.err;
  // Width 3 counts characters, not bytes: the accented capital takes two bytes in UTF-8, yet "di"
  // still follows it.
  EXPECT_EQ(dry.out, old + " \u2192 " + folder + "/\u00c9di \u2013 Caf\u00e9- live.mp3\n");

  const CliResult done = RunCli({"rename", "--pattern", "%A% \u2013 %T% \u266a", old});
  EXPECT_EQ(done.status, 0) << done.err;
  // Without --portable the colon stays, and the note sign, which Latin-1 lacks, comes through
  // because the name is built in UTF-8.
  EXPECT_TRUE(testsupport::FileExists(folder + "/\u00c9dith \u2013 Caf\u00e9: live \u266a.mp3"));

  const CliResult notUtf8 = RunCli({"rename", "--pattern", "%A% \xE9", old});
  EXPECT_EQ(notUtf8.status, 2);
  EXPECT_NE(notUtf8.err.find("--pattern: the pattern holds the byte 0xE9, which is not UTF-8"),
            std::string::npos)
      << notUtf8.err;
}

TEST_F(PatternTest, NumberWritesTracksInArgumentOrder) {
  const std::string b = Copy(kUntagged, "b.mp3");
  const std::string a = Copy(kTagged, "a.mp3");
  ASSERT_EQ(RunCli({"number", "--start", "3", b, a}).status, 0);
  EXPECT_EQ(ParseTag(Read(b)).track, 3);
  EXPECT_EQ(ParseTag(Read(a)).track, 4);
  EXPECT_EQ(ParseTag(Read(a)).title, "Fixture Title");

  const std::string c = Copy(kUntagged, "c.mp3");
  // a.mp3 takes 255, the most one byte holds, and is written; c.mp3 would need 256 and fails
  // alone, so the status is 1.
  const CliResult folders = RunCli({"number", "--per-folder", "--start", "255", a, c});
  EXPECT_EQ(folders.status, 1);
  EXPECT_EQ(ParseTag(Read(a)).track, 255);
  EXPECT_EQ(folders.err, ErrorLine(c, "track 256 is more than a tag holds (255)"));
  EXPECT_EQ(RunCli({"number", "--start", "0", a}).status, 2);

  Tag longComment;
  longComment.comment = std::string(29, 'c');
  const std::string d = Tagged("d.mp3", longComment);
  ASSERT_EQ(RunCli({"number", d}).status, 0);
  const std::string bytes = Read(d);
  // In the 128-byte tag, size - 3 is byte 125. A zero there marks byte 126 as the track, which is
  // why 29 characters of comment are cut to 28.
  EXPECT_EQ(bytes[bytes.size() - 3], '\0');  // byte 125: the track is seen
  EXPECT_EQ(ParseTag(bytes).track, 1);
  EXPECT_EQ(ParseTag(bytes).comment, std::string(28, 'c'));
}

// A 30-byte comment loses two bytes to the track, set or numbered: cut at a word, and said.
TEST_F(PatternTest, AKeptCommentShortenedForATrackIsCutAtAWordAndSaid) {
  Tag kept;
  kept.comment = "Thirty characters of a comment";
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"number"}, std::vector<std::string>{"set", "--track", "5"}}) {
    const std::string path = Tagged("kept.mp3", kept);
    std::vector<std::string> words = command;
    words.push_back(path);
    const CliResult r = RunCli(words);
    EXPECT_EQ(r.status, 0) << r.err;
    // The first 28 bytes end in "comme", so the cut goes back to the last whole word, "a".
    EXPECT_EQ(r.err, "merlivaid3-cli: " + path + ": comment stored as \"Thirty characters of a\"\n")
        << command[0];
    EXPECT_EQ(ParseTag(Read(path)).comment, "Thirty characters of a") << command[0];
  }
  // A comment that fits beside the track is left alone, and nothing is said.
  Tag fits;
  fits.comment = "Short comment";
  const std::string path = Tagged("fits.mp3", fits);
  const CliResult r = RunCli({"set", "--track", "5", path});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(ParseTag(Read(path)).comment, "Short comment");
}

}  // namespace
}  // namespace clitest
