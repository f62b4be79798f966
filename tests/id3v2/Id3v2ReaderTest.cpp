#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ScratchFiles.h"
#include "id3v2/Id3v2Reader.h"
#include "mpegmodel/MPEGAudio.h"

namespace id3v2 {
namespace {

using Text = std::optional<std::string>;

std::string Fixture(const std::string& name) {
  return std::string(MERLIVA_TEST_DATA) + "/" + name;
}

// The record's analysis measures the tag; the reader reads it.
std::optional<TextFields> ReadFixture(const std::string& name) {
  mpeg::TMPEGAudio audio;
  audio.OnOpenError = [](const mpeg::TAudioData&) { return mpeg::kAnswerCancel; };
  audio.AssignFileName(Fixture(name));
  return ReadFile(Fixture(name), audio.Id3v2Length());
}

struct ReadCase {
  const char* file;
  const char* version;
  Text title, artist, album, year, comment;
  std::vector<std::string> genres;
  Text track;
};

TEST(Id3v2Reader, ReadsTheTextFieldsOfEveryVersionAndEncoding) {
  const std::nullopt_t none = std::nullopt;
  const ReadCase cases[] = {
      // Blank-description comment chosen over iTunes' and over eyeD3's "ID3v1 Comment".
      {"id3v2-eyed3-v23-utf16.mp3",
       "2.3",
       "Ночь на Лысой горе",
       "Łukasz Żal",
       "Μουσική",
       none,
       "Cœur – 5€ ça",
       {"Hip-Hop"},
       "07/12"},
      {"id3v2-eyed3-v23-picture.mp3",
       "2.3",
       "After The Picture",
       "Picture Artist",
       none,
       none,
       none,
       {},
       none},
      // No blank description: the first comment that is not iTunes'.
      {"id3v2-mid3v2-v24-utf8.mp3",
       "2.4",
       "Café déjà vu à l’été",
       "東京事変",
       "Album UTF-8",
       "2024",
       "A described comment",
       {"Synthpop", "Electronic"},
       "3/10"},
      {"id3v2-id3v2tool-v23-latin1.mp3",
       "2.3",
       "Tool Title",
       "Tool Artist",
       "Tool Album",
       "1999",
       "Tool comment",
       {"17"},
       "5"},
      {"id3v2-v22.mp3",
       "2.2",
       "Version 2.2",
       "Älter",
       "Old Album",
       "1998",
       "v2.2 comment",
       {"Rock"},
       "7/12"},
      {"id3v2-v23-unsync.mp3", "2.3", "Unsync ÿà title", "After ÿÿ", none, none, none, {}, none},
      {"id3v2-v23-exthdr.mp3", "2.3", "Extended Header", none, none, none, none, {}, none},
      {"id3v2-v24-footer.mp3",
       "2.4",
       "Footer Title",
       none,
       none,
       none,
       none,
       {"Rock", "Pop"},
       none},
      {"id3v2-broken-truncated.mp3", "2.3", "Before The Cut", none, none, none, none, {}, none},
      {"l3-mpeg1-id3v2-id3v1.mp3",
       "2.3",
       "Both Tags",
       "Fixture Artist",
       "Fixture Album",
       "1999",
       "v2 in front",
       {"Folk"},
       "3"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.file);
    const std::optional<TextFields> tag = ReadFixture(c.file);
    ASSERT_TRUE(tag.has_value());
    EXPECT_EQ(tag->version, c.version);
    EXPECT_EQ(tag->title, c.title);
    EXPECT_EQ(tag->artist, c.artist);
    EXPECT_EQ(tag->album, c.album);
    EXPECT_EQ(tag->year, c.year);
    EXPECT_EQ(tag->comment, c.comment);
    EXPECT_EQ(tag->genres, c.genres);
    EXPECT_EQ(tag->track, c.track);
  }
}

TEST(Id3v2Reader, BrokenTagsGiveWhatCanBeReadAndNoMore) {
  // A size past the end of the file: the analysis sees no tag, so none is read.
  EXPECT_FALSE(ReadFixture("id3v2-broken-size.mp3").has_value());
  EXPECT_FALSE(ReadFixture("l3-mpeg1-cbr128-js.mp3").has_value());
  EXPECT_FALSE(ReadFile(Fixture("no-such-file.mp3"), 100).has_value());

  // Bad encoding byte and bad BOMs: whatever TagLib makes of them, the good frame is read.
  const std::optional<TextFields> broken = ReadFixture("id3v2-broken-encoding.mp3");
  ASSERT_TRUE(broken.has_value());
  EXPECT_EQ(broken->track, "2");
}

TEST(Id3v2Reader, EveryCutOfATagReadsWithoutFault) {
  // Each prefix of real tags, read from memory: partial fields, never a crash or a hang.
  for (const char* name : {"id3v2-mid3v2-v24-utf8.mp3", "id3v2-v22.mp3", "id3v2-v23-unsync.mp3",
                           "id3v2-eyed3-v23-utf16.mp3"}) {
    const std::string bytes = testsupport::ReadFile(Fixture(name)).substr(0, 700);
    for (std::size_t length = 0; length < bytes.size(); length += 3) {
      const std::optional<TextFields> tag = ReadBytes(std::string_view(bytes).substr(0, length));
      EXPECT_EQ(tag.has_value(), length >= 10) << name << " cut at " << length;
    }
  }
}

TEST(Id3v2Reader, ReadsTheTagTheAnalysisMeasuredFromTheFile) {
  testsupport::TempDir dir;
  const std::string bytes = testsupport::ReadFile(Fixture("id3v2-v22.mp3"));
  const std::string path = dir.File("copy.mp3");
  testsupport::WriteFile(path, bytes);
  // A length shorter than the tag's own size ends the walk there.
  const std::optional<TextFields> cut = ReadFile(path, 10 + 6 + 12 + 6 + 13);
  ASSERT_TRUE(cut.has_value());
  EXPECT_EQ(cut->title, "Version 2.2");
  EXPECT_EQ(cut->artist, "Älter");
  EXPECT_FALSE(cut->album.has_value());
}

TEST(LeadingNumber, TakesTheDigitsATrackBeginsWith) {
  const std::pair<const char*, std::optional<long>> cases[] = {{"7", 7},
                                                               {"07/12", 7},
                                                               {" 12", 12},
                                                               {"255", 255},
                                                               {"300/400", 300},
                                                               {"", std::nullopt},
                                                               {"/12", std::nullopt},
                                                               {"A1", std::nullopt},
                                                               {"99999999999999999999", 100000}};
  for (const auto& [text, number] : cases) EXPECT_EQ(LeadingNumber(text), number) << text;
}

}  // namespace
}  // namespace id3v2
