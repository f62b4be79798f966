#include <gtest/gtest.h>
#include <zlib.h>

#include <optional>
#include <string>
#include <vector>

#include "FaultyFileSystem.h"
#include "ScratchFiles.h"
#include "id3v2/Id3v2Reader.h"
#include "mpegmodel/Id3v2Header.h"
#include "mpegmodel/MPEGAudio.h"
#include "platform/Platform.h"

namespace id3v2 {
namespace {

using Text = std::optional<std::string>;

std::string Fixture(const std::string& name) {
  return std::string(MERLIVA_TEST_DATA) + "/" + name;
}

std::vector<std::optional<std::string>> Flattened(const std::optional<TextFields>& f) {
  if (!f) return {};
  std::vector<std::optional<std::string>> all = {f->version, f->title,   f->artist, f->album,
                                                 f->year,    f->comment, f->track};
  all.insert(all.end(), f->genres.begin(), f->genres.end());
  return all;
}

// The record's analysis measures the tag; the reader reads it. A record that keeps its file
// open reads the same through the bytes the analysis kept or through the open file.
std::optional<TextFields> ReadFixture(const std::string& name) {
  mpeg::TMPEGAudio audio;
  audio.OnOpenError = [](const mpeg::TAudioData&) { return mpeg::kAnswerCancel; };
  audio.AssignFileName(Fixture(name));
  std::optional<TextFields> byName = ReadFile(Fixture(name), audio.Id3v2Length());
  EXPECT_EQ(audio.OpenFile(), nullptr);
  audio.KeepFileOpen = true;
  audio.Analyse();
  EXPECT_NE(audio.OpenFile(), nullptr) << name;
  EXPECT_EQ(Flattened(ReadRecord(audio)), Flattened(byName)) << name;
  return byName;
}

// Tags built byte by byte: a size in four bytes, seven bits each (2.4 frames, tag headers), or
// eight (2.3 frames); 2.2 frames have three bytes of size and no flags.
std::string SizeBytes(std::size_t size, int bits, int count) {
  std::string bytes;
  for (int i = count - 1; i >= 0; --i) {
    bytes += static_cast<char>(size >> (bits * i) & ((1u << bits) - 1));
  }
  return bytes;
}

std::string Frame(int version, const std::string& id, const std::string& content,
                  unsigned char format = 0) {
  if (version == 2) return id + SizeBytes(content.size(), 8, 3) + content;
  return id + SizeBytes(content.size(), version == 4 ? 7 : 8, 4) + '\0' +
         static_cast<char>(format) + content;
}

std::string TagOf(int version, unsigned char flags, const std::string& body) {
  return std::string("ID3") + static_cast<char>(version) + '\0' + static_cast<char>(flags) +
         SizeBytes(body.size(), 7, 4) + body;
}

std::string Deflated(const std::string& bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size,
           reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()));
  out.resize(size);
  return out;
}

// A 2.4 frame whose size is written as a plain integer, as older iTunes writes it.
std::string PlainSizedFrame(const std::string& id, const std::string& content) {
  return id + SizeBytes(content.size(), 8, 4) + std::string(2, '\0') + content;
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

TEST(Id3v2Reader, DecodesEveryEncodingAndRepairsWhatIsBroken) {
  using namespace std::string_literals;
  const std::pair<std::string, Text> cases[] = {
      {"\0Caf\xE9"s, "Caf\u00e9"},
      {"\0Title\0\0"s, "Title"},
      {"\3Caf\xC3\xA9"s, "Caf\u00e9"},
      {"\1\xFF\xFE\xE9\0t\0\xE9\0"s, "\u00e9t\u00e9"},
      {"\1\xFE\xFF\0\xE9\0t\0\xE9"s, "\u00e9t\u00e9"},
      {"\2\x04\x1D\x04\x3E"s, "\u041d\u043e"},
      {"\1\xFF\xFE\x3D\xD8\x00\xDE"s, "\U0001F600"},  // a surrogate pair
      {"\1\x00\x41\x00\x42"s, "AB"},                  // no mark: big-endian
      // Several values, each with its own mark or keeping the last one, joined by '/'.
      {"\1\xFF\xFE"
       "A\0\0\0\xFE\xFF\0B\0\0\0C"s,
       "A/B/C"},
      {"\3A\0\0B\0"s, "A/B"},
      {"\0"s, ""},
      // Unpaired surrogates, an odd last byte, ill-formed UTF-8: U+FFFD.
      {"\1\xFF\xFE\x3D\xD8"
       "A\0"s,
       "\uFFFDA"},
      {"\1\xFF\xFE\x00\xDE"s, "\uFFFD"},
      {"\1\xFF\xFE"
       "A\0B"s,
       "A\uFFFD"},
      {"\3A\xC3(\xC0\xAF\xED\xA0\x80"s, "A\uFFFD(\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\3\xE2\x82"s, "\uFFFD"},
      // A pair cut by the frame's end or by a terminator; a high surrogate before a pair.
      {"\1\xFF\xFE"
       "A\0\x3D\xD8"s,
       "A\uFFFD"},
      {"\1\xFF\xFE\x3D\xD8\0\0\x00\xDE"s, "\uFFFD/\uFFFD"},
      {"\1\xFF\xFE\x3D\xD8\x3D\xD8\x00\xDE"s, "\uFFFD\U0001F600"},
      // The edges of one, two and three bytes of UTF-8, and around the surrogates.
      {"\2\x00\x7F\x00\x80\x07\xFF\x08\x00\xD7\xFF\xE0\x00\xFF\xFF"s,
       "\u007F\u0080\u07FF\u0800\uD7FF\uE000\uFFFF"},
      {"\1\xFE\xFF\xDB\xFF\xDF\xFF\xD8\x00\xDC\x00"s, "\U0010FFFF\U00010000"},
      // An encoding byte that names none: the frame is not read.
      {"\4Text"s, std::nullopt},
  };
  for (const int version : {3, 4}) {
    for (const auto& [content, title] : cases) {
      const std::optional<TextFields> tag = ReadBytes(
          TagOf(version, 0, Frame(version, "TIT2", content) + Frame(version, "TPE1", "\0After"s)));
      ASSERT_TRUE(tag.has_value());
      EXPECT_EQ(tag->title, title) << version << ": " << testing::PrintToString(content);
      EXPECT_EQ(tag->artist, "After");
    }
  }
}

// Long values are decoded a part at a time: what falls on the border between two parts (a
// pair, a terminator, a bad byte) reads as it would anywhere else.
TEST(Id3v2Reader, LongValuesReadTheSameWhereverTheirCharactersFall) {
  using namespace std::string_literals;
  for (std::size_t before = 55; before < 140; ++before) {
    const std::string utf16Pair = "\x3D\xD8\x00\xDE"s;
    std::string utf16 = "\1\xFF\xFE"s;
    for (std::size_t i = 0; i < before; ++i) utf16 += "a\0"s;
    utf16 += utf16Pair + "\0\0B\0"s;
    std::string utf8 = "\3"s + std::string(before, 'a') + "\xF0\x9F\x98\x80\xE2\x82\0B"s;
    const std::string expected = std::string(before, 'a') + "\U0001F600";
    for (const auto& [content, title] :
         {std::pair{utf16, expected + "/B"}, std::pair{utf8, expected + "\uFFFD/B"}}) {
      const std::optional<TextFields> tag = ReadBytes(TagOf(3, 0, Frame(3, "TIT2", content)));
      ASSERT_TRUE(tag.has_value());
      EXPECT_EQ(tag->title, title) << before;
    }
    // A value of only `before` units, its terminator the last bytes of the frame or not there.
    for (const std::string& end : {"\0\0"s, ""s}) {
      std::string units = "\2"s;
      for (std::size_t i = 0; i < before; ++i) units += "\0z"s;
      const std::optional<TextFields> tag =
          ReadBytes(TagOf(3, 0, Frame(3, "TIT2", units + end + "\0"s) + Frame(3, "TPE1", "\0A"s)));
      ASSERT_TRUE(tag.has_value());
      EXPECT_EQ(tag->title, std::string(before, 'z') + (end.empty() ? "\uFFFD" : "/\uFFFD"))
          << before;
      EXPECT_EQ(tag->artist, "A");
    }
  }
}

TEST(Id3v2Reader, FrameFlagsAreUndoneOrTheFrameIsSkipped) {
  using namespace std::string_literals;
  struct FlagCase {
    const char* what;
    int version;
    unsigned char tagFlags, format;
    std::string content;
    Text title;
  };
  const std::string text = "\0Unsync \xFF\xE9"s;
  const std::string unsynchronised = "\0Unsync \xFF\0\xE9"s;
  const FlagCase cases[] = {
      {"2.4 frame unsynchronised", 4, 0, 0x02, unsynchronised, "Unsync \u00ff\u00e9"},
      {"2.4 tag unsynchronised", 4, 0x80, 0, unsynchronised, "Unsync \u00ff\u00e9"},
      {"2.4 data length indicator", 4, 0, 0x01, "\0\0\0\x0B"s + text, "Unsync \u00ff\u00e9"},
      {"2.4 unsynchronised with its length", 4, 0, 0x03, "\0\0\0\x0B"s + unsynchronised,
       "Unsync \u00ff\u00e9"},
      {"2.4 grouping byte and length", 4, 0, 0x41, "\x07\0\0\0\x0B"s + text, "Unsync \u00ff\u00e9"},
      {"2.3 grouping byte", 3, 0, 0x20, "\x07"s + text, "Unsync \u00ff\u00e9"},
      {"2.3 compressed", 3, 0, 0x80, "\0\0\0\x0B"s + Deflated(text), "Unsync \u00ff\u00e9"},
      {"2.3 compressed, grouped", 3, 0, 0xA0, "\0\0\0\x0B\x07"s + Deflated(text),
       "Unsync \u00ff\u00e9"},
      {"2.3 compressed, broken", 3, 0, 0x80, "\0\0\0\x0B"s + "x\x9C garbage", std::nullopt},
      // What a few bytes may ask for is bounded: no frame inflates past a megabyte.
      {"2.3 compressed, too large", 3, 0, 0x80, "\x7F\0\0\0"s + Deflated(text), std::nullopt},
      {"2.3 encrypted", 3, 0, 0x40, "\x80"s + text, std::nullopt},
      {"2.4 compressed", 4, 0, 0x09, "\0\0\0\x0B"s + Deflated(text), "Unsync \u00ff\u00e9"},
      {"2.4 compressed, grouped", 4, 0, 0x49, "\x07\0\0\0\x0B"s + Deflated(text),
       "Unsync \u00ff\u00e9"},
      {"2.4 compressed, broken", 4, 0, 0x09, "\0\0\0\x0B"s + "x\x9C garbage", std::nullopt},
      {"2.4 compressed without its length", 4, 0, 0x08, Deflated(text), std::nullopt},
      {"2.4 encrypted", 4, 0, 0x04, "\x80"s + text, std::nullopt},
      {"2.4 length indicator cut short", 4, 0, 0x01, "\0\0"s, std::nullopt},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<TextFields> tag = ReadBytes(TagOf(
        c.version, c.tagFlags,
        Frame(c.version, "TIT2", c.content, c.format) + Frame(c.version, "TPE1", "\0After"s)));
    ASSERT_TRUE(tag.has_value());
    EXPECT_EQ(tag->title, c.title);
    EXPECT_EQ(tag->artist, "After") << "the walk goes on after the frame";
  }

  // A 2.4 extended header counts itself; 2.3's does not count its size field.
  const std::string v24 = TagOf(4, 0x40, "\0\0\0\x06\x01\0"s + Frame(4, "TIT2", "\0Extended 2.4"s));
  EXPECT_EQ(ReadBytes(v24)->title, "Extended 2.4");
  const std::string v23 =
      TagOf(3, 0x40, "\0\0\0\x06\0\0\0\0\0\0"s + Frame(3, "TIT2", "\0Extended 2.3"s));
  EXPECT_EQ(ReadBytes(v23)->title, "Extended 2.3");
}

TEST(Id3v2Reader, Version4SizesWrittenPlainAreReadPlain) {
  using namespace std::string_literals;
  const std::string title176(176, 't');
  const std::string title255 = std::string(254, 'u') + "!";
  struct SizeCase {
    const char* what;
    std::string body;
    std::string title;
  };
  const SizeCase cases[] = {
      // 177 bytes: 0xB1 has its high bit set, so it cannot be syncsafe.
      {"a size byte above 0x7F", PlainSizedFrame("TIT2", '\0' + title176), title176},
      // 256 bytes: read syncsafe, 0x0100 would be 128 and land inside the title.
      {"a syncsafe reading off the frames", PlainSizedFrame("TIT2", '\0' + title255), title255},
      {"a syncsafe size that lands on a frame", Frame(4, "TIT2", '\0' + title255), title255},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string tag = TagOf(4, 0,
                                  c.body + PlainSizedFrame("TPE1", "\0Artist After"s) +
                                      Frame(4, "TALB", "\0Album After"s) + std::string(64, '\0'));
    const std::optional<TextFields> fields = ReadBytes(tag);
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(fields->title, c.title);
    EXPECT_EQ(fields->artist, "Artist After");
    EXPECT_EQ(fields->album, "Album After");
  }
  // In 2.3 sizes are always plain: no guess.
  const std::optional<TextFields> v23 =
      ReadBytes(TagOf(3, 0, Frame(3, "TIT2", '\0' + title255) + Frame(3, "TPE1", "\0A"s)));
  ASSERT_TRUE(v23.has_value());
  EXPECT_EQ(v23->title, title255);
  EXPECT_EQ(v23->artist, "A");
}

TEST(Id3v2Reader, AnEmptyFrameIsSkippedNotTheEnd) {
  using namespace std::string_literals;
  for (const int version : {3, 4}) {
    const std::optional<TextFields> tag = ReadBytes(
        TagOf(version, 0,
              Frame(version, "TIT1", "") + Frame(version, "TIT2", "") +
                  Frame(version, "TPE1", "\0After The Empty Ones"s) + std::string(20, '\0')));
    ASSERT_TRUE(tag.has_value());
    EXPECT_FALSE(tag->title.has_value());
    EXPECT_EQ(tag->artist, "After The Empty Ones") << version;
  }
}

TEST(Id3v2Reader, Latin1FramesWithWindowsBytesAreReadAsWindows1252) {
  using namespace std::string_literals;
  const std::pair<std::string, std::string> cases[] = {
      {"\x93Quoted\x94 \x96 it\x92s \x80"
       "5\x85"s,
       "“Quoted” – it’s €5…"},
      {"Caf\xE9 \xFF"s, "Café ÿ"},            // plain Latin-1 stays
      {"Odd \x81\x8D"s, "Odd \u0081\u008D"},  // bytes Windows-1252 leaves undefined
  };
  for (const auto& [bytes, expected] : cases) {
    const std::optional<TextFields> tag = ReadBytes(TagOf(3, 0, Frame(3, "TIT2", '\0' + bytes)));
    ASSERT_TRUE(tag.has_value());
    EXPECT_EQ(tag->title, expected);
  }
}

// The footer counts only when "3DI" stands there and the tag is 2.4: the analysis and the
// reader share the header's reading.
TEST(Id3v2Header, TheFooterCountsOnlyWhenItIsThere) {
  using namespace std::string_literals;
  const std::string body = Frame(4, "TIT2", "\0Footer?"s);
  struct FooterCase {
    const char* what;
    int version;
    bool footerWritten;
    std::int64_t length;
    std::int64_t firstFrame;
  };
  const FooterCase cases[] = {
      {"2.4 with its footer", 4, true, 10 + 18 + 10, 10 + 18 + 10},
      {"2.4 flagged, no footer", 4, false, 10 + 18, 10 + 18},
      {"2.3 flagged: the bit means nothing", 3, false, 10 + 18, 10 + 18},
      // No footer to 2.3: its ten bytes are searched past like any bytes before the audio.
      {"2.3 with bytes that look like one", 3, true, 10 + 18, 10 + 18 + 10},
  };
  const std::string audio = testsupport::ReadFile(Fixture("l3-mpeg1-cbr128-js.mp3"));
  testsupport::TempDir dir;
  for (const FooterCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string tag = TagOf(c.version, 0x10, body);
    if (c.footerWritten)
      tag += "3DI"s + static_cast<char>(c.version) + "\0\x10"s + tag.substr(6, 4);
    const std::string file = tag + audio;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
    const auto size = static_cast<std::int64_t>(file.size());
    EXPECT_EQ(mpeg::Id3v2TagLength(bytes, 4096, size), c.length);
    const std::string path = dir.File("footer.mp3");
    testsupport::WriteFile(path, file);
    mpeg::TMPEGAudio analysed;
    analysed.AssignFileName(path);
    EXPECT_EQ(analysed.Id3v2Length(), c.length);
    EXPECT_EQ(analysed.FirstFramePos(), c.firstFrame);
    EXPECT_EQ(ReadRecord(analysed)->title, "Footer?");
  }
  // A header that breaks its own rules is no header, for both.
  for (const std::string& head : {"ID3\xFF\0\0\0\0\0\x10"s, "ID3\x03\0\0\0\0\x80\x10"s}) {
    EXPECT_FALSE(mpeg::ParseId3v2Header(reinterpret_cast<const std::uint8_t*>(head.data())));
    EXPECT_FALSE(ReadBytes(head + std::string(20, '\0')).has_value());
  }
}

TEST(Id3v2Reader, TheLanguageIsTlanElseTheKeptCommentsOwn) {
  using namespace std::string_literals;
  const std::string jpnComment = Frame(3, "COMM", "\0jpn\0Comment"s);
  const std::string described = Frame(3, "COMM", "\0rusdesc\0Other"s);
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {Frame(3, "TLAN", "\0ukr"s) + jpnComment, "ukr"},
      {described + jpnComment, "jpn"},  // the blank description's comment is kept
      {described, "rus"},
      {Frame(3, "COMM", "\0\xFF\x01\0\0Bytes"s), std::nullopt},  // no language in those bytes
      {Frame(3, "TIT2", "\0No language"s), std::nullopt},
  };
  for (const auto& [body, language] : cases) {
    const std::optional<TextFields> tag = ReadBytes(TagOf(3, 0, body));
    ASSERT_TRUE(tag.has_value());
    EXPECT_EQ(tag->language, language);
  }
}

TEST(Id3v2Reader, GenreReferencesBecomeValuesOfTheirOwn) {
  using namespace std::string_literals;
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"(17)", {"17"}},
      {"(17)Rock", {"Rock"}},  // a reference followed by its own name
      {"(17)Pop", {"17", "Pop"}},
      {"(RX)(31)", {"RX", "31"}},
      {"(200)", {"200"}},
      {"((Not a reference)", {"(Not a reference)"}},
      {"(Live)", {"(Live)"}},
      {"(17", {"(17"}},
      {"Rock\0(13)\0"s, {"Rock", "13"}},
      {"\0"s, {}},
  };
  for (const int version : {2, 3, 4}) {
    for (const auto& [value, genres] : cases) {
      const std::optional<TextFields> tag =
          ReadBytes(TagOf(version, 0, Frame(version, version == 2 ? "TCO" : "TCON", '\0' + value)));
      ASSERT_TRUE(tag.has_value());
      EXPECT_EQ(tag->genres, genres) << version << ": " << testing::PrintToString(value);
    }
  }
}

TEST(Id3v2Reader, FramesNotWantedAreSkippedWithoutBeingRead) {
  using namespace std::string_literals;
  testsupport::TempDir dir;
  const std::string tag =
      TagOf(3, 0,
            Frame(3, "APIC", "\0image/jpeg\0\3\0"s + std::string(300 * 1024, '\xAB')) +
                Frame(3, "TIT2", "\0After The Picture"s) + std::string(512, '\0'));
  const std::string path = dir.File("picture.mp3");
  testsupport::WriteFile(path, tag + "audio");

  testsupport::FaultyFileSystem files;
  int error = 0;
  const auto file = mpeg::platform::Files().Open(path, false, error);
  ASSERT_TRUE(file) << error;
  const std::optional<TextFields> fields = ReadFile(*file, static_cast<std::int64_t>(tag.size()));
  ASSERT_TRUE(fields.has_value());
  EXPECT_EQ(fields->title, "After The Picture");
  EXPECT_LT(files.BytesRead(), 20 * 1024) << "the picture was read";

  // A file that cannot be read gives no tag.
  files.Break(path, {.onlyWhenWritable = false, .readError = EIO});
  const auto broken = mpeg::platform::Files().Open(path, false, error);
  ASSERT_TRUE(broken) << error;
  EXPECT_FALSE(ReadFile(*broken, static_cast<std::int64_t>(tag.size())).has_value());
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
