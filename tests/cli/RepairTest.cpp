#include <signal.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "CliTest.h"

// repair removes what check finds that is not audio, through the journal: the damaged files come
// out sound, the tags that belong stay as they are, and undo or a kill leaves no byte changed.
namespace clitest {
namespace {

class RepairTest : public CliTest {
 protected:
  // Bytes no frame search takes for audio.
  static std::string Junk(std::size_t count) {
    std::string junk;
    while (junk.size() < count) junk += "junk";
    return junk.substr(0, count);
  }
};

TEST_F(RepairTest, DamagedFilesComeOutSoundAndUndoPutsBackEveryByte) {
  struct Case {
    const char* fixture;
    std::size_t removed;  // bytes the repair takes out
  };
  const Case cases[] = {
      {"stream-cut-last.mp3", 200},      // a last frame cut short
      {"stream-junk.mp3", 1600},         // before, between and after the frames
      {"stream-two-id3v1.mp3", 128},     // an older ID3v1 tag
      {"stream-vbr-xing-cut.mp3", 215},  // a cut file: its Xing counts rewritten too
  };
  std::vector<std::string> files;
  for (const Case& c : cases) files.push_back(Copy(c.fixture, c.fixture));
  std::vector<std::string> args{"check"};
  args.insert(args.end(), files.begin(), files.end());
  ASSERT_EQ(RunCli(args).status, 1);

  args[0] = "repair";
  const CliResult repaired = RunCli(args);
  EXPECT_EQ(repaired.status, 0) << repaired.err;
  EXPECT_EQ(repaired.out, "");
  EXPECT_EQ(repaired.err, "");
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(cases[i].fixture);
    EXPECT_EQ(Read(files[i]).size(),
              testsupport::Fixture(cases[i].fixture).size() - cases[i].removed);
  }
  args[0] = "check";
  const CliResult checked = RunCli(args);
  EXPECT_EQ(checked.status, 0);
  EXPECT_EQ(checked.out, "");

  const CliResult undone = RunCli({"undo"});
  EXPECT_EQ(undone.status, 0) << undone.err;
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(Read(files[i]), testsupport::Fixture(cases[i].fixture)) << cases[i].fixture;
  }
}

// The Xing header's counts are the stream's after the repair, and LAME's CRC over them holds.
TEST_F(RepairTest, RewrittenCountsAreTheStreamsAndKeepLamesCrc) {
  const std::string cut = Copy("stream-vbr-xing-cut.mp3", "cut.mp3");
  ASSERT_EQ(RunCli({"repair", cut}).status, 0);
  const std::string bytes = Read(cut);
  EXPECT_EQ(bytes.substr(44, 8), testsupport::BigEndian32(104) + testsupport::BigEndian32(23642));
  std::uint16_t crc = 0;
  for (std::size_t i = 0; i < 190; ++i) {
    crc ^= static_cast<std::uint8_t>(bytes[i]);
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[190]), crc >> 8);
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[191]), crc & 0xFF);
  // The rest of the header frame is as it was.
  const std::string old = testsupport::Fixture("stream-vbr-xing-cut.mp3");
  EXPECT_EQ(bytes.substr(0, 44), old.substr(0, 44));
  EXPECT_EQ(bytes.substr(52, 138), old.substr(52, 138));
}

// A leading ID3v2 tag, APEv2, Lyrics3v2, TAG+, the ID3v1 tag and an ID3v2 tag with its footer at
// the end stay byte for byte where the junk around them goes.
TEST_F(RepairTest, TheTagsThatBelongSurviveUnchanged) {
  const std::string id3v2 =
      std::string("ID3\x03\x00\x00\x00\x00\x00\x0A", 10) + std::string(10, '\0');
  const std::string tags = testsupport::Fixture("stream-sound-tags.mp3");
  const std::string atEnd = testsupport::Fixture("stream-id3v2-at-end.mp3");
  constexpr std::size_t kAudioEnd = 10031;  // both fixtures' frames end there
  const std::string first = Write("tags.mp3", id3v2 + Junk(300) + tags.substr(0, kAudioEnd) +
                                                  Junk(400) + tags.substr(kAudioEnd));
  const std::string second =
      Write("end.mp3", atEnd.substr(0, kAudioEnd) + Junk(200) + atEnd.substr(kAudioEnd));
  ASSERT_EQ(Lines(RunCli({"check", first, second}).out).size(), 3u);

  const CliResult r = RunCli({"repair", first, second});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Read(first), id3v2 + tags);
  EXPECT_EQ(Read(second), atEnd);
  EXPECT_EQ(RunCli({"check", first, second}).out, "");
}

// Frames that junk right after them kept from being confirmed come before the first frame the
// check finds: they are audio, and stay; only the junk around them goes.
TEST_F(RepairTest, FramesBeforeTheFirstConfirmedOneAreKept) {
  const std::string frames = testsupport::MpegStream(testsupport::kMpeg1Layer3, 10);
  const auto two =
      static_cast<std::size_t>(2 * testsupport::FrameLength(testsupport::kMpeg1Layer3));
  const std::string path =
      Write("early.mp3", Junk(200) + frames.substr(0, two) + Junk(300) + frames.substr(two));
  const CliResult plan = RunCli({"repair", "--dry-run", path});
  EXPECT_EQ(plan.out, path + ": remove 200 bytes before the first frame at 0\n" + path +
                          ": remove 300 bytes that are not audio between frames at 1034\n");
  ASSERT_EQ(RunCli({"repair", path}).status, 0);
  EXPECT_EQ(Read(path), frames);
  EXPECT_EQ(RunCli({"check", path}).out, "");
}

TEST_F(RepairTest, DryRunPrintsThePlanAndChangesNothing) {
  const std::string junk = Copy("stream-junk.mp3", "junk.mp3");
  const std::string cut = Copy("stream-vbr-xing-cut.mp3", "cut.mp3");
  const CliResult r = RunCli({"repair", "--dry-run", junk, cut});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, junk + ": remove 700 bytes before the first frame at 0\n" + junk +
                       ": remove 600 bytes that are not audio between frames at 22669\n" + junk +
                       ": remove 300 bytes that are not audio after the last frame at 59153\n" +
                       cut + ": remove 215 bytes of the last frame, cut short, at 23642\n" + cut +
                       ": write 104 as the Xing header's frame count at 44 (was 155)\n" + cut +
                       ": write 23642 as the Xing header's byte count at 48 (was 39762)\n");
  EXPECT_EQ(Read(junk), testsupport::Fixture("stream-junk.mp3"));
  EXPECT_EQ(Read(cut), testsupport::Fixture("stream-vbr-xing-cut.mp3"));
  EXPECT_EQ(RunCli({"history"}).out, "");
}

// A CRC that fails cannot be mended by removing bytes: the file is left and the run fails.
TEST_F(RepairTest, AFailingCrcIsLeftAndSaid) {
  const std::string crc = Copy("stream-crc-bad.mp3", "crc.mp3");
  const std::string sound = Copy(kTagged, "sound.mp3");
  const CliResult r = RunCli({"repair", crc, sound});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, ErrorLine(crc, "CRC fails in the frame at 1440: not repaired"));
  EXPECT_EQ(Read(crc), testsupport::Fixture("stream-crc-bad.mp3"));
  EXPECT_EQ(Read(sound), testsupport::Fixture(kTagged));
}

// Killed at any moment: the next command puts every file back, or the repair was finished.
TEST_F(RepairTest, AfterAKillEveryFileIsAsBeforeOrRepaired) {
  constexpr int kFiles = 16;
  const std::string before = testsupport::Fixture("stream-junk.mp3");
  std::vector<std::string> args{"repair"};
  for (int i = 0; i < kFiles; ++i) args.push_back(Write("f" + std::to_string(i), before));
  testsupport::TempDir reference;
  const std::string copy = reference.File("r.mp3");
  testsupport::WriteFile(copy, before);
  ASSERT_EQ(RunCli({"repair", copy}).status, 0);
  const std::string after = testsupport::ReadFile(copy);

  std::mt19937 random(24);
  int killedMidway = 0;
  for (int round = 0; round < 20; ++round) {
    const pid_t pid = StartCli(args);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 100000));
    kill(pid, SIGKILL);
    killedMidway += WaitCli(pid) == -1;
    ASSERT_EQ(RunCli({"check", copy}).status, 0);  // recovers first
    for (int i = 0; i < kFiles; ++i) {
      const std::string bytes = Read(args[1 + static_cast<std::size_t>(i)]);
      ASSERT_TRUE(bytes == before || bytes == after) << "round " << round << ", file " << i;
      if (bytes != before) Write("f" + std::to_string(i), before);
    }
  }
  EXPECT_GT(killedMidway, 0);
}

}  // namespace
}  // namespace clitest
