/*
 * Checks that the order command rewrites a folder's directory entries into play order, refuses
 * folders it cannot handle, and loses nothing when it is killed. Files are first written in a
 * different order, the command runs on the mounted volume, and the entries are read from the image
 * after unmounting. Names and contents, by contrast, are checked while the volume is still
 * mounted. The tests skip the FUSE part where no volume can be mounted.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "CliRunner.h"
#include "FuseVolume.h"
#include "MpegBytes.h"
#include "ScratchFiles.h"
#include "StickFiles.h"
#include "TagBytes.h"

namespace sticktest {
namespace {

// Few enough that a folder's entries fit its first cluster: fusefat can give a folder that grows
// past it a cluster another file or folder uses (fsck.fat then finds them damaged), whoever
// writes to it.
constexpr int kFiles = 12;

// The leading zero makes sorting by name agree with the track number, as in "02" before "10"; this
// holds up to 99.
std::string Name(int i) {
  return (i < 10 ? "0" : "") + std::to_string(i) + " - Track.mp3";
}

std::vector<std::string> PlayOrder() {
  std::vector<std::string> names;
  for (int i = 1; i <= kFiles; ++i) names.push_back(Name(i));
  return names;
}

// The folder filled last track first, each file holding its own name.
void FillReversed(const std::string& folder) {
  ::mkdir(folder.c_str(), 0755);
  // With its own name as content, a file that ends up under another name or with other bytes shows
  // when it is read back.
  for (int i = kFiles; i >= 1; --i) testsupport::WriteFile(folder + "/" + Name(i), Name(i));
}

class OrderTest : public ::testing::Test {
 protected:
  // One state folder serves all commands of a test, so a later command can find what an earlier
  // one left there. The kill test depends on this.
  OrderTest() { setenv("XDG_STATE_HOME", state_.Path().c_str(), 1); }
  ~OrderTest() override { unsetenv("XDG_STATE_HOME"); }

  testsupport::TempDir state_;
};

TEST_F(OrderTest, AReverseFilledFolderComesOutInPlayOrderUnderFatsort) {
  FuseVolume volume(Format::kFat16);
  if (!volume.Mounted()) GTEST_SKIP() << "FUSE is not available: " << volume.Why();
  const std::string folder = volume.Root() + "/Album";
  FillReversed(folder);
  const clitest::CliResult result = clitest::RunCli({"order", folder});
  ASSERT_EQ(result.status, 0) << result.err;

  ASSERT_TRUE(volume.Unmount());
  const auto order = volume.EntryOrder();
  EXPECT_EQ(order.at("/Album/"), PlayOrder());
  // The root must hold the album alone, so a working folder left behind fails here.
  EXPECT_EQ(order.at("/"), std::vector<std::string>{"Album"});
}

TEST_F(OrderTest, ByATemplateFollowsItsValues) {
  FuseVolume volume(Format::kFat16);
  if (!volume.Mounted()) GTEST_SKIP() << "FUSE is not available: " << volume.Why();
  const std::string folder = volume.Root() + "/Album";
  ::mkdir(folder.c_str(), 0755);
  const std::string audio = testsupport::Fixture("l3-mpeg1-cbr128-js.mp3");
  std::vector<std::string> byTrack;
  // Tracks that run against the names, written in neither order.
  for (const int i : {3, 1, 4, 2, 5}) {
    testsupport::WriteFile(
        folder + "/" + Name(i),
        audio + testsupport::TagBytes("t", "a", "", "", "", static_cast<std::uint8_t>(6 - i)));
  }
  for (int i = 5; i >= 1; --i) byTrack.push_back(Name(i));
  const clitest::CliResult result = clitest::RunCli({"order", "--by", "%TR,R,3,0%", folder});
  ASSERT_EQ(result.status, 0) << result.err;
  ASSERT_TRUE(volume.Unmount());
  EXPECT_EQ(volume.EntryOrder().at("/Album/"), byTrack);
}

TEST_F(OrderTest, RefusesVolumesThatDoNotKeepEntryOrderAndFoldersOfFolders) {
  // This part needs no mounted volume and runs before the skip. It expects the scratch folder to
  // be on a file system other than FAT or exFAT.
  testsupport::TempDir plain;
  const clitest::CliResult result = clitest::RunCli({"order", plain.Path()});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("only FAT and exFAT keep it"), std::string::npos) << result.err;

  FuseVolume volume(Format::kFat16);
  if (!volume.Mounted()) GTEST_SKIP() << "FUSE is not available: " << volume.Why();
  const std::string artist = volume.Root() + "/Artist";
  FillReversed(artist);
  FillReversed(artist + "/Album");
  const clitest::CliResult nested = clitest::RunCli({"order", artist});
  EXPECT_EQ(nested.status, 1);
  EXPECT_NE(nested.err.find("holds folders"), std::string::npos) << nested.err;
  // A refusal must not have moved anything: the outer folder still holds its 12 files and "Album",
  // 13 names in all, and the inner one its 12.
  EXPECT_EQ(NamesIn(artist).size(), static_cast<std::size_t>(kFiles + 1));
  EXPECT_EQ(NamesIn(artist + "/Album").size(), static_cast<std::size_t>(kFiles));
  const clitest::CliResult root = clitest::RunCli({"order", volume.Root()});
  EXPECT_NE(root.err.find("root of its volume"), std::string::npos) << root.err;
}

// Killed anywhere, the next command (whatever it is) finishes the move: every file once,
// under its name, with its bytes, and no folder left on the way.
TEST_F(OrderTest, AKillAnywhereIsFinishedByTheNextCommand) {
  FuseVolume volume(Format::kFat16);
  if (!volume.Mounted()) GTEST_SKIP() << "FUSE is not available: " << volume.Why();
  // The fixed seed repeats the same delays, 150 to 350 ms, on each run of a build. How far the
  // command has come by then still depends on the machine, so the checks below accept any moment.
  std::mt19937 random(20261217);
  std::uniform_int_distribution<int> delayUs(150000, 350000);
  for (int round = 0; round < 12; ++round) {
    // Each round has a folder of its own, so what one kill leaves behind is not ordered again by
    // the next round.
    const std::string folder = volume.Root() + "/Album" + std::to_string(round);
    FillReversed(folder);
    const pid_t pid = clitest::StartCli({"order", folder});
    ::usleep(static_cast<useconds_t>(delayUs(random)));
    ::kill(pid, SIGKILL);
    // The killed process has to be collected before the next command starts, or the two could work
    // on the volume together.
    clitest::WaitCli(pid);

    // This command is given no folder, so the unfinished move has to be found without a hint from
    // its arguments.
    const clitest::CliResult next = clitest::RunCli({"genres"});
    if (std::getenv("STICK_TEST_VERBOSE") != nullptr) std::cerr << next.err;
    ASSERT_EQ(next.status, 0) << next.err;
    std::vector<std::string> expected = PlayOrder();
    std::sort(expected.begin(), expected.end());
    // Comparing whole lists catches a lost file, a doubled one and a leftover alike. It stops the
    // test, because later rounds would build on a damaged volume.
    ASSERT_EQ(NamesIn(folder), expected) << "round " << round << ": " << next.err;
    for (const std::string& name : expected) {
      EXPECT_EQ(testsupport::ReadFile(folder + "/" + name), name);
    }
    // The folder itself was checked above; this looks beside it, in the root, for a working folder
    // that was not cleared away.
    for (const std::string& name : NamesIn(volume.Root())) {
      EXPECT_EQ(name.find(".merliva-order-"), std::string::npos) << name;
    }
  }
  ASSERT_TRUE(volume.Unmount());
  const auto order = volume.EntryOrder();
  for (int round = 0; round < 12; ++round) {
    // The entries of all rounds are read together at the end, since the volume has to be unmounted
    // first and is not mounted again.
    const auto& entries = order.at("/Album" + std::to_string(round) + "/");
    // Finished or never started: in play order, or as it was filled.
    std::vector<std::string> reversed = PlayOrder();
    std::reverse(reversed.begin(), reversed.end());
    // A partly ordered folder matches neither list and fails, even when all its files are there.
    EXPECT_TRUE(entries == PlayOrder() || entries == reversed) << "round " << round;
  }
}

}  // namespace
}  // namespace sticktest
