/*
 * Checks that rename builds "Artist - Title" from a file's tag, takes the extension from the kind
 * of stream, and refuses a move that would replace a file or leave the folder. Tests place files
 * in the folder, run the command, then look at names and bytes, because a rename must keep the
 * contents. Where a dry run is tested beside the real run it comes first, while the files still
 * have their old names. Any file left unrenamed makes the status 1.
 */
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "CliTest.h"

namespace clitest {
namespace {

using testsupport::Tag;
using testsupport::TagBytes;

class RenameTest : public CliTest {
 protected:
  // Names in the folder and below, sorted.
  std::vector<std::string> Listing() const {
    // Directory iteration has no fixed order, so two listings can be compared only once sorted.
    // Names start with "/" because just the folder's path is cut off. Contents are not covered:
    // tests that care read the files as well.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Folder())) {
      names.push_back(entry.path().string().substr(Folder().size()));
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // The texts are the raw bytes of the tag, so accented letters are passed as Latin-1, not UTF-8.
  static Tag TitleArtist(const std::string& title, const std::string& artist) {
    Tag tag;
    tag.title = title;
    tag.artist = artist;
    return tag;
  }
  // An untagged fixture with the given tag appended.
  std::string Tagged(const std::string& fixture, const std::string& name, const Tag& tag) {
    return Write(name, testsupport::Fixture(fixture) + TagBytes(tag));
  }
};

// The old extension does not count: "01.MP3" becomes ".mp3" and the layer II file "03.mp2" becomes
// ".mpa".
TEST_F(RenameTest, NamesFromTheTagWithTheExtensionOfTheStream) {
  const struct {
    const char* fixture;
    const char* oldName;
    const char* newName;
  } cases[] = {
      {kTagged, "01.MP3", "Fixture Artist - Fixture Title.mp3"},
      {kMpeg2Tagged, "02.mp3", "Lame VBR - Second Version.mp3"},
  };
  for (const auto& c : cases) {
    const std::string old = Copy(c.fixture, c.oldName);
    const CliResult r = RunCli({"rename", old});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(testsupport::FileExists(old));
    EXPECT_EQ(Read(Folder() + "/" + c.newName), testsupport::Fixture(c.fixture)) << c.newName;
  }

  const std::string layer2 = Tagged("l2-mpeg1-192.mp2", "03.mp2", TitleArtist("Titre", "Groupe"));
  // Read before the run, since the old path is gone afterwards.
  const std::string bytes = Read(layer2);
  EXPECT_EQ(RunCli({"rename", layer2}).status, 0);
  EXPECT_EQ(Read(Folder() + "/Groupe - Titre.mpa"), bytes);

  const std::string latin1 = Tagged(kUntagged, "04.mp3", TitleArtist("\xC9t\xE9", "Caf\xE9"));
  EXPECT_EQ(RunCli({"rename", latin1}).status, 0);
  EXPECT_TRUE(testsupport::FileExists(Folder() + "/Caf\u00e9 - \u00c9t\u00e9.mp3"));
}

TEST_F(RenameTest, DryRunPrintsAndChangesNothing) {
  const std::string a = Copy(kTagged, "a.mp3");
  const std::string b = Copy(kMpeg2Tagged, "b.mp3");
  const auto before = Listing();

  const CliResult r = RunCli({"rename", "--dry-run", a, b});

  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, a + " \u2192 " + Folder() + "/Fixture Artist - Fixture Title.mp3\n" + b +
                       " \u2192 " + Folder() + "/Lame VBR - Second Version.mp3\n");
  EXPECT_EQ(Listing(), before);
  EXPECT_EQ(Read(a), testsupport::Fixture(kTagged));
}

// The dry run foresees the clash and prints no plan line, while the real run reports a rename that
// failed. Only the start of that second message is compared, leaving the reason at its end open.
TEST_F(RenameTest, NeverReplacesAFile) {
  const std::string taken = Write("Fixture Artist - Fixture Title.mp3", "precious");
  const std::string a = Copy(kTagged, "a.mp3");

  const CliResult dry = RunCli({"rename", "--dry-run", a});
  EXPECT_EQ(dry.status, 1);
  EXPECT_EQ(dry.out, "");
  EXPECT_EQ(dry.err, ErrorLine(a, "\"" + taken + "\" would already exist; not renamed"));

  const CliResult r = RunCli({"rename", a});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("merlivaid3-cli: " + a + ": cannot rename to \"" + taken + "\": ", 0), 0u)
      << r.err;
  EXPECT_EQ(Read(taken), "precious");
  EXPECT_EQ(Read(a), testsupport::Fixture(kTagged));
}

// A name is shown with its control characters escaped wherever a message quotes it.
TEST_F(RenameTest, MessagesEscapeTheNamesTheyQuote) {
  // The escape character sits in the folder's name, so it is in both the path given and the target
  // quoted. Both runs are tried because they word their refusals differently; the byte must appear
  // as the four characters \x1b.
  std::filesystem::create_directory(Folder() + "/e\x1b[2J");
  Write("e\x1b[2J/Fixture Artist - Fixture Title.mp3", "precious");
  const std::string a = Copy(kTagged, "e\x1b[2J/a.mp3");
  for (const bool dryRun : {true, false}) {
    const CliResult r = RunCli(dryRun ? std::vector<std::string>{"rename", "--dry-run", a}
                                      : std::vector<std::string>{"rename", a});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("e\\x1b[2J/Fixture Artist"), std::string::npos) << r.err;
  }
}

TEST_F(RenameTest, SecondFileWithTheSameTagKeepsItsName) {
  const std::string a = Copy(kTagged, "a.mp3");
  const std::string b = Copy(kTagged, "b.mp3");
  const std::string target = Folder() + "/Fixture Artist - Fixture Title.mp3";

  // Nothing has moved yet, so the target is not on disk when b is looked at. It is still refused,
  // which needs the dry run to count the name already planned for a.
  const CliResult dry = RunCli({"rename", "--dry-run", a, b});
  EXPECT_EQ(dry.status, 1);
  EXPECT_EQ(dry.out, a + " \u2192 " + target + "\n");
  EXPECT_EQ(dry.err, ErrorLine(b, "\"" + target + "\" would already exist; not renamed"));

  const CliResult r = RunCli({"rename", a, b});
  // One refused file decides the status, even though a was renamed.
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(testsupport::FileExists(a));
  EXPECT_TRUE(testsupport::FileExists(b));
  EXPECT_TRUE(testsupport::FileExists(target));
  EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
}

TEST_F(RenameTest, NameThatWouldLeaveTheFolderIsRefused) {
  const std::string sub = Folder() + "/sub";
  ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
  // From "sub", "../../escape - t.mp3" would land beside the test's folder. The other tag points
  // down into "sub", which exists, so a missing folder cannot be what stops the move.
  const std::string up = Tagged(kUntagged, "sub/up.mp3", TitleArtist("t", "../../escape"));
  const std::string down = Tagged(kUntagged, "down.mp3", TitleArtist("t", "sub/x"));
  const auto before = Listing();

  for (const bool dryRun : {true, false}) {
    std::vector<std::string> args{"rename"};
    if (dryRun) args.push_back("--dry-run");
    args.insert(args.end(), {up, down});
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    const std::vector<std::string> lines = Lines(r.err);
    ASSERT_EQ(lines.size(), 2u) << r.err;
    EXPECT_NE(lines[0].find("would leave the folder"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("would leave the folder"), std::string::npos) << lines[1];
    EXPECT_EQ(Listing(), before);
  }
  // Listing sees only what is inside the folder, so the place above it is checked separately.
  EXPECT_FALSE(
      std::filesystem::exists(std::filesystem::path(Folder()).parent_path() / "escape - t.mp3"));
}

// The two refusals differ: the first file has audio but no tag, the second has no audio at all,
// and each gets its own message.
TEST_F(RenameTest, FileWithoutTagOrAudioKeepsItsName) {
  const std::string plain = Copy(kUntagged, "plain.mp3");
  const std::string notes = Write("notes.txt", std::string(400, 'n'));
  const auto before = Listing();

  const CliResult r = RunCli({"rename", plain, notes});

  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, ErrorLine(plain, "no tag to take the name from; not renamed") +
                       ErrorLine(notes, "no MPEG audio frame found"));
  EXPECT_EQ(Listing(), before);
}

}  // namespace
}  // namespace clitest
