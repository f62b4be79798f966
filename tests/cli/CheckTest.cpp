/*
 * Runs the command line program's check command on copies of fixtures and compares exit status,
 * stdout and stderr. Problems found in a file go to stdout with status 1, while a file that holds
 * no audio at all also gives 1 but is reported on stderr. Sound files leave both streams empty and
 * give 0.
 */
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CliTest.h"

namespace clitest {
namespace {

class CheckTest : public CliTest {};

TEST_F(CheckTest, SoundFilesPrintNothingAndExitZero) {
  const std::string tagged = Copy(kTagged, "t.mp3");
  const std::string tags = Copy("stream-sound-tags.mp3", "tags.mp3");
  const CliResult r = RunCli({"check", tagged, tags});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");

  // The sound tags are listed on demand, and still do not change the status.
  const CliResult verbose = RunCli({"check", "--verbose", tags});
  EXPECT_EQ(verbose.status, 0);
  // The tags lie back to back, so each offset is the one before plus its length: 10031 + 83 =
  // 10114, + 49 = 10163, + 227 = 10390.
  EXPECT_EQ(verbose.out, tags + ": APEv2 tag at 10031 (83 bytes)\n" + tags +
                             ": Lyrics3v2 tag at 10114 (49 bytes)\n" + tags +
                             ": TAG+ tag at 10163 (227 bytes)\n" + tags +
                             ": ID3v1 tag at 10390 (128 bytes)\n");
}

TEST_F(CheckTest, OneLinePerProblemAndExitOne) {
  const std::string sound = Copy(kTagged, "t.mp3");
  const std::string junk = Copy("stream-junk.mp3", "junk.mp3");
  const std::string two = Copy("stream-two-id3v1.mp3", "two.mp3");
  const CliResult r = RunCli({"check", sound, junk, two});
  EXPECT_EQ(r.status, 1);
  // Problems come in argument order, then by offset within a file; the sound file adds no line,
  // yet one bad file is enough for status 1.
  EXPECT_EQ(r.out, junk + ": 700 bytes before the first frame at 0\n" + junk +
                       ": 600 bytes that are not audio between frames at 22669\n" + junk +
                       ": 300 bytes that are not audio after the last frame at 59153\n" + two +
                       ": second ID3v1 tag at 10031\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(CheckTest, JsonGivesEveryFileAndBothCounts) {
  const std::string cut = Copy("stream-vbr-xing-cut.mp3", "cut.mp3");
  const std::string sound = Copy(kUntagged, "u.mp3");
  const CliResult r = RunCli({"check", "--json", cut, sound});
  EXPECT_EQ(r.status, 1);
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 2u) << r.out;
  // Each line is a JSON document of its own, so the output is parsed line by line and not as one
  // array.
  const auto first = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(first["FileName"], cut);
  EXPECT_EQ(first["Sound"], false);
  // Must stop the test on a mismatch: indexing a const JSON array past its end is undefined.
  ASSERT_EQ(first["Problems"].size(), 3u);
  // Compared as parsed values, so key order and spacing do not matter.
  EXPECT_EQ(first["Problems"][0], nlohmann::json::parse(
                                      R"({"Kind":"FrameCountDisagrees","Offset":44,"Length":0,
                                          "Header":155,"Stream":104})"));
  EXPECT_EQ(first["Problems"][2]["Kind"], "LastFrameCut");
  const auto second = nlohmann::json::parse(lines[1]);
  EXPECT_EQ(second["Sound"], true);
  EXPECT_TRUE(second["Problems"].empty());
}

TEST_F(CheckTest, AFileWithoutAudioIsAFailureOnStderr) {
  // A frame header starts with a 0xFF byte, so a run of 'x' can hold none, whatever the file's
  // extension says.
  const std::string text = Write("notes.mp3", std::string(2000, 'x'));
  const CliResult r = RunCli({"check", text});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find(text), std::string::npos) << r.err;
}

}  // namespace
}  // namespace clitest
