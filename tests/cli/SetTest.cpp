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
    bool hasTag = false;
    ParseTag(bytes, &hasTag);
    return hasTag ? bytes.substr(0, bytes.size() - 128) : bytes;
  }
  static std::string TagOf(const std::string& bytes) { return bytes.substr(bytes.size() - 128); }
};

TEST_F(SetTest, ChangesOnlyTheNamedFieldsOfATag) {
  const std::string path = Copy(kTagged, "a.mp3");
  const std::string before = Read(path);

  const CliResult r = RunCli({"set", "--title", "Nouveau Titre", "--year", "1987", path});

  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string after = Read(path);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(Audio(after), Audio(before));
  const Tag tag = ParseTag(after);
  EXPECT_EQ(tag.title, "Nouveau Titre");
  EXPECT_EQ(tag.year, "1987");
  EXPECT_EQ(tag.artist, "Fixture Artist");
  EXPECT_EQ(tag.album, "Fixture Album");
  EXPECT_EQ(tag.comment.substr(0, tag.comment.find('\0')), "Comment with track number");
  EXPECT_EQ(tag.track, 7);
  EXPECT_EQ(tag.genre, 17);
}

TEST_F(SetTest, FileWithoutTagStartsFromAnEmptyTag) {
  const std::string path = Copy(kUntagged, "Someone - Something.mp3");
  const std::string before = Read(path);

  const CliResult r = RunCli({"set", "--artist", "Solo", path});

  EXPECT_EQ(r.status, 0) << r.err;
  const std::string after = Read(path);
  ASSERT_EQ(after.size(), before.size() + 128);
  EXPECT_EQ(after.substr(0, before.size()), before);
  std::string expected(128, '\0');
  expected.replace(0, 3, "TAG");
  expected.replace(33, 4, "Solo");
  expected[127] = static_cast<char>(255);
  EXPECT_EQ(TagOf(after), expected) << "no file name, no [notag], no blank year";
}

TEST_F(SetTest, EmptyValueErasesAField) {
  const std::string path = Copy(kTagged, "a.mp3");
  const CliResult r = RunCli({"set", "--album", "", path});
  EXPECT_EQ(r.status, 0) << r.err;
  const Tag tag = ParseTag(Read(path));
  EXPECT_EQ(tag.album, "");
  EXPECT_EQ(tag.title, "Fixture Title");
}

TEST_F(SetTest, GenreByNameOrCode) {
  const struct {
    const char* argument;
    int code;
  } cases[] = {{"Jazz", 8}, {"Dance Hall", 125}, {"Other", 12}, {"R&B", 14},
               {"0", 0},    {"200", 200},        {"255", 255}};
  for (const auto& c : cases) {
    const std::string path = Copy(kTagged, "g.mp3");
    const CliResult r = RunCli({"set", "--genre", c.argument, path});
    EXPECT_EQ(r.status, 0) << c.argument << ": " << r.err;
    EXPECT_EQ(ParseTag(Read(path)).genre, c.code) << c.argument;
  }
}

// Arguments refused before any file is touched: exit status 2.
TEST_F(SetTest, BadArgumentsTouchNothing) {
  const std::vector<std::vector<std::string>> cases{
      {"--genre", "jazz"},  {"--genre", "Jaz"},
      {"--genre", " Jazz"}, {"--genre", "256"},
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
  EXPECT_EQ(b.genre, 255);
}

TEST_F(SetTest, TextsGoIntoTheTagAsLatin1AndAreCut) {
  const std::string path = Copy(kTagged, "a.mp3");
  const std::string longTitle = "0123456789abcdefghijklmnopqrstuvwxyz";
  const CliResult r =
      RunCli({"set", "--artist", "\u00c9dith Piaf", "--title", longTitle, "--year", "19999", path});
  EXPECT_EQ(r.status, 0) << r.err;
  const Tag tag = ParseTag(Read(path));
  EXPECT_EQ(tag.artist,
            "\xC9"
            "dith Piaf");
  EXPECT_EQ(tag.title, longTitle.substr(0, 30));
  EXPECT_EQ(tag.year, "1999");
}

TEST_F(SetTest, ValueALatin1TagCannotHoldIsOneUsageError) {
  const std::string a = Copy(kTagged, "a.mp3");
  const std::string b = Copy(kUntagged, "b.mp3");
  const std::string beforeA = Read(a);
  const std::string beforeB = Read(b);

  const CliResult r = RunCli({"set", "--album", "Tokyo", "--title", "5 \u20ac", a, b});

  EXPECT_EQ(r.status, 2);
  const std::vector<std::string> lines = Lines(r.err);
  ASSERT_EQ(lines.size(), 1u) << r.err;
  EXPECT_EQ(lines[0].rfind("merlivaid3-cli: set: the title holds ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("\"\u20ac\""), std::string::npos) << lines[0];
  EXPECT_EQ(Read(a), beforeA);
  EXPECT_EQ(Read(b), beforeB);

  const CliResult notUtf8 = RunCli({"set", "--comment", "caf\xE9", a});
  EXPECT_EQ(notUtf8.status, 2);
  EXPECT_EQ(Lines(notUtf8.err).size(), 1u) << notUtf8.err;
  EXPECT_NE(notUtf8.err.find("0xE9"), std::string::npos) << notUtf8.err;
  EXPECT_EQ(Read(a), beforeA);
}

TEST_F(SetTest, FailingFilesAreReportedAndTheOthersWritten) {
  const std::string missing = Folder() + "/missing.mp3";
  const std::string notes = Write("notes.txt", std::string(500, 'x'));
  const std::string folder = Folder() + "/dir.mp3";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  const std::string good = Copy(kUntagged, "good.mp3");

  const CliResult r = RunCli({"set", "--title", "T", missing, notes, folder, good});

  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, ErrorLine(missing, std::strerror(ENOENT)) +
                       ErrorLine(notes, "no MPEG audio frame found") +
                       ErrorLine(folder, "not a regular file"));
  EXPECT_EQ(Read(notes), std::string(500, 'x')) << "no tag goes into a file without audio";
  EXPECT_EQ(ParseTag(Read(good)).title, "T");
  EXPECT_FALSE(testsupport::FileExists(missing));
}

// The record holds at most 255 bytes of a path: a cut path would name another file.
TEST_F(SetTest, LongPathNeverReachesTheFileItsCutFormNames) {
  const std::string deep = Folder() + "/" + std::string(200, 'd');
  ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
  const std::string path = deep + "/" + std::string(100, 'f') + ".mp3";
  testsupport::WriteFile(path, testsupport::Fixture(kUntagged));
  const std::string cut = path.substr(0, 255);
  testsupport::WriteFile(cut, testsupport::Fixture(kUntagged));

  const CliResult r = RunCli({"set", "--title", "T", path});

  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, ErrorLine(path, "path longer than 255 bytes"));
  EXPECT_EQ(Read(cut), testsupport::Fixture(kUntagged));
  EXPECT_EQ(Read(path), testsupport::Fixture(kUntagged));
}

}  // namespace
}  // namespace clitest
