#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <limits>
#include <ostream>
#include <random>

#include "ModelTestSupport.h"
#include "mpegmodel/MPEGAudio.h"
#include "platform/Platform.h"

namespace mpeg {
namespace {

using modeltest::BigEndian32;
using modeltest::Frames;
using modeltest::HeaderBytes;
using modeltest::Put;
using modeltest::TagBytes;

// MPEG 1 Layer III, 128 kbit/s, 44100 Hz, joint stereo, no CRC: 417-byte frames.
constexpr std::uint32_t kMpeg1 = 0xFFFB9064;
// The same in plain stereo, where "Xing" stands at 36.
constexpr std::uint32_t kMpeg1Stereo = 0xFFFB9004;
// MPEG 2 Layer III, 16 kbit/s, 24000 Hz: 48-byte frames.
constexpr std::uint32_t kMpeg2Small = 0xFFF32464;
// MPEG 2.5 Layer III, 8 kbit/s, 8000 Hz, mono: 72-byte frames.
constexpr std::uint32_t kMpeg25 = 0xFFE318C4;
// MPEG 1 Layer I, 448 kbit/s, 44100 Hz, padded: 488-byte frames. Its bytes FF FF E3 18 hold
// the first three bytes of an MPEG 2.5 header one byte further on.
constexpr std::uint32_t kLayer1Overlapping = 0xFFFFE318;

class AnalysisTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& bytes, const std::string& name = "a.mp3") {
    const std::string path = dir_.File(name);
    modeltest::WriteFile(path, bytes);
    return path;
  }

  std::int32_t AnalysePath(const std::string& path) {
    audio_.AnalyseOnAssign = false;
    audio_.AssignFileName(path);
    return audio_.Analyse();
  }

  std::int32_t AnalyseBytes(const std::string& bytes, const std::string& name = "a.mp3") {
    return AnalysePath(Write(bytes, name));
  }

  const TAudioData& Data() const { return audio_.Data(); }

  void ExpectNoTagFields() const {
    EXPECT_EQ(Data().TagMarker, "BAD");
    EXPECT_EQ(Data().Artist, "[notag]");
    EXPECT_EQ(Data().Album, "[notag]");
    EXPECT_EQ(Data().Comment, "[notag]");
    EXPECT_EQ(Data().Year, "    ");
    EXPECT_EQ(Data().GenreNr, 255);
    EXPECT_EQ(Data().Track, 0);
  }

  modeltest::TempDir dir_;
  TMPEGAudio audio_ = modeltest::QuietRecord();
};

TEST_F(AnalysisTest, TakesTheStreamFieldsFromTheConfirmingHeader) {
  std::string bytes = Frames(kMpeg1, 417, 1) + Frames(0xFFFBA0C4, 522, 1) + std::string(200, 0);
  const std::string path = Write(bytes);
  EXPECT_EQ(AnalysePath(path), 0);
  EXPECT_EQ(audio_.FirstFramePos(), 0);
  EXPECT_TRUE(audio_.IsValid());
  EXPECT_EQ(Data().Version, 1);
  EXPECT_EQ(Data().Layer, 3);
  EXPECT_EQ(Data().BitRate, 160);  // the second header's, not the first's 128
  EXPECT_EQ(Data().Mode, 3);
  EXPECT_EQ(Data().FrameLength, 522);
  EXPECT_EQ(Data().Length, 1139);
  EXPECT_EQ(Data().Duration, 0);
  EXPECT_EQ(Data().FileName, path);
  EXPECT_NE(Data().FileDate, 0);
  EXPECT_EQ(Data().Title, "a.mp3");  // no tag: the name
  ExpectNoTagFields();
}

TEST_F(AnalysisTest, StoresTheFullPathOfARelativeName) {
  Write(Frames(kMpeg1, 417, 3));
  const std::string cwd = std::filesystem::current_path().string();
  ASSERT_EQ(mkdir(dir_.File("sub").c_str(), 0755), 0);
  ASSERT_EQ(chdir(dir_.Path().c_str()), 0);
  const std::int32_t result = AnalysePath("./sub/../a.mp3");
  ASSERT_EQ(chdir(cwd.c_str()), 0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Data().FileName, dir_.Path() + "/sub/../a.mp3");
}

TEST_F(AnalysisTest, ARejectedCandidateResumesAtItsSecondByte) {
  // Candidate at 0 whose follower at 488 is no header; a chain of 72-byte frames from 1.
  std::string bytes = std::string(1, '\0') + Frames(kMpeg25, 72, 10);
  Put(bytes, 0, HeaderBytes(kLayer1Overlapping));
  ASSERT_EQ(bytes.substr(1, 4), HeaderBytes(kMpeg25));
  EXPECT_EQ(AnalyseBytes(bytes), 0);
  EXPECT_EQ(audio_.FirstFramePos(), 1);
  EXPECT_EQ(Data().Version, 3);
  EXPECT_EQ(Data().SampleRate, 8000);
  EXPECT_EQ(Data().FrameLength, 72);
}

TEST_F(AnalysisTest, ACandidateWithoutRoomIsSkippedWhole) {
  // 488 bytes do not fit in 300: the candidate at 0 is rejected unread and the search goes on
  // after its four bytes, so the frame at 1 is never seen; the next one, at 73, is.
  std::string bytes = std::string(1, '\0') + Frames(kMpeg25, 72, 4);
  bytes.resize(300, '\0');
  Put(bytes, 0, HeaderBytes(kLayer1Overlapping));
  EXPECT_EQ(AnalyseBytes(bytes), 0);
  EXPECT_EQ(audio_.FirstFramePos(), 73);
}

TEST_F(AnalysisTest, FindsARealFrameAfterGarbage) {
  std::string bytes(1000, '\0');
  Put(bytes, 0, HeaderBytes(kMpeg1));  // its follower at 417 is zero
  bytes += Frames(kMpeg1, 417, 3);
  EXPECT_EQ(AnalyseBytes(bytes), 0);
  EXPECT_EQ(audio_.FirstFramePos(), 1000);
  EXPECT_EQ(Data().BitRate, 128);
}

TEST_F(AnalysisTest, TinyFilesAreNoFailure) {
  for (int size = 0; size <= 5; ++size) {
    int asked = 0;
    audio_.OnOpenError = [&](const TAudioData&) -> std::uint16_t {
      ++asked;
      return 2;
    };
    EXPECT_EQ(AnalyseBytes(HeaderBytes(kMpeg1).append(2, '\0').substr(0, size)), 0) << size;
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Data().Length, 0);
    EXPECT_EQ(Data().FileDate, 0);
    EXPECT_FALSE(audio_.IsValid());
    EXPECT_EQ(audio_.FirstFramePos(), 0);
    EXPECT_EQ(Data().Title, "[notag]");
  }
}

TEST_F(AnalysisTest, SixBytesWithoutAFrameFail) {
  int asked = 0;
  audio_.OnOpenError = [&](const TAudioData& data) -> std::uint16_t {
    ++asked;
    EXPECT_EQ(data.Length, 6);
    return 2;
  };
  EXPECT_EQ(AnalyseBytes(HeaderBytes(kMpeg1) + std::string(2, '\0')), 2);
  EXPECT_EQ(asked, 1);
}

TEST_F(AnalysisTest, TwoSmallFramesInAFileOf100Bytes) {
  EXPECT_EQ(AnalyseBytes(Frames(kMpeg2Small, 48, 2) + std::string(4, '\0')), 0);
  EXPECT_EQ(Data().FrameLength, 48);
  EXPECT_EQ(Data().Length, 100);
  EXPECT_EQ(Data().Title, "[notag]");  // 128 bytes or less: no tag looked for
}

TEST_F(AnalysisTest, AFrameCutByTheEndOfTheFileFails) {
  // One whole frame and nothing after it: the follower cannot be read.
  EXPECT_EQ(AnalyseBytes(Frames(kMpeg1, 417, 1)), -1);
  EXPECT_EQ(audio_.FirstFramePos(), 0);
  EXPECT_EQ(Data().BitRate, 128);  // what the attempt had stored when it stopped

  // A second frame whose header is cut after two bytes.
  EXPECT_EQ(AnalyseBytes(Frames(kMpeg1, 417, 1) + HeaderBytes(kMpeg1).substr(0, 2)), -1);

  // With a CRC the lone frame has no room: rejected, then nothing else is found.
  EXPECT_EQ(AnalyseBytes(Frames(0xFFFA9064, 417, 1)), -1);
  EXPECT_EQ(audio_.FirstFramePos(), 418);
  EXPECT_FALSE(audio_.IsValid());
}

TEST_F(AnalysisTest, WithoutAFrameTheTagIsNotRead) {
  const std::string bytes = std::string(3000, '\x55') + TagBytes("Song", "Artist");
  EXPECT_EQ(AnalyseBytes(bytes), -1);
  EXPECT_EQ(audio_.FirstFramePos(), 3129);
  EXPECT_EQ(Data().Title, "[notag]");
  EXPECT_EQ(Data().Length, 3128);
  EXPECT_NE(Data().FileDate, 0);
  EXPECT_EQ(Data().FileName, dir_.File("a.mp3"));
  ExpectNoTagFields();
}

struct TagCase {
  const char* name;
  std::string tag;
  std::string title, artist, album, year, comment;
  std::uint8_t track, genre;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const TagCase& c, std::ostream* os) {
  *os << c.name;
}

std::string WithByte(std::string tag, std::size_t position, char value) {
  tag[position] = value;
  return tag;
}

class TagReading : public AnalysisTest, public ::testing::WithParamInterface<TagCase> {};

TEST_P(TagReading, TakesEachPlaceByTheLayout) {
  const TagCase& c = GetParam();
  ASSERT_EQ(c.tag.size(), 128u);
  EXPECT_EQ(AnalyseBytes(Frames(kMpeg1, 417, 3) + c.tag), 0);
  EXPECT_TRUE(audio_.HasTag());
  EXPECT_EQ(Data().TagMarker, "TAG");
  EXPECT_EQ(Data().Title, c.title);
  EXPECT_EQ(Data().Artist, c.artist);
  EXPECT_EQ(Data().Album, c.album);
  EXPECT_EQ(Data().Year, c.year);
  EXPECT_EQ(Data().Comment, c.comment);
  EXPECT_EQ(Data().Track, c.track);
  EXPECT_EQ(Data().GenreNr, c.genre);
}

const std::string k28 = "twenty-eight characters long";
const std::string k30 = "a comment of thirty characters";

INSTANTIATE_TEST_SUITE_P(
    Tags, TagReading,
    ::testing::Values(
        TagCase{"ZeroPadded", TagBytes("Song", "Artist", "Album", "1999", "Note", 0, 17), "Song",
                "Artist", "Album", "1999", "Note", 0, 17},
        TagCase{"LeadingBlanksStay", TagBytes("  Song  ", " A ", "B   ", "", "c  "), "  Song", " A",
                "B", std::string(4, '\0'), "c", 0, 255},
        TagCase{"TextStopsAtTheFirstZero", WithByte(TagBytes(std::string(30, 'x'), "Art"), 8, '\0'),
                "xxxxx", "Art", "", std::string(4, '\0'), "", 0, 255},
        TagCase{"YearAsItStands", TagBytes("T", "", "", "19 9"), "T", "", "", "19 9", "", 0, 255},
        TagCase{"CommentWithTrack", TagBytes("T", "", "", "2024", k28, 5, 80), "T", "", "", "2024",
                k28, 5, 80},
        // A non-zero byte 125 makes an ID3v1.0 tag: bytes 125 and 126 are the comment's.
        TagCase{"ThirtyCharacterComment",
                WithByte(TagBytes("T", "", "", "2024", k30, 0, 0), 126, 's'), "T", "", "", "2024",
                k30, 0, 0},
        TagCase{
            "CommentPaddedWithBlanks",
            WithByte(TagBytes("T", "", "", "2024", "ends in blanks" + std::string(16, ' '), 0, 12),
                     126, ' '),
            "T", "", "", "2024", "ends in blanks", 0, 12},
        TagCase{"TwentyNineCharactersThenZero", TagBytes("T", "", "", "2024", k30.substr(0, 29)),
                "T", "", "", "2024", k30.substr(0, 29), 0, 255},
        TagCase{"HighBytesAreLatin1", TagBytes("Caf\xE9", "\xC9t\xE9", "", "", "", 0, 254),
                "Caf\xE9", "\xC9t\xE9", "", std::string(4, '\0'), "", 0, 254}),
    [](const auto& info) { return std::string(info.param.name); });

// A leading ID3v2 tag of `body` bytes (no footer).
std::string Id3v2Tag(std::uint32_t body) {
  std::string tag("ID3\x03\0\0", 6);
  for (int shift = 21; shift >= 0; shift -= 7) tag += static_cast<char>((body >> shift) & 0x7F);
  return tag + std::string(body, '\0');
}

TEST_F(AnalysisTest, TheConstantRateDurationCountsOnlyTheAudioBytes) {
  // 96 frames of 417 bytes at 128 kbit/s play 2.5 s; a 50 KB ID3v2 tag alone would be 3.2 s.
  const std::string audio = Frames(kMpeg1, 417, 96);
  const std::string id3v2 = Id3v2Tag(50000);
  EXPECT_EQ(AnalyseBytes(id3v2 + audio + TagBytes("Song")), 0);
  EXPECT_EQ(Data().Duration, 2);  // 40032 bytes, not 90170
  EXPECT_EQ(AnalyseBytes(Id3v2Tag(120000) + audio), 0);
  EXPECT_EQ(Data().Duration, 2);
  // Without tags every byte is audio: 28 more frames make 3.3 s.
  EXPECT_EQ(AnalyseBytes(Frames(kMpeg1, 417, 124)), 0);
  EXPECT_EQ(Data().Duration, 3);
}

TEST_F(AnalysisTest, AnEmptyTitleInATagIsReportedEmpty) {
  EXPECT_EQ(AnalyseBytes(Frames(kMpeg1, 417, 3) + TagBytes("", "", "Album")), 0);
  ASSERT_TRUE(audio_.HasTag());
  EXPECT_EQ(audio_.TitleText(), "");  // the defaults stand in only without a tag
  EXPECT_EQ(audio_.ArtistText(), "");
}

TEST_F(AnalysisTest, ALowerCaseMarkerIsNoTag) {
  std::string tag = TagBytes("Song");
  Put(tag, 0, "tag");
  EXPECT_EQ(AnalyseBytes(Frames(kMpeg1, 417, 3) + tag), 0);
  EXPECT_FALSE(audio_.HasTag());
  EXPECT_EQ(Data().Title, "a.mp3");
}

TEST_F(AnalysisTest, UntaggedTitleIsTheNameInLatin1CutTo30) {
  const std::pair<std::string, std::string> cases[] = {
      {"\xC3\x89t\xC3\xA9 \xE2\x82\xAC.mp3", "\xC9t\xE9 ?.mp3"},
      {std::string(36, 'n') + ".mp3", std::string(30, 'n')},
  };
  for (const auto& [name, title] : cases) {
    EXPECT_EQ(AnalyseBytes(Frames(kMpeg1, 417, 3), name), 0);
    EXPECT_EQ(Data().Title, title);
  }
}

struct XingCase {
  const char* name;
  std::uint32_t header;
  int frameLength;
  std::size_t place;
  std::string magic;
  std::uint32_t flags, frames, bytes;
  std::int32_t bitRate;
  std::uint32_t duration;
  int averageFrameLength;
  std::uint32_t frameCount;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const XingCase& c, std::ostream* os) {
  *os << c.name;
}

class XingHeader : public AnalysisTest, public ::testing::WithParamInterface<XingCase> {};

// 300 frames, the first holding the header: its counts are believed when its byte count is
// within two frames of the audio bytes; otherwise the 299 frames after it are counted.
TEST_P(XingHeader, GivesDurationFrameCountAndAverageFrameLength) {
  const XingCase& c = GetParam();
  std::string bytes = Frames(c.header, c.frameLength, 300);
  Put(bytes, c.place,
      c.magic + BigEndian32(c.flags) + BigEndian32(c.frames) + BigEndian32(c.bytes));
  EXPECT_EQ(AnalyseBytes(bytes), 0);
  EXPECT_EQ(Data().BitRate, c.bitRate);
  EXPECT_EQ(Data().Duration, c.duration);
  EXPECT_EQ(Data().FrameLength, c.averageFrameLength);
  EXPECT_EQ(audio_.FrameCount(), c.frameCount);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, XingHeader,
    ::testing::Values(
        // 1152 / 44100 * 299 = 7.81 s; 125100 div 299 = 418.
        XingCase{"Mpeg1Stereo", kMpeg1Stereo, 417, 36, "Xing", 15, 299, 125100, -1, 8, 418, 299},
        // A count the bytes agree with is taken as it stands: 350 frames play 9.14 s.
        XingCase{"BelievedCount", kMpeg1, 417, 36, "Xing", 3, 350, 125100, -1, 9, 357, 350},
        XingCase{"BytesWithinTwoFrames", kMpeg1, 417, 36, "Xing", 3, 350, 125100 + 600, -1, 9, 357,
                 350},
        // Cut after the header was written: the header's 600 frames are not there.
        XingCase{"CutFile", kMpeg1, 417, 36, "Xing", 3, 600, 250200, -1, 8, 418, 299},
        XingCase{"BytesThreeFramesOff", kMpeg1, 417, 36, "Xing", 3, 350, 125100 + 1300, -1, 8, 418,
                 299},
        XingCase{"NoByteCount", kMpeg1, 417, 36, "Xing", 1, 350, 0, -1, 8, 418, 299},
        XingCase{"Mpeg1Mono", 0xFFFB90C4, 417, 21, "Xing", 3, 299, 125100, -1, 8, 418, 299},
        // MPEG 2 Layer III frames hold 576 samples: 576 / 22050 * 299 = 7.81, not 15.6.
        XingCase{"Mpeg2Stereo", 0xFFF38064, 208, 21, "Xing", 3, 299, 62400, -1, 8, 208, 299},
        // 576 / 8000 * 299 = 21.5.
        XingCase{"Mpeg25Mono", kMpeg25, 72, 13, "Xing", 3, 299, 21600, -1, 22, 72, 299},
        // Fraunhofer's header stands at 36 whatever the mode: bytes at +10, frames at +14.
        XingCase{"Vbri", kMpeg1, 417, 36, std::string("VBRI\0\1\0\0\0\x4B", 10), 125100, 350, 0, -1,
                 9, 357, 350},
        // Wrong place for the mode, or another magic: a constant rate stream of 7.8 s, whose
        // 417-byte frames are 299.3 of the rate's 417.96 bytes.
        XingCase{"Mpeg1MonoAtStereoPlace", 0xFFFB90C4, 417, 36, "Xing", 3, 350, 125100, 128, 7, 417,
                 299},
        XingCase{"LowerCaseMagic", kMpeg1Stereo, 417, 36, "xing", 3, 350, 125100, 128, 7, 417, 299},
        // "Info" marks a constant rate: its count is used where the bytes agree.
        XingCase{"Info", kMpeg1Stereo, 417, 36, "Info", 3, 299, 125100, 128, 7, 417, 299},
        // Without a count, with a count of 0 or one no frame length can give, the frames are
        // counted.
        XingCase{"NoFrameCountFlag", kMpeg1Stereo, 417, 36, "Xing", 0, 350, 125100, -1, 8, 418,
                 299},
        XingCase{"FrameCountZero", kMpeg1Stereo, 417, 36, "Xing", 3, 0, 125100, -1, 8, 418, 299},
        XingCase{"HugeFrameCount", kMpeg1Stereo, 417, 36, "Xing", 3, 0xFFFFFFFF, 125100, -1, 8, 418,
                 299}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnalysisTest, AXingHeaderRunningPastTheEndFails) {
  // MPEG 2.5, 8 kbit/s at 12000 Hz: 48-byte frames; "Xing" at 13 needs 120 more bytes.
  std::string bytes = Frames(0xFFE314C4, 48, 2) + std::string(2, '\0');
  Put(bytes, 13, "Xing" + BigEndian32(1) + BigEndian32(10));
  EXPECT_EQ(AnalyseBytes(bytes), -1);
  EXPECT_EQ(Data().BitRate, -1);
  EXPECT_EQ(audio_.FirstFramePos(), 0);
}

class Id3v2 : public AnalysisTest {
 protected:
  // An ID3v2 header whose body holds a false frame at 20 and its "follower" at 437.
  static std::string TagWithFakeFrames(std::uint32_t bodySize, char version = 3, char flags = 0) {
    std::string tag = "ID3";
    tag += version;
    tag += '\0';
    tag += flags;
    for (int shift = 21; shift >= 0; shift -= 7)
      tag += static_cast<char>((bodySize >> shift) & 0x7F);
    Put(tag, 20, HeaderBytes(kMpeg1));
    Put(tag, 437, HeaderBytes(kMpeg1));
    tag.resize(std::max<std::size_t>(tag.size(), 10 + bodySize), '\0');
    return tag;
  }
};

TEST_F(Id3v2, IsSkippedWhole) {
  const std::string tag = TagWithFakeFrames(600);
  ASSERT_EQ(tag.size(), 610u);
  EXPECT_EQ(AnalyseBytes(tag + Frames(kMpeg25, 72, 20)), 0);
  EXPECT_EQ(audio_.FirstFramePos(), 610);
  EXPECT_EQ(Data().Version, 3);
}

TEST_F(Id3v2, WithAFooterIsTenBytesLonger) {
  const std::string tag = TagWithFakeFrames(600, 4, 0x10) + std::string(10, '\0');
  EXPECT_EQ(AnalyseBytes(tag + Frames(kMpeg25, 72, 20)), 0);
  EXPECT_EQ(audio_.FirstFramePos(), 620);
}

TEST_F(Id3v2, ThatIsNoTagIsSearchedLikeAnyBytes) {
  const std::string frames = Frames(kMpeg25, 72, 20);
  const std::pair<const char*, std::string> cases[] = {
      {"size past the end", TagWithFakeFrames(600 + 10 + 1440 + 1)},
      {"version 0xFF", TagWithFakeFrames(600, '\xFF')},
      {"size byte 0x80",
       [] {
         std::string tag = TagWithFakeFrames(600);
         tag[9] = '\x80';
         return tag;
       }()},
  };
  for (const auto& [name, tag] : cases) {
    EXPECT_EQ(AnalyseBytes(tag.substr(0, 610) + frames), 0) << name;
    // The false pair inside, away from the start and without a third frame, is passed over.
    EXPECT_EQ(audio_.FirstFramePos(), 610) << name;
  }
}

TEST_F(Id3v2, OfAMegabyteIsNotRead) {
  modeltest::FaultyFileSystem files;
  const std::string tag = TagWithFakeFrames(1 << 20);
  EXPECT_EQ(AnalyseBytes(tag + Frames(kMpeg1, 417, 20) + TagBytes("Song")), 0);
  EXPECT_EQ(audio_.FirstFramePos(), (1 << 20) + 10);
  EXPECT_EQ(Data().Title, "Song");
  // The start, the first frames, three samples of the bit rate, the tail with the tag.
  EXPECT_LE(files.BytesRead(), 2 * 4096 + 3 * 4096 + 512);
}

TEST_F(AnalysisTest, ReadsAFewKilobytesOfATypicalFile) {
  modeltest::FaultyFileSystem files;
  EXPECT_EQ(AnalyseBytes(Frames(kMpeg1, 417, 2400) + TagBytes("Song")), 0);  // 1 MB
  EXPECT_EQ(Data().Title, "Song");
  // The start, three samples of the bit rate, the tail with the tag: five reads.
  EXPECT_LE(files.BytesRead(), 4096 + 3 * 4096 + 512);
}

TEST_F(AnalysisTest, PumpsAtEveryMultipleOf300) {
  int pumps = 0;
  modeltest::ScopedPumpHook hook([&] { ++pumps; });
  const std::pair<int, int> cases[] = {{299, 0}, {300, 1},  {899, 2},
                                       {900, 3}, {1200, 4}, {30000, 100}};
  for (const auto& [size, expected] : cases) {
    pumps = 0;
    EXPECT_EQ(AnalyseBytes(std::string(static_cast<std::size_t>(size), '\x11')), -1);
    EXPECT_EQ(pumps, expected) << size;
  }
}

TEST_F(AnalysisTest, PumpsOnlyWhereSingleBytesAreRead) {
  // A candidate at 295 is rejected; the search reads 296..299 as one window, so position 300
  // is reached without a single-byte read and no pump runs there. 600 and 900 follow.
  int pumps = 0;
  modeltest::ScopedPumpHook hook([&] { ++pumps; });
  std::string bytes(1000, '\0');
  Put(bytes, 295, HeaderBytes(kMpeg1));  // its follower at 712 is zero
  EXPECT_EQ(AnalyseBytes(bytes), -1);
  EXPECT_EQ(pumps, 2);
}

TEST_F(AnalysisTest, ARefillUndoesWhatAHandlerChangedMeanwhile) {
  // Candidates at 100 and 500 are rejected; between them the pump at 300 changes the record.
  std::string bytes(1000, '\0');
  Put(bytes, 100, HeaderBytes(kMpeg1));
  Put(bytes, 500, HeaderBytes(kMpeg1));
  int pumps = 0;
  modeltest::ScopedPumpHook hook([&] {
    if (++pumps == 1) audio_.SetArtist("changed meanwhile");
  });
  EXPECT_EQ(AnalyseBytes(bytes), -1);
  EXPECT_EQ(pumps, 3);
  EXPECT_EQ(Data().Artist, "[notag]");
  EXPECT_EQ(Data().Length, 1000);
}

TEST_F(AnalysisTest, ScanLimitStopsTheSearch) {
  const std::string bytes = std::string(1000, '\0') + Frames(kMpeg1, 417, 3);
  const std::pair<std::int64_t, bool> cases[] = {
      {0, true}, {1003, true}, {1002, false}, {10, false}};
  for (const auto& [limit, found] : cases) {
    audio_.ScanLimit = limit;
    EXPECT_EQ(AnalyseBytes(bytes), found ? 0 : -1) << limit;
    EXPECT_EQ(audio_.FirstFramePos(), found ? 1000 : static_cast<std::int64_t>(bytes.size()) + 1)
        << limit;
  }
}

// Their bodies hold frame-like runs; their first bytes say what they are.
TEST_F(AnalysisTest, AFileThatBeginsAsAnotherFormatIsNoAudio) {
  using namespace std::string_literals;
  const std::pair<const char*, std::string> cases[] = {
      {"RIFF/WAVE", "RIFF\x24\x08\0\0WAVEfmt "s},
      {"FLAC", "fLaC\0\0\0\x22"s},
      {"Ogg", "OggS\0\x02"s},
      {"ELF",
       "\x7F"
       "ELF\x02\x01\x01"s},
      {"PNG", "\x89PNG\r\n\x1A\n"s},
      {"JPEG", "\xFF\xD8\xFF\xE0"s},
      {"GIF", "GIF89a"s},
      {"ZIP", "PK\x03\x04"s},
      {"PDF", "%PDF-1.4"s},
      {"TrueType", "\0\x01\0\0\0\x0F"s},
      {"OpenType", "OTTO\0\x0B"s},
      {"MP4",
       "\0\0\0\x20"
       "ftypM4A "s},
      {"Matroska", "\x1A\x45\xDF\xA3"s},
  };
  for (const auto& [format, head] : cases) {
    EXPECT_EQ(AnalyseBytes(head + Frames(kMpeg1, 417, 5)), -1) << format;
    EXPECT_FALSE(audio_.IsValid()) << format;
    EXPECT_EQ(Data().Length, static_cast<std::int32_t>(head.size() + 5 * 417)) << format;
  }
  // RIFF of another form, and a head too short to say anything, are searched as before.
  EXPECT_EQ(AnalyseBytes("RIFF\x24\x08\0\0AVI "s + Frames(kMpeg1, 417, 3)), 0);
  EXPECT_EQ(AnalyseBytes(Frames(kMpeg1, 417, 3)), 0);
}

// Two frames in a row are met by chance in other data; where a stream begins they are enough.
TEST_F(AnalysisTest, AFirstFrameAwayFromTheStartNeedsAThirdOfTheSameStream) {
  const std::string junk(700, 'j');
  const std::string other = HeaderBytes(0xFFF38064);  // MPEG 2 Layer III: another stream
  struct Case {
    const char* name;
    std::string bytes;
    std::int32_t result;
    std::int64_t firstFrame;
  };
  const Case cases[] = {
      {"two at the start", Frames(kMpeg1, 417, 2) + std::string(4, '\0'), 0, 0},
      {"two after junk", junk + Frames(kMpeg1, 417, 2) + std::string(4, '\0'), -1, -1},
      {"three after junk", junk + Frames(kMpeg1, 417, 3), 0, 700},
      {"two and another stream", junk + Frames(kMpeg1, 417, 2) + other, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnalyseBytes(c.bytes), c.result) << c.name;
    EXPECT_EQ(audio_.FirstFramePos(),
              c.firstFrame >= 0 ? c.firstFrame : static_cast<std::int64_t>(c.bytes.size()) + 1)
        << c.name;
  }
}

TEST_F(AnalysisTest, AMissingFileGetsANotFoundTitle) {
  // A previous analysis leaves its first frame position; a missing file keeps it.
  EXPECT_EQ(AnalyseBytes(std::string(1000, '\0') + Frames(kMpeg1, 417, 3)), 0);
  const std::pair<std::string, std::string> cases[] = {
      {"a.mp3", "[not found: a.mp3]"},
      {std::string(25, 'n'), "[not found: " + std::string(18, 'n')},
      {"caf\xC3\xA9 \xE2\x82\xAC", "[not found: caf\xE9 ?]"},
  };
  for (const auto& [name, title] : cases) {
    EXPECT_EQ(AnalysePath(dir_.File("missing/") + name), -1);
    EXPECT_EQ(Data().Title, title);
    EXPECT_EQ(Data().FileName, dir_.File("missing/") + name);
    EXPECT_EQ(audio_.FirstFramePos(), 1000);
    EXPECT_EQ(Data().TagMarker, "BAD");
    EXPECT_EQ(Data().Length, 0);
  }
}

TEST_F(AnalysisTest, RetryRepeatsTheAttemptUntilAnotherAnswer) {
  std::vector<std::string> names;
  std::uint16_t answers[] = {4, 4, 2};
  audio_.OnOpenError = [&](const TAudioData& data) {
    names.push_back(data.FileName);
    return answers[names.size() - 1];
  };
  EXPECT_EQ(AnalysePath(dir_.File("missing.mp3")), 2);
  EXPECT_EQ(names, std::vector<std::string>(3, dir_.File("missing.mp3")));
}

TEST_F(AnalysisTest, RetrySucceedsOnceTheFileIsThere) {
  const std::string path = dir_.File("late.mp3");
  int asked = 0;
  audio_.OnOpenError = [&](const TAudioData&) -> std::uint16_t {
    ++asked;
    modeltest::WriteFile(path, Frames(kMpeg1, 417, 3) + TagBytes("Late"));
    return 4;
  };
  EXPECT_EQ(AnalysePath(path), 0);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Data().Title, "Late");
  EXPECT_TRUE(audio_.IsValid());
}

TEST_F(AnalysisTest, TheDefaultHandlerAsksThroughTheErrorBox) {
  TMPEGAudio audio;  // OpenErrorDialog
  std::vector<std::string> texts;
  modeltest::ScopedErrorBox box([&](const std::string& text) -> std::uint16_t {
    texts.push_back(text);
    return 5;
  });
  audio.AnalyseOnAssign = false;
  audio.AssignFileName(dir_.File("missing.mp3"));
  EXPECT_EQ(audio.Analyse(), 5);
  EXPECT_EQ(texts, std::vector<std::string>{"Error openning file: " + dir_.File("missing.mp3")});
}

TEST_F(AnalysisTest, TheHeadlessErrorBoxCancels) {
  TMPEGAudio audio;
  audio.AssignFileName(dir_.File("missing.mp3"));  // analyses, asks, is cancelled
  audio.AnalyseOnAssign = false;
  EXPECT_EQ(audio.Analyse(), 2);
}

TEST_F(AnalysisTest, WithoutAHandlerFailuresAreReturnedAsTheyAre) {
  int boxes = 0;
  modeltest::ScopedErrorBox box([&](const std::string&) -> std::uint16_t {
    ++boxes;
    return 2;
  });
  EXPECT_EQ(AnalysePath(dir_.File("missing.mp3")), -1);

  const std::string path = Write(Frames(kMpeg1, 417, 3));
  modeltest::FaultyFileSystem files;
  modeltest::FaultyFileSystem::Faults locked;
  locked.openError = EACCES;
  locked.onlyWhenWritable = false;
  files.Break(path, locked);
  EXPECT_EQ(AnalysePath(path), EACCES);
  EXPECT_EQ(Data().FileName, path);
  EXPECT_EQ(Data().Title, "[notag]");
  EXPECT_EQ(Data().Length, 0);
  EXPECT_EQ(audio_.FirstFramePos(), 0);
  EXPECT_EQ(boxes, 0);
}

TEST_F(AnalysisTest, ReadFailuresGiveMinusOne) {
  const std::string path = Write(Frames(kMpeg1, 417, 3));
  modeltest::FaultyFileSystem files;
  modeltest::FaultyFileSystem::Faults faults;
  faults.onlyWhenWritable = false;
  faults.readError = EIO;
  files.Break(path, faults);
  EXPECT_EQ(AnalysePath(path), -1);
  EXPECT_EQ(Data().Length, 1251);  // stored before the search
  EXPECT_FALSE(audio_.IsValid());

  faults.readError = 0;
  faults.sizeError = EIO;
  files.Break(path, faults);
  EXPECT_EQ(AnalysePath(path), -1);
  EXPECT_EQ(Data().Length, 0);
}

TEST_F(AnalysisTest, FoldersAndFifosFailAtOnce) {
  EXPECT_EQ(AnalysePath(dir_.Path()), EISDIR);
  const std::string fifo = dir_.File("fifo.mp3");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  EXPECT_EQ(AnalysePath(fifo), EINVAL);
  EXPECT_EQ(Data().FileName, fifo);
}

TEST_F(AnalysisTest, RandomBytesEndCleanly) {
  std::mt19937 random(20240601);
  std::string bytes(3 << 20, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  const std::int32_t result = AnalyseBytes(bytes);
  EXPECT_TRUE(result == 0 || result == -1) << result;
  EXPECT_EQ(Data().Length, 3 << 20);
  if (result == 0) {
    EXPECT_TRUE(audio_.IsValid());
  }

  // Without any 0xFF byte nothing can be found.
  for (char& byte : bytes) {
    if (byte == '\xFF') byte = '\x7F';
  }
  EXPECT_EQ(AnalyseBytes(bytes), -1);
  EXPECT_EQ(audio_.FirstFramePos(), (3 << 20) + 1);
  ExpectNoTagFields();
}

TEST_F(AnalysisTest, PlausibleHeadersEveryFourBytesAreAllRejected) {
  std::string bytes;
  for (int i = 0; i < 250000; ++i) bytes += std::string("\xFF\xFB\x90\x00", 4);
  // Each follower, 417 bytes on, starts FB 90 00 FF. The search ends at the candidate at
  // 999580: it has room, but its follower at 999997 is cut by the end of the file.
  EXPECT_EQ(AnalyseBytes(bytes), -1);
  EXPECT_EQ(audio_.FirstFramePos(), 999580);
  EXPECT_EQ(Data().Title, "[notag]");
  EXPECT_EQ(Data().BitRate, 128);
  EXPECT_EQ(Data().Duration, 62);
  EXPECT_EQ(Data().Length, 1000000);

  // With zeros after them every follower can be read: all candidates are rejected and the
  // search runs to the end.
  bytes.append(500, '\0');
  EXPECT_EQ(AnalyseBytes(bytes), -1);
  EXPECT_EQ(audio_.FirstFramePos(), 1000501);
  EXPECT_EQ(Data().Title, "[notag]");
  EXPECT_EQ(Data().BitRate, 0);
  EXPECT_EQ(Data().Duration, 0);
}

TEST_F(AnalysisTest, RefreshesTheDisplayTextWhenTheFileWasRead) {
  audio_.TextTemplate = "%T,T%|%L,T%";
  std::string bytes(600, '\0');
  Put(bytes, 10, HeaderBytes(kMpeg1));  // one rejected candidate on the way
  bytes += Frames(kMpeg1, 417, 3) + TagBytes("Song");
  EXPECT_EQ(AnalyseBytes(bytes), 0);
  EXPECT_EQ(audio_.DisplayText(), "Song|1979");

  // A failed read leaves the display text of the reset.
  EXPECT_EQ(AnalyseBytes(Frames(kMpeg1, 417, 1)), -1);
  EXPECT_EQ(audio_.DisplayText(), "Sans Titre|0");
}

TEST_F(AnalysisTest, FilesPast2GiBAreReadAtTheirTrueEnd) {
  const std::string path = dir_.File("big.mp3");
  constexpr std::int64_t kSize = (std::int64_t{3} << 30) + 1000;
  const std::string frames = Frames(kMpeg1, 417, 2);
  const std::string tag = TagBytes("Far Away", "", "", "2030", "", 9, 3);
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, kSize), 0);
  ASSERT_EQ(pwrite(fd, frames.data(), frames.size(), 0), static_cast<ssize_t>(frames.size()));
  ASSERT_EQ(pwrite(fd, tag.data(), tag.size(), kSize - 128), 128);
  close(fd);

  EXPECT_EQ(AnalysePath(path), 0);
  EXPECT_EQ(Data().Length, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(Data().Title, "Far Away");
  EXPECT_EQ(Data().Track, 9);
  // The true size without the tag: 3221226344 * 8 div 128000 = 201326 s, held whole.
  EXPECT_EQ(Data().Duration, 201326u);

  // Cut to just over 2 GiB, the tag is gone: the new end holds none.
  ASSERT_EQ(truncate(path.c_str(), (std::int64_t{2} << 30) + 7), 0);
  EXPECT_EQ(AnalysePath(path), 0);
  EXPECT_EQ(Data().Title, "big.mp3");
}

}  // namespace
}  // namespace mpeg
