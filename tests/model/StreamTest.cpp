/*
 * Runs the analysis and the stream check over fixture files and compares them with known
 * durations, problems and tag places. A duration case is judged both by the record's duration and
 * by its frame count. A check case goes through CheckStream once from the file and once from held
 * bytes, and then through both forms of WalkStream over the same range, so a difference between
 * reading from disk and from memory shows up. The PrintTo functions and name generators serve the
 * test output.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <ostream>
#include <utility>
#include <vector>

#include "ModelTestSupport.h"
#include "mpegmodel/MPEGAudio.h"
#include "mpegmodel/StreamCheck.h"
#include "mpegmodel/StreamWalk.h"

// Whole streams: real encoder output and damaged copies made byte by byte (tests/data,
// make-fixtures.sh). The true durations are what lame --decode and soxi -D give.
namespace mpeg {
namespace {

struct DurationCase {
  const char* file;
  double trueSeconds;
  std::int32_t bitRate;  // -1: variable
};

// GoogleTest finds this through the argument's namespace; without it a failure would print the raw
// bytes of the struct.
void PrintTo(const DurationCase& c, std::ostream* os) {
  *os << c.file;
}

// The build must define the macro as a string literal naming the data folder; the slash is added
// here.
std::string FixturePath(const std::string& name) {
  return std::string(MERLIVA_TEST_DATA) + "/" + name;
}

class TrueDuration : public ::testing::TestWithParam<DurationCase> {};

TEST_P(TrueDuration, IsWithinASecondOfTheDecodedAudio) {
  const DurationCase& c = GetParam();
  TMPEGAudio audio = modeltest::QuietRecord();
  // Assigning the name also runs the analysis, so the record can be asked straight afterwards.
  audio.AssignFileName(FixturePath(c.file));
  ASSERT_TRUE(audio.IsValid());
  EXPECT_NEAR(audio.Data().Duration, c.trueSeconds, 1.0);
  EXPECT_EQ(audio.Data().BitRate, c.bitRate);
  // The frames tell the same time: 1152 samples each at 44100 or 32000 Hz.
  const double perFrame = 1152.0 / audio.Data().SampleRate;
  // At 44100 Hz a frame lasts about 26 ms, so the one second of tolerance is about 38 frames.
  EXPECT_NEAR(audio.FrameCount() * perFrame, c.trueSeconds, 1.0);
  EXPECT_GT(audio.AverageBitRate(), 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Streams, TrueDuration,
    ::testing::Values(
        // Taken by its first frame's rate, 32 kbit/s, this one would last 10 s.
        DurationCase{"stream-vbr-quiet-start-noheader.mp3", 6.022290, -1},
        DurationCase{"stream-vbr-noheader.mp3", 4.036984, -1},
        DurationCase{"stream-vbr-vbri.mp3", 4.063107, -1},
        // Its Xing header still counts the frames of 6 s.
        DurationCase{"stream-vbr-xing-cut.mp3", 2.693878, -1},
        DurationCase{"stream-junk.mp3", 4.036984, -1},
        DurationCase{"stream-cut-last.mp3", 0.614943, 128},
        DurationCase{"stream-two-id3v1.mp3", 0.614943, 128},
        DurationCase{"stream-sound-tags.mp3", 0.614943, 128},
        DurationCase{"stream-id3v2-at-end.mp3", 0.614943, 128},
        DurationCase{"stream-crc-bad.mp3", 1.027469, 64},
        DurationCase{"l3-mpeg1-vbr-xing.mp3", 0.6, -1},
        DurationCase{"l3-mpeg1-cbr128-js.mp3", 0.6, 128}),
    [](const auto& info) {
      std::string name = info.param.file;
      // GoogleTest takes letters, digits and underscores in these names, so "stream-junk.mp3"
      // becomes "stream_junk_mp3". The cast is needed because isalnum is undefined for negative
      // char values.
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });
// clang-format on

TEST(TrueDuration, ShowsTheMeanRateOfAVariableStream) {
  TMPEGAudio audio = modeltest::QuietRecord();
  audio.AssignFileName(FixturePath("stream-vbr-noheader.mp3"));
  // 57853 bytes in 4.06 s of frames: 114 kbit/s.
  EXPECT_NEAR(audio.AverageBitRate(), 57853 * 8 / 4.06 / 1000, 2);
}

}  // namespace
}  // namespace mpeg

namespace mpeg {

// Stands outside the unnamed namespace because argument-dependent lookup for a type of mpeg does
// not look into unnamed namespaces nested there.
void PrintTo(const StreamProblem& p, std::ostream* os) {
  *os << ProblemKey(p.kind) << '@' << p.offset << '+' << p.length << ' ' << p.count << '/'
      << p.actual;
}
void PrintTo(const TagBlock& t, std::ostream* os) {
  *os << TagKindName(t.kind) << '@' << t.offset << '+' << t.length;
}

namespace {

using Kind = StreamProblem::Kind;

// Both lists are compared as whole vectors, so their order counts as well as their contents. In
// the sound-tags case each tag starts where the one before ends: 10031 + 83 = 10114, 10114 + 49 =
// 10163, 10163 + 227 = 10390.
struct CheckCase {
  const char* file;
  std::vector<StreamProblem> problems;
  std::vector<TagBlock> tags;
};

void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << c.file;
}

class Check : public ::testing::TestWithParam<CheckCase> {};

// The check reads the file itself, or walks the bytes the analysis read whole.
TEST_P(Check, FindsEachProblemAtItsPlace) {
  const CheckCase& c = GetParam();
  for (const std::int64_t hold : {std::int64_t{0}, kStreamReadWhole}) {
    SCOPED_TRACE(hold);
    TMPEGAudio audio = modeltest::QuietRecord();
    audio.KeepFileOpen = true;
    // Must be set before the name is assigned, since the analysis that decides what to hold runs
    // during that call.
    audio.HoldFileUpTo = hold;
    audio.AssignFileName(FixturePath(c.file));
    ASSERT_TRUE(audio.IsValid());
    // Proves that the two rounds really differ: nothing is held in the first and the whole file in
    // the second. Without this both could take the same path unnoticed.
    ASSERT_EQ(static_cast<std::int64_t>(audio.HeldBytes().size()), hold > 0 ? audio.FileSize() : 0);
    const StreamCheck check = CheckStream(audio);
    EXPECT_EQ(check.problems, c.problems);
    EXPECT_EQ(check.tags, c.tags);
  }
}

// A stream of moderate size is checked from memory, a larger one from the file: both walks
// must find the same frames, gaps, cut frame and CRC failures.
TEST_P(Check, WalksTheSameInMemoryAsFromTheFile) {
  const CheckCase& c = GetParam();
  TMPEGAudio audio = modeltest::QuietRecord();
  audio.AssignFileName(FixturePath(c.file));
  ASSERT_TRUE(audio.IsValid());
  const std::int64_t first = audio.FirstFramePos();
  const std::int64_t size = audio.FileSize();
  std::ifstream in(FixturePath(c.file), std::ios::binary);
  // The empty braces stand for the end-of-stream iterator, so the whole file is read.
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  // The walk in memory is told to go up to size, so the vector must hold that many bytes.
  ASSERT_EQ(static_cast<std::int64_t>(bytes.size()), size);
  int error = 0;
  const auto file = platform::Files().Open(FixturePath(c.file), false, error);
  ASSERT_TRUE(file);
  const StreamWalk fromFile = WalkStream(*file, first, size, true);
  // The pointer is moved to the first frame while first is passed as well, so that offsets come
  // out as places in the file and can be compared with those of the other walk.
  const StreamWalk inMemory = WalkStream(bytes.data() + first, first, size, true);
  // Turns the gaps into pairs, which compare and print as plain values.
  const auto gaps = [](const StreamWalk& w) {
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    for (const StreamWalk::Gap& g : w.gaps) out.emplace_back(g.offset, g.length);
    return out;
  };
  EXPECT_EQ(inMemory.frames, fromFile.frames);
  EXPECT_EQ(inMemory.samples, fromFile.samples);
  EXPECT_EQ(inMemory.frameBytes, fromFile.frameBytes);
  EXPECT_EQ(inMemory.rateVaries, fromFile.rateVaries);
  EXPECT_EQ(gaps(inMemory), gaps(fromFile));
  EXPECT_EQ(inMemory.cutFrameAt, fromFile.cutFrameAt);
  EXPECT_EQ(inMemory.cutFrameLength, fromFile.cutFrameLength);
  EXPECT_EQ(inMemory.crcFailures, fromFile.crcFailures);
  // Two walks that found nothing would agree on all the points above, so at least two frames are
  // asked for.
  EXPECT_GT(fromFile.frames, 1u);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Streams, Check,
    ::testing::Values(
        CheckCase{"l3-mpeg1-cbr128-js-id3v1.mp3", {}, {{TagKind::kId3v1, 10448, 128}}},
        CheckCase{"l3-mpeg1-vbr-xing.mp3", {}, {}},
        CheckCase{"l3-mpeg1-cbr64-mono-crc.mp3", {}, {}},  // every CRC right
        CheckCase{"l2-mpeg1-192.mp2", {}, {}},
        CheckCase{"l3-mpeg1-id3v2-id3v1.mp3", {}, {{TagKind::kId3v2, 0, 583}, {TagKind::kId3v1, 11031, 128}}},
        CheckCase{"stream-vbr-vbri.mp3", {}, {}},
        CheckCase{"stream-vbr-noheader.mp3", {}, {}},
        CheckCase{"stream-sound-tags.mp3", {},
                  {{TagKind::kApe, 10031, 83}, {TagKind::kLyrics3v2, 10114, 49},
                   {TagKind::kTagPlus, 10163, 227}, {TagKind::kId3v1, 10390, 128}}},
        CheckCase{"stream-id3v2-at-end.mp3", {}, {{TagKind::kId3v2, 10031, 35}}},
        CheckCase{"stream-crc-bad.mp3", {{Kind::kCrcFails, 1440}}, {}},
        CheckCase{"stream-cut-last.mp3", {{Kind::kLastFrameCut, 9613, 200}}, {{TagKind::kId3v1, 9813, 128}}},
        CheckCase{"stream-two-id3v1.mp3", {{Kind::kSecondId3v1, 10031, 128}}, {{TagKind::kId3v1, 10159, 128}}},
        CheckCase{"stream-junk.mp3",
                  {{Kind::kBytesBeforeFirstFrame, 0, 700}, {Kind::kBytesBetweenFrames, 22669, 600},
                   {Kind::kBytesAfterLastFrame, 59153, 300}}, {}},
        // Cut at 60 %: 104 of lame's 155 frames left, the last one short.
        CheckCase{"stream-vbr-xing-cut.mp3",
                  {{Kind::kFrameCountDisagrees, 44, 0, 155, 104},
                   {Kind::kByteCountDisagrees, 48, 0, 39762, 23642},
                   {Kind::kLastFrameCut, 23642, 215}}, {}}),
    [](const auto& info) {
      std::string name = info.param.file;
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });
// clang-format on

}  // namespace
}  // namespace mpeg
