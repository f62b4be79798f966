#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "ModelTestSupport.h"
#include "mpegmodel/MPEGAudio.h"

// Real encoder output (tests/data, made by lame and twolame). The expected values come from
// the bytes of each file, read apart from the model (tests/data/README.md, checked by hand
// with a hex dump): the stream fields are those of the header after the first frame.
namespace mpeg {
namespace {

struct Stream {
  const char* file;
  std::int64_t firstFrame;
  std::int32_t length;
  std::uint8_t version, layer;
  std::int32_t sampleRate, bitRate;
  std::uint8_t mode;
  bool padding, errorProt, copyright, original;
  std::uint16_t frameLength, duration;
};

struct Tag {
  std::string title, artist, album, year, comment;
  std::uint8_t track, genre;
};

struct Expected {
  Stream stream;
  std::optional<Tag> tag;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const Expected& c, std::ostream* os) {
  *os << c.stream.file;
}

std::string FixturePath(const std::string& name) {
  return std::string(MERLIVA_TEST_DATA) + "/" + name;
}

class Fixture : public ::testing::TestWithParam<Expected> {};

TEST_P(Fixture, AnalysesToTheFactsOfItsBytes) {
  const Stream& e = GetParam().stream;
  const std::optional<Tag>& tag = GetParam().tag;
  modeltest::TempDir dir;
  // A copy, so that the analysis reads a file this test owns.
  const std::string path = dir.File(e.file);
  modeltest::WriteFile(path, modeltest::ReadFile(FixturePath(e.file)));

  // Read in blocks as the search goes on, and read whole once with its bytes held for a walk:
  // the same facts either way.
  for (const bool whole : {false, true}) {
    SCOPED_TRACE(whole ? "read whole" : "read in blocks");
    TMPEGAudio audio = modeltest::QuietRecord();
    audio.AnalyseOnAssign = false;
    audio.KeepFileOpen = whole;
    audio.HoldFileUpTo = whole ? std::int64_t{1} << 20 : 0;
    audio.AssignFileName(path);
    ASSERT_EQ(audio.Analyse(), 0);
    const std::span<const std::uint8_t> held = audio.HeldBytes();
    EXPECT_EQ(std::string(held.begin(), held.end()),
              whole ? modeltest::ReadFile(path) : std::string());
    const TAudioData& d = audio.Data();
    EXPECT_TRUE(audio.IsValid());
    EXPECT_EQ(audio.FirstFramePos(), e.firstFrame);
    EXPECT_EQ(d.Length, e.length);
    EXPECT_EQ(d.Version, e.version);
    EXPECT_EQ(d.Layer, e.layer);
    EXPECT_EQ(d.SampleRate, e.sampleRate);
    EXPECT_EQ(d.BitRate, e.bitRate);
    EXPECT_EQ(d.Mode, e.mode);
    EXPECT_EQ(d.Padding, e.padding);
    EXPECT_EQ(d.ErrorProt, e.errorProt);
    EXPECT_EQ(d.Copyright, e.copyright);
    EXPECT_EQ(d.Original, e.original);
    EXPECT_EQ(d.FrameLength, e.frameLength);
    EXPECT_EQ(d.Duration, e.duration);
    EXPECT_EQ(audio.HasTag(), tag.has_value());
    if (tag) {
      EXPECT_EQ(d.Title, tag->title);
      EXPECT_EQ(d.Artist, tag->artist);
      EXPECT_EQ(d.Album, tag->album);
      EXPECT_EQ(d.Year, tag->year);
      EXPECT_EQ(d.Comment, tag->comment);
      EXPECT_EQ(d.Track, tag->track);
      EXPECT_EQ(d.GenreNr, tag->genre);
    } else {
      EXPECT_EQ(d.Title, e.file);
      EXPECT_EQ(d.Artist, "[notag]");
      EXPECT_EQ(d.Year, "    ");
      EXPECT_EQ(d.GenreNr, 255);
    }
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    TestData, Fixture,
    ::testing::Values(
        Expected{{"l3-mpeg1-cbr128-js.mp3", 0, 10448, 1, 3, 44100, 128, 1, false, false, false, true, 417, 0}, std::nullopt},
        Expected{{"l3-mpeg1-cbr128-js-id3v1.mp3", 0, 10576, 1, 3, 44100, 128, 1, false, false, false, true, 417, 0},
                 Tag{"Fixture Title", "Fixture Artist", "Fixture Album", "2024", "Comment with track number", 7, 17}},
        Expected{{"l3-mpeg1-cbr64-mono-crc.mp3", 0, 8352, 1, 3, 32000, 64, 3, false, true, true, false, 288, 1}, std::nullopt},
        // "Xing": 1152 / 44100 * 24 = 0.63 s; 5676 div 24 = 236.
        Expected{{"l3-mpeg1-vbr-xing.mp3", 0, 5676, 1, 3, 44100, -1, 1, false, false, false, true, 236, 1}, std::nullopt},
        Expected{{"l3-mpeg2-cbr32-mono.mp3", 0, 8256, 2, 3, 24000, 32, 3, false, false, false, true, 96, 2}, std::nullopt},
        // 576 / 22050 * 98 = 2.56 s; 12850 div 98 = 131. The year place holds four zero bytes.
        Expected{{"l3-mpeg2-vbr-xing.mp3", 0, 12850, 2, 3, 22050, -1, 1, false, false, false, true, 131, 3},
                 Tag{"Second Version", "Lame VBR", "", std::string(4, '\0'), "", 0, 255}},
        // 576 / 24000 * 86 = 2.06 s; 6576 div 86 = 76.
        Expected{{"l3-mpeg2-vbr-xing-mono.mp3", 0, 6576, 2, 3, 24000, -1, 3, false, false, false, true, 76, 2}, std::nullopt},
        Expected{{"l3-mpeg25-cbr8-mono.mp3", 0, 3168, 3, 3, 8000, 8, 3, false, false, false, true, 72, 3}, std::nullopt},
        // lame's "Info" frame is no "Xing": the decoded rate stands.
        Expected{{"l3-mpeg25-cbr32-stereo.mp3", 0, 8776, 3, 3, 11025, 32, 0, false, false, false, true, 208, 2}, std::nullopt},
        Expected{{"l2-mpeg1-192.mp2", 0, 14419, 1, 2, 44100, 192, 0, true, false, false, true, 627, 0}, std::nullopt},
        Expected{{"l2-mpeg2-64-mono.mp2", 0, 16128, 2, 2, 24000, 64, 3, false, false, false, true, 384, 2}, std::nullopt},
        // ID3v2 of 583 bytes (syncsafe 00 00 04 3D) skipped whole.
        Expected{{"l3-mpeg1-id3v2-id3v1.mp3", 583, 11159, 1, 3, 44100, 128, 1, false, false, false, true, 417, 0},
                 Tag{"Both Tags", "Fixture Artist", "Fixture Album", "1999", "v2 in front", 3, 80}},
        // Its ID3v2 body holds a header at 76 and again at 493; neither is taken for a frame.
        Expected{{"l3-mpeg1-id3v2-fakesync.mp3", 681, 11257, 1, 3, 44100, 128, 1, false, false, false, true, 417, 0},
                 Tag{"Fixture Title", "Fixture Artist", "Fixture Album", "2024", "Comment with track number", 7, 17}}),
    [](const auto& info) {
      std::string name = info.param.stream.file;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });
// clang-format on

}  // namespace
}  // namespace mpeg
