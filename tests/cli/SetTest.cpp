/*
 * Checks how set writes ID3v1 tags: which bytes change, how values are fitted into the fields, and
 * when nothing may be written. Tests run the command on copies of a tagged and an untagged
 * fixture, then read the last 128 bytes back through ParseTag. Fields that were not named must
 * keep their value, and the audio before the tag must stay as it was. Status 2 stands for a
 * request refused as a whole, with every file untouched; status 1 means that some files failed
 * while the others were still written.
 */
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "CliTest.h"

namespace clitest {
namespace {

using testsupport::ParseTag;
using testsupport::Tag;

class SetTest : public CliTest {
 protected:
  // The audio part of a fixture: everything before its ID3v1 tag, if it has one.
  static std::string Audio(const std::string& bytes) {
    // ParseTag reports through hasTag whether a tag was found. Only then are 128 bytes dropped, so
    // an untagged file counts as audio to its last byte.
    bool hasTag = false;
    ParseTag(bytes, &hasTag);
    return hasTag ? bytes.substr(0, bytes.size() - 128) : bytes;
  }
  // Does not look for "TAG" and needs at least 128 bytes: with fewer the subtraction wraps around
  // and substr throws.
  static std::string TagOf(const std::string& bytes) { return bytes.substr(bytes.size() - 128); }
};

TEST_F(SetTest, ChangesOnlyTheNamedFieldsOfATag) {
  const std::string path = Copy(kTagged, "a.mp3");
  const std::string before = Read(path);

  const CliResult r = RunCli({"set", "--title", "Nouveau Titre", "--year", "1987", path});

  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string after = Read(path);
  // An equal size shows that the old tag was overwritten in place and no second one appended.
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(Audio(after), Audio(before));
  const Tag tag = ParseTag(after);
  EXPECT_EQ(tag.title, "Nouveau Titre");
  EXPECT_EQ(tag.year, "1987");
  EXPECT_EQ(tag.artist, "Fixture Artist");
  EXPECT_EQ(tag.album, "Fixture Album");
  // The comment can carry zero bytes after its text, so it is compared up to the first one.
  // Without any, find gives npos and the whole field is taken.
  EXPECT_EQ(tag.comment.substr(0, tag.comment.find('\0')), "Comment with track number");
  EXPECT_EQ(tag.track, 7);
  EXPECT_EQ(tag.genre, 17);
}

TEST_F(SetTest, FileWithoutTagStartsFromAnEmptyTag) {
  // The file's name has the form "artist - title" on purpose: none of it may find its way into the
  // new tag.
  const std::string path = Copy(kUntagged, "Someone - Something.mp3");
  const std::string before = Read(path);

  const CliResult r = RunCli({"set", "--artist", "Solo", path});

  EXPECT_EQ(r.status, 0) << r.err;
  const std::string after = Read(path);
  ASSERT_EQ(after.size(), before.size() + 128);
  EXPECT_EQ(after.substr(0, before.size()), before);
  // The whole tag is spelled out, so a stray byte in any field fails. Artist starts at 33, after 3
  // bytes of "TAG" and 30 of title, and the genre is the last byte, 255 when none is set.
  std::string expected(128, '\0');
  expected.replace(0, 3, "TAG");
  expected.replace(33, 4, "Solo");
  expected[127] = static_cast<char>(255);
  EXPECT_EQ(TagOf(after), expected) << "no file name, no [notag], no blank year";
}

// An option given with an empty value differs from one left out: the album is cleared while the
// title, not named, stays.
TEST_F(SetTest, EmptyValueErasesAField) {
  const std::string path = Copy(kTagged, "a.mp3");
  const CliResult r = RunCli({"set", "--album", "", path});
  EXPECT_EQ(r.status, 0) << r.err;
  const Tag tag = ParseTag(Read(path));
  EXPECT_EQ(tag.album, "");
  EXPECT_EQ(tag.title, "Fixture Title");
}

TEST_F(SetTest, GenreByNameOrCode) {
  // The fixture's genre is 17, which no case expects, so each pass proves that a write took place.
  // "0" must count as a real code, and 200 is accepted though the genre list ends at 125.
  const struct {
    const char* argument;
    int code;
  } cases[] = {{"Jazz", 8}, {"Dance Hall", 125}, {"Other", 12}, {"R&B", 14},
               {"0", 0},    {"200", 200},        {"255", 255}};
  for (const auto& c : cases) {
    // A fresh copy each time puts the genre back to 17, so no case can pass on the result of the
    // one before.
    const std::string path = Copy(kTagged, "g.mp3");
    const CliResult r = RunCli({"set", "--genre", c.argument, path});
    EXPECT_EQ(r.status, 0) << c.argument << ": " << r.err;
    EXPECT_EQ(ParseTag(Read(path)).genre, c.code) << c.argument;
  }
}

// Arguments refused before any file is touched: exit status 2.
TEST_F(SetTest, BadArgumentsTouchNothing) {
  // Genre names must match whole: "Jaz" is too short, "Jazz music" too long and "J azz" split.
  // Numbers must fit one byte, so 256 fails. The negative ones are joined with "=" because "-1" as
  // its own word could be read as an option. An empty genre is refused, unlike an empty text
  // field.
  const std::vector<std::vector<std::string>> cases{
      {"--genre", "Jaz"},   {"--genre", "Jazz music"},
      {"--genre", "J azz"}, {"--genre", "256"},
      {"--genre=-1"},       {"--genre", ""},
      {"--track", "256"},   {"--track", "seven"},
      {"--track=-1"},       {},  // no field at all
  };
  const std::string path = Copy(kTagged, "a.mp3");
  const std::string before = Read(path);
  for (const auto& options : cases) {
    std::vector<std::string> args{"set"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(path);
    const CliResult r = RunCli(args);
    const std::string shown = options.empty() ? "(none)" : options.front();
    EXPECT_EQ(r.status, 2) << shown;
    EXPECT_NE(r.err, "") << shown;
    EXPECT_EQ(Read(path), before) << shown;
  }
}

TEST_F(SetTest, TrackIsWrittenIntoTheTag) {
  const std::string tagged = Copy(kTagged, "a.mp3");
  const std::string untagged = Copy(kUntagged, "b.mp3");
  const CliResult r = RunCli({"set", "--track", "12", tagged, untagged});
  EXPECT_EQ(r.status, 0) << r.err;
  const Tag a = ParseTag(Read(tagged));
  EXPECT_EQ(a.track, 12);
  EXPECT_EQ(a.title, "Fixture Title");
  EXPECT_EQ(a.genre, 17);
  const Tag b = ParseTag(Read(untagged));
  EXPECT_EQ(b.track, 12);
  // A new tag has genre 255, not 0, since 0 is a real genre, Blues.
  EXPECT_EQ(b.genre, 255);
}

TEST_F(SetTest, TextsGoIntoTheTagAsLatin1AndAreCut) {
  const std::string path = Copy(kTagged, "a.mp3");
  // 36 characters without a space: there is no word end to cut at, so exactly 30 are kept. In the
  // same way the year "19999" keeps its first 4.
  const std::string longTitle = "0123456789abcdefghijklmnopqrstuvwxyz";
  const CliResult r =
      RunCli({"set", "--artist", "\u00c9dith Piaf", "--title", longTitle, "--year", "19999", path});
  EXPECT_EQ(r.status, 0) << r.err;
  const Tag tag = ParseTag(Read(path));
  // The literal is split because "d" is a hex digit and would otherwise be read as part of the
  // \xC9 escape.
  EXPECT_EQ(tag.artist,
            "\xC9"
            "dith Piaf");
  EXPECT_EQ(tag.title, longTitle.substr(0, 30));
  EXPECT_EQ(tag.year, "1999");
}

TEST_F(SetTest, ValuesAreFittedIntoLatin1AndEachChangeReportedOncePerRun) {
  const std::string a = Copy(kTagged, "a.mp3");
  const std::string b = Copy(kUntagged, "b.mp3");

  // The artist's first 30 bytes end in "that w", so the cut moves back to the last whole word and
  // leaves 28. "Tokyo" fits and gives no message. Two files are written, yet each changed value is
  // reported once.
  const CliResult r = RunCli({"set", "--album", "Tokyo", "--title", "Łukasz Żal", "--artist",
                              "A very long artist name that will not fit", a, b});

  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.err), (std::vector<std::string>{
                              "merlivaid3-cli: title stored as \"Lukasz Zal\"",
                              "merlivaid3-cli: artist stored as \"A very long artist name that\"",
                          }));
  for (const std::string& path : {a, b}) {
    const Tag tag = ParseTag(Read(path));
    EXPECT_EQ(tag.title, "Lukasz Zal");
    EXPECT_EQ(tag.artist, "A very long artist name that");
    EXPECT_EQ(tag.album, "Tokyo");
  }

  // Malformed UTF-8 gives "?" where nothing readable can stand.
  const CliResult notUtf8 = RunCli({"set", "--album", "caf\xE9", a});
  EXPECT_EQ(notUtf8.status, 0) << notUtf8.err;
  EXPECT_EQ(notUtf8.err, "merlivaid3-cli: album stored as \"caf?\"\n");
  EXPECT_EQ(ParseTag(Read(a)).album, "caf?");
}

TEST_F(SetTest, CommentRoomFollowsEachFilesTrack) {
  const std::string withTrack = Copy(kTagged, "a.mp3");  // track 7
  const std::string without = Copy(kUntagged, "b.mp3");
  // This text is 29 bytes long. A tag without a track has room for 30, so it fits there; with a
  // track only 28 are left, which would end in "ful", so it is cut back to the 24 bytes up to the
  // comma.
  const std::string comment = "Thirty bytes of comment, full";
  const CliResult r = RunCli({"set", "--comment", comment, withTrack, without});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "merlivaid3-cli: comment stored as \"Thirty bytes of comment,\"\n");
  EXPECT_EQ(ParseTag(Read(withTrack)).comment.substr(0, 24), "Thirty bytes of comment,");
  EXPECT_EQ(ParseTag(Read(withTrack)).track, 7);
  // The field may be padded after the text, so only the 29 bytes of the text are compared.
  EXPECT_EQ(ParseTag(Read(without)).comment.substr(0, 29), comment);
}

TEST_F(SetTest, StrictRefusesWhatFittingWouldChangeAndWritesNothing) {
  const std::string a = Copy(kTagged, "a.mp3");
  const std::string b = Copy(kUntagged, "b.mp3");
  const std::string beforeA = Read(a);
  const std::string beforeB = Read(b);
  // Each value would be changed by fitting: the euro sign is not in Latin-1, the album has 31
  // digits for 30 places, and the year has 5 for 4.
  const std::vector<std::vector<std::string>> refused = {
      {"--title", "5 €"},
      {"--album", "0123456789012345678901234567890"},
      {"--year", "19999"},
      {"--comment", "Thirty bytes of comment, full"},  // a.mp3's track leaves 28
  };
  for (const auto& options : refused) {
    std::vector<std::string> args{"set", "--strict"};
    args.insert(args.end(), options.begin(), options.end());
    // b comes first because the comment fits it and fails only for a. That b stays unchanged shows
    // that all files are checked before the first is written.
    args.insert(args.end(), {b, a});
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.status, 2) << options[0];
    EXPECT_NE(r.err.find("nothing written"), std::string::npos) << r.err;
    EXPECT_EQ(Read(a), beforeA) << options[0];
    EXPECT_EQ(Read(b), beforeB) << options[0];
  }
  // Accents alone are no reason to refuse: each of these letters has its own Latin-1 byte, so
  // nothing is lost.
  const CliResult fits = RunCli({"set", "--strict", "--title", "Été", a});
  EXPECT_EQ(fits.status, 0) << fits.err;
  EXPECT_EQ(fits.err, "");
  EXPECT_EQ(ParseTag(Read(a)).title, "\xC9t\xE9");
}

TEST_F(SetTest, FailingFilesAreReportedAndTheOthersWritten) {
  const std::string missing = Folder() + "/missing.mp3";
  const std::string notes = Write("notes.txt", std::string(500, 'x'));
  const std::string folder = Folder() + "/dir.mp3";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  // The good file is passed last, behind three that fail for different reasons, so it is written
  // only if the run goes on after each failure.
  const std::string good = Copy(kUntagged, "good.mp3");

  const CliResult r = RunCli({"set", "--title", "T", missing, notes, folder, good});

  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, ErrorLine(missing, std::strerror(ENOENT)) +
                       ErrorLine(notes, "no MPEG audio frame found") +
                       ErrorLine(folder, "not a regular file"));
  EXPECT_EQ(Read(notes), std::string(500, 'x')) << "no tag goes into a file without audio";
  EXPECT_EQ(ParseTag(Read(good)).title, "T");
  // A failed set must not have created the file it could not open.
  EXPECT_FALSE(testsupport::FileExists(missing));
}

// The record keeps the whole path: a cut one would name another file.
TEST_F(SetTest, LongPathNeverReachesTheFileItsCutFormNames) {
  // Long parts make the path exceed 255 characters while each name stays within the usual limit of
  // 255 bytes.
  const std::string deep = Folder() + "/" + std::string(200, 'd');
  ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
  const std::string path = deep + "/" + std::string(100, 'f') + ".mp3";
  testsupport::WriteFile(path, testsupport::Fixture(kUntagged));
  // The cut falls inside the row of "f": with a folder path of 20 characters, 222 come before the
  // file name, which leaves 33 of the 100. A real audio file is put there, so a write to the wrong
  // path would succeed and show up below.
  const std::string cut = path.substr(0, 255);
  testsupport::WriteFile(cut, testsupport::Fixture(kUntagged));

  const CliResult r = RunCli({"set", "--title", "T", path});

  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Read(cut), testsupport::Fixture(kUntagged));
  EXPECT_EQ(ParseTag(Read(path)).title, "T");
}

}  // namespace
}  // namespace clitest
