/*
 * Runs the copy command against a folder made inside the test's own folder and checks exit status,
 * printed lines, the names that appear in the target and the bytes or tags of the copies. Tagged
 * builds each source with a chosen title, so a test knows which name a pattern must give. The
 * target exists before a test body starts, and StickNames shows what reached it.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "CliTest.h"

namespace clitest {
namespace {

class CopyTest : public CliTest {
 protected:
  CopyTest() { ::mkdir(Stick().c_str(), 0755); }
  std::string Stick() const { return Folder() + "/stick"; }
  std::vector<std::string> StickNames() const {
    std::vector<std::string> names;
    DIR* dir = ::opendir(Stick().c_str());
    // A folder that cannot be opened ends the loop at once and gives an empty list.
    while (const dirent* entry = dir ? ::readdir(dir) : nullptr) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    if (dir) ::closedir(dir);
    // readdir promises no order, so the names are sorted to be compared with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Tagged(const std::string& name, const std::string& title) {
    // The tag goes behind the audio, since an ID3v1 tag is the last 128 bytes of a file.
    return Write(name, testsupport::Fixture(kUntagged) + testsupport::TagBytes(title, "Artist"));
  }
};

TEST_F(CopyTest, DryRunPrintsThePlanAndTheSpaceAndCopiesNothing) {
  const std::string a = Tagged("a.mp3", "A");
  const std::string b = Tagged("b.mp3", "B");
  // b is given before a, so the expected lines prove that the plan keeps the order of the
  // arguments and does not sort by name.
  const CliResult result = RunCli({"copy", "--to", Stick(), "--dry-run", b, a});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 3u) << result.out;
  EXPECT_EQ(lines[0], b + " \u2192 " + Stick() + "/b.mp3");
  EXPECT_EQ(lines[1], a + " \u2192 " + Stick() + "/a.mp3");
  EXPECT_EQ(lines[2].rfind("space: ", 0), 0u) << lines[2];
  EXPECT_NE(lines[2].find(" bytes needed, "), std::string::npos) << lines[2];
  EXPECT_TRUE(StickNames().empty());
}

TEST_F(CopyTest, ACollisionIsReportedAndNeverOverwritten) {
  const std::string a = Tagged("a.mp3", "A");
  const std::string b = Tagged("b.mp3", "B");
  testsupport::WriteFile(Stick() + "/a.mp3", "already here");
  // One file fails and the other must still be copied: the status is 1, yet b.mp3 arrives.
  const CliResult result = RunCli({"copy", "--to", Stick(), a, b});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, ErrorLine(a, "\"" + Stick() + "/a.mp3\" already exists; not copied"));
  EXPECT_EQ(Read(Stick() + "/a.mp3"), "already here");
  EXPECT_EQ(Read(Stick() + "/b.mp3"), Read(b));
}

TEST_F(CopyTest, NumbersFollowTheOrderGivenAndNameTheCopies) {
  // The names run backwards, z to x, so numbering by name would give First the 3 that Third must
  // get.
  const std::string first = Tagged("z.mp3", "First");
  const std::string second = Tagged("y.mp3", "Second");
  const std::string third = Tagged("x.mp3", "Third");
  const std::string before = Read(first);
  const CliResult result = RunCli(
      {"copy", "--to", Stick(), "--number", "--pattern", "%TR,R,2,0% - %T%", first, second, third});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(StickNames(),
            (std::vector<std::string>{"01 - First.mp3", "02 - Second.mp3", "03 - Third.mp3"}));
  // The number goes into the tag of the copy as well as into its name, while the source keeps its
  // bytes.
  EXPECT_EQ(testsupport::ParseTag(Read(Stick() + "/03 - Third.mp3")).track, 3);
  EXPECT_EQ(Read(first), before);
  // The sources were never written, so the journal has nothing to undo.
  EXPECT_EQ(RunCli({"history"}).out, "");
}

TEST_F(CopyTest, NamesThatOnlyTheNumbersTellApartAreNumberedAlike) {
  const std::vector<std::string> files{Tagged("c.mp3", "Same"), Tagged("b.mp3", "Same"),
                                       Tagged("a.mp3", "Same")};
  // Without the number all three would be called Same.mp3; the names must be compared for
  // collisions with 01, 02 and 03 already in them.
  const CliResult result = RunCli({"copy", "--to", Stick(), "--number", "--pattern",
                                   "%TR,R,2,0% - %T%", files[0], files[1], files[2]});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(StickNames(),
            (std::vector<std::string>{"01 - Same.mp3", "02 - Same.mp3", "03 - Same.mp3"}));
  EXPECT_EQ(testsupport::ParseTag(Read(Stick() + "/02 - Same.mp3")).track, 2);
}

TEST_F(CopyTest, TheNextCommandRemovesWhatAKilledCopyLeft) {
  // What a copy killed while writing leaves: its list of temporary copies and its lock file.
  ASSERT_EQ(RunCli({"copy", "--to", Stick(), Tagged("a.mp3", "A")}).status, 0);
  const std::string half = Stick() + "/.merliva-copy-1-2-3";
  testsupport::WriteFile(half, "half a copy");
  testsupport::WriteFile(StateFolder() + "/command-1-1.lock", "");
  // The entry is a prefix: it stops before the final 3 of the unfinished copy's name, and the
  // cleanup must still find that file. The closing NUL is added as a one-character string because
  // "\0" in a literal would end it and add nothing.
  testsupport::WriteFile(StateFolder() + "/command-1-1.copies",
                         Stick() + "/.merliva-copy-1-2-" + std::string(1, '\0'));

  // genres is given no files and has nothing to do with copying, so the cleanup has to run for it
  // too, and it must leave the finished a.mp3 alone.
  const CliResult next = RunCli({"genres"});
  EXPECT_EQ(next.status, 0);
  EXPECT_EQ(next.err, ErrorLine(half,
                                "removed, a copy the interrupted copy command left "
                                "unfinished"));
  EXPECT_EQ(StickNames(), std::vector<std::string>{"a.mp3"});
}

TEST_F(CopyTest, UsageErrors) {
  const std::string a = Tagged("a.mp3", "A");
  // Status 2 marks a command refused as a whole, here for a target that does not exist, a pattern
  // with an unclosed item and a missing file list; a failure of single files gives 1.
  EXPECT_EQ(RunCli({"copy", "--to", Folder() + "/missing", a}).status, 2);
  EXPECT_EQ(RunCli({"copy", "--to", Stick(), "--folders", "%A", a}).status, 2);
  EXPECT_EQ(RunCli({"copy", "--to", Stick()}).status, 2);
  EXPECT_TRUE(StickNames().empty());
}

}  // namespace
}  // namespace clitest
