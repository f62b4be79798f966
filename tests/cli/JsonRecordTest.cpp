// The record line of "show --json" must stay byte for byte what nlohmann::ordered_json made of
// it: the line is built here with nlohmann as it used to be, and compared.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>

#include "CliTest.h"
#include "cli/JsonRecord.h"
#include "mpegmodel/Latin1.h"
#include "mpegmodel/TextUtils.h"

namespace clitest {
namespace {

using Text = std::optional<std::string>;

// An empty string stands for -1 and for a time that localtime_r or strftime cannot handle.
// Otherwise the result is local time under the TZ in force, so a change of zone must come, with
// tzset, before the call.
std::string ReferenceTime(std::int64_t seconds) {
  const auto time = static_cast<std::time_t>(seconds);
  struct tm local {};
  if (seconds == -1 || localtime_r(&time, &local) == nullptr) return {};
  char text[40];
  if (std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local) == 0) return {};
  std::string iso = text;
  // strftime writes the offset without a colon; two characters from the end is where it belongs,
  // so +0530 becomes +05:30.
  iso.insert(iso.size() - 2, ":");
  return iso;
}

// RFC 4648 base64, six bits at a time.
std::string ReferenceBase64(const std::string& bytes) {
  const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::uint32_t bits = 0;
  int count = 0;
  for (const char c : bytes) {
    // The cast stops a byte such as 0xE9 from being sign-extended over the bits already gathered.
    // At most four bits wait from earlier bytes, so no more than 12 matter here; older ones are
    // masked off below or fall out of the 32.
    bits = (bits << 8) | static_cast<unsigned char>(c);
    count += 8;
    while (count >= 6) {
      count -= 6;
      out += digits[(bits >> count) & 0x3F];
    }
  }
  // Two or four leftover bits are filled with zeros on the right to a full digit. The single byte
  // 0x41 gives digit 16 from its upper six bits, then 01 becomes 010000, 16 again: "QQ", padded to
  // "QQ==".
  if (count > 0) out += digits[(bits << (6 - count)) & 0x3F];
  while (out.size() % 4 != 0) out += '=';
  return out;
}

// Keeps an absent text apart from an empty one: null for the first, "" for the second.
nlohmann::ordered_json ReferenceText(const Text& text) {
  return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

// ordered_json writes the keys in the order they were first assigned, so the order of these
// statements is part of the expected bytes.
std::string ReferenceLine(const mpeg::TMPEGAudio& audio,
                          const std::optional<id3v2::TextFields>& v2) {
  const mpeg::TAudioData& d = audio.Data();
  const auto text = [](std::string_view latin1) { return mpeg::Latin1ToUtf8(latin1); };
  nlohmann::ordered_json j;
  j["TagMarker"] = text(d.TagMarker.str());
  j["Title"] = text(d.Title.str());
  j["Artist"] = text(d.Artist.str());
  j["Album"] = text(d.Album.str());
  j["Year"] = text(d.Year.str());
  j["Comment"] = text(d.Comment.str());
  j["GenreNr"] = d.GenreNr;
  j["GenreName"] = text(mpeg::TrimBoth(audio.GenreText()));
  j["Track"] = d.Track;
  j["Duration"] = d.Duration;
  j["Length"] = d.Length;
  j["Version"] = d.Version;
  j["Layer"] = d.Layer;
  j["SampleRate"] = d.SampleRate;
  j["BitRate"] = d.BitRate;
  j["Mode"] = d.Mode;
  j["Copyright"] = d.Copyright;
  j["Original"] = d.Original;
  j["ErrorProt"] = d.ErrorProt;
  j["Padding"] = d.Padding;
  j["FrameLength"] = d.FrameLength;
  j["FileName"] = d.FileName;
  // dump() is strict by default and throws type_error on a string that is not UTF-8. The trial
  // dump so decides whether FileNameBytes appears; that key carries the exact bytes, which the
  // replacing dump at the end loses.
  try {
    (void)nlohmann::json(d.FileName).dump();
  } catch (const nlohmann::json::type_error&) {  // not UTF-8
    j["FileNameBytes"] = ReferenceBase64(d.FileName);
  }
  j["FileDate"] = d.FileDate;
  j["VolumeLabel"] = d.VolumeLabel.str();
  j["FirstFramePos"] = audio.FirstFramePos();
  j["HasTag"] = audio.HasTag();
  j["IsValid"] = audio.IsValid();
  j["FileModified"] = ReferenceTime(audio.FileModified());
  j["FileSize"] = audio.FileSize();
  j["AverageBitRate"] = audio.AverageBitRate();
  j["FrameCount"] = audio.FrameCount();
  if (!v2) {
    j["ID3v2"] = nullptr;
  } else {
    nlohmann::ordered_json o;
    o["Version"] = v2->version;
    o["Title"] = ReferenceText(v2->title);
    o["Artist"] = ReferenceText(v2->artist);
    o["Album"] = ReferenceText(v2->album);
    o["Year"] = ReferenceText(v2->year);
    o["Comment"] = ReferenceText(v2->comment);
    std::string genres;
    // Rock and Pop give "Rock/Pop". The slash depends on the text so far, not on the position, so
    // two empty genres give "" without a slash; null is kept for an empty list.
    for (const std::string& genre : v2->genres) genres += (genres.empty() ? "" : "/") + genre;
    o["Genre"] =
        v2->genres.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(genres);
    const std::optional<long> track = v2->track ? id3v2::LeadingNumber(*v2->track) : std::nullopt;
    o["Track"] = track ? nlohmann::ordered_json(*track) : nlohmann::ordered_json(nullptr);
    j["ID3v2"] = o;
  }
  // Indent -1 keeps the record on one line, false leaves non-ASCII characters as UTF-8, and
  // replace puts U+FFFD where bytes are not UTF-8 instead of throwing.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Equal lines, or where they part (the lines may be long).
::testing::AssertionResult SameLine(const std::string& line, const std::string& expected) {
  if (line == expected) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < line.size() && at < expected.size() && line[at] == expected[at]) ++at;
  // Starts up to 40 bytes before the difference, without unsigned wrap-around near the start: a
  // difference at byte 100 shows bytes 60 to 139. As from never exceeds at, substr stays in range
  // even if one line is a prefix of the other.
  const std::size_t from = at < 40 ? 0 : at - 40;
  return ::testing::AssertionFailure()
         << "differs at byte " << at << "\n  got:      " << line.substr(from, 80)
         << "\n  expected: " << expected.substr(from, 80);
}

// One writer lives through a test unless NewRun replaces it, so a line spoiled by what an earlier
// one left behind differs from ReferenceLine, which keeps no state.
class JsonRecordTest : public CliTest {
 protected:
  // Lines of one run: each is written over the one before, and may reuse what it computed.
  void ExpectSameAsBefore(const mpeg::TMPEGAudio& audio,
                          const std::optional<id3v2::TextFields>& v2) {
    EXPECT_TRUE(SameLine(writer_.Line(audio, v2), ReferenceLine(audio, v2)));
  }
  // A new run, as after a change of zone.
  void NewRun() { writer_ = cli::JsonRecordWriter(); }
  // Has to be called before AssignFileName, so that the answer is in place when a missing file
  // fails to open.
  static void Quiet(mpeg::TMPEGAudio& audio) {
    audio.OnOpenError = [](const mpeg::TAudioData&) { return mpeg::kAnswerCancel; };
  }

 private:
  cli::JsonRecordWriter writer_;
};

// The braces fill TextFields by position, so the values must keep the order of its members; the
// last one is left without a value.
id3v2::TextFields Fields(const char* version, Text title, Text artist, Text album, Text year,
                         Text comment, std::vector<std::string> genres, Text track) {
  return {version, title, artist, album, year, comment, std::move(genres), track, std::nullopt};
}

TEST_F(JsonRecordTest, AwkwardRecordsGiveTheLineTheyAlwaysGave) {
  const std::string tagged = Copy(kTagged, "tagged.mp3");
  const std::string mpeg2 = Copy(kMpeg2Tagged, "year of zero bytes.mp3");
  // More than 4 GiB, holes only: the size needs 64 bits and Length stops at 2 GiB - 1.
  const std::string huge = Folder() + "/huge.mp3";
  {
    const int fd = open(huge.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // Extending a file this way writes no data, yet its size becomes 5,000,000,123 bytes, beyond
    // the 4,294,967,296 values of 32 bits.
    ASSERT_EQ(ftruncate(fd, 5'000'000'123LL), 0);
    close(fd);
  }
  const std::nullopt_t none = std::nullopt;
  struct RecordCase {
    const char* what;
    std::function<void(mpeg::TMPEGAudio&)> prepare;
    std::optional<id3v2::TextFields> v2;
  };
  // The control characters are given with their length, 8, because they start with a zero byte, at
  // which a plain literal would end. The byte runs after them mix cut-off, overlong, surrogate and
  // out-of-range sequences with a genuine U+FFFD, which has to pass unchanged.
  const RecordCase cases[] = {
      {"tagged, no ID3v2", [&](auto& a) { a.AssignFileName(tagged); }, none},
      {"every ID3v2 field", [&](auto& a) { a.AssignFileName(tagged); },
       Fields("2.4", "Caf\u00e9 \u6771\u4eac", "A/B", "", "2024", "c\n\"q\"\\", {"Rock", "Pop"},
              "07/12")},
      {"ID3v2 fields absent", [&](auto& a) { a.AssignFileName(tagged); },
       Fields("2.2", none, none, none, none, none, {}, none)},
      {"ID3v2 texts with control characters and bad UTF-8",
       [&](auto& a) { a.AssignFileName(tagged); },
       Fields("2.3", std::string("\0\x01\x1f\x7f\b\f\r\t", 8), "\xC3\x28\xE2\x82\x41\xF0\x9F",
              "\xED\xA0\x80\xEF\xBF\xBD\xF4\x90\x80\x80", "\xC0\xAF\xE0\x80\xAF",
              "\x80\xBF\xFE\xFF\xF8\x88\x80\x80\x80", {"\xE2\x82", "\x9B[31m"}, "a7")},
      {"ID3v2 track past any number", [&](auto& a) { a.AssignFileName(tagged); },
       Fields("2.3", none, none, none, none, none, {"", ""}, "99999999999999999999")},
      {"year of zero bytes, genre without name", [&](auto& a) { a.AssignFileName(mpeg2); }, none},
      {"larger than 4 GiB",
       [&](auto& a) {
         a.ScanLimit = 1 << 16;
         a.AssignFileName(huge);
       },
       none},
      {"missing file whose name is not UTF-8",
       [&](auto& a) { a.AssignFileName(Folder() + "/\x1b[2J\xE9\xC3(\"q\\\x7f\xF0\x9F\x98.mp3"); },
       none},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.what);
    mpeg::TMPEGAudio audio;
    Quiet(audio);
    c.prepare(audio);
    ExpectSameAsBefore(audio, c.v2);
  }

  // Every Latin-1 byte in the ID3v1 texts, four fields of 28 bytes at a time.
  for (int first = 0; first < 256; first += 4 * 28) {
    mpeg::TMPEGAudio audio;
    Quiet(audio);
    audio.AssignFileName(tagged);
    std::string bytes;
    // The passes start at 0, 112 and 224. The last one runs to 335, and the mask brings 256 to 335
    // back to 0 to 79, so its four fields are full too.
    for (int b = first; b < first + 4 * 28; ++b) bytes += static_cast<char>(b & 0xFF);
    audio.SetTitle(bytes.substr(0, 28));
    audio.SetArtist(bytes.substr(28, 28));
    audio.SetAlbum(bytes.substr(56, 28));
    audio.SetComment(bytes.substr(84, 28));
    SCOPED_TRACE(first);
    ExpectSameAsBefore(audio, std::nullopt);
  }
}

TEST_F(JsonRecordTest, ModificationTimesInEveryZoneAsBefore) {
  const std::string path = Copy(kTagged, "a.mp3");
  const char* const savedZone = std::getenv("TZ");
  // Copied because setenv may invalidate the pointer from getenv; after this, savedZone only tells
  // whether TZ was set.
  const std::string saved = savedZone ? savedZone : "";
  // Offsets of whole hours, of minutes on either side of UTC, and of seconds (as old local
  // mean times had); times before 1970 and past 2038.
  for (const char* zone : {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3", "IST-5:30", "NST+3:30",
                           "LMT-0:19:32", "LMT+0:00:30"}) {
    // A POSIX offset is what must be added to local time to reach UTC, so IST-5:30 is +05:30 and
    // NST+3:30 is -03:30.
    setenv("TZ", zone, 1);
    // localtime_r need not reread TZ by itself, so tzset makes the change count. NewRun then drops
    // whatever the writer worked out under the zone before.
    tzset();
    NewRun();
    // Files of the same second one after the other, and the last second before summer time
    // after its first one.
    for (const std::int64_t seconds :
         {0LL, -1'000'000'000LL, 1'711'846'799LL, 1'711'846'800LL, 1'711'846'800LL, 1'711'846'799LL,
          1'711'846'799LL, 4'000'000'000LL, 9'000'000'000LL}) {
      // In the CET zone 1711846799 is 01:59:59+01:00 and the next second is 03:00:00+02:00, so
      // neither hour nor offset may be carried over from a neighbouring time.
      const timespec times[2] = {{seconds, 0}, {seconds, 0}};
      ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
      mpeg::TMPEGAudio audio;
      Quiet(audio);
      audio.AssignFileName(path);
      SCOPED_TRACE(std::string(zone) + " " + std::to_string(seconds));
      ExpectSameAsBefore(audio, std::nullopt);
    }
  }
  savedZone ? setenv("TZ", saved.c_str(), 1) : unsetenv("TZ");
  tzset();
}

TEST_F(JsonRecordTest, TextOfAnyBytesIsEscapedAndRepairedAsBefore) {
  const std::nullopt_t none = std::nullopt;
  mpeg::TMPEGAudio audio;
  Quiet(audio);
  audio.AssignFileName(Copy(kTagged, "a.mp3"));
  // Every pair of bytes; every lead of a long sequence with every follower and a third byte
  // on each side of the continuation range; and random bytes, mostly not ASCII.
  std::string pairs;
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) pairs += {static_cast<char>(a), static_cast<char>(b)};
  }
  std::string triples;
  for (int lead = 0xE0; lead <= 0xFF; ++lead) {
    for (int second = 0; second < 256; ++second) {
      for (const int third : {0x41, 0x7F, 0x80, 0xBF, 0xC0}) {
        // The closing 0xBF completes a four-byte sequence where the bytes before allow it: F0 90
        // 80 BF is U+1003F. After E0 A0 80, already whole as U+0800, it is a stray byte.
        triples += {static_cast<char>(lead), static_cast<char>(second), static_cast<char>(third),
                    static_cast<char>(0xBF)};
      }
    }
  }
  std::mt19937 random(9);
  std::string noise;
  for (int i = 0; i < 100000; ++i) {
    const auto value = random();
    // The low three bits choose the kind and bits 8 to 14 the value: about one byte in eight is
    // ASCII, the others lie in 0x80 to 0xFF.
    noise += static_cast<char>(value % 8 == 0 ? value >> 8 & 0x7F : 0x80 | (value >> 8 & 0x7F));
  }
  // Every byte alone among plain ones, at every place of eight bytes read together.
  std::string alone;
  for (int byte = 0; byte < 256; ++byte) {
    for (int at = 0; at < 16; ++at) {
      std::string block(16, 'x');
      block[at] = static_cast<char>(byte);
      alone += block;
    }
  }
  // Dropping three bytes shifts the 16-byte blocks against the start of the text, and 21 bytes
  // leave a tail of five after two groups of eight.
  ExpectSameAsBefore(audio, Fields("2.4", pairs, triples, noise, alone.substr(3),
                                   alone.substr(0, 21), {}, std::nullopt));
  // A short line after them, written where they were.
  ExpectSameAsBefore(audio, Fields("2.3", "a", "b", none, none, none, {"c"}, "1"));
}

TEST_F(JsonRecordTest, EveryLatin1ByteAtEveryPlaceAsBefore) {
  mpeg::TMPEGAudio audio;
  Quiet(audio);
  audio.AssignFileName(Copy(kTagged, "a.mp3"));
  for (int byte = 0; byte < 256; ++byte) {
    for (std::size_t at = 0; at < 8; ++at) {
      std::string text(28, 'x');
      text[at] = static_cast<char>(byte);
      audio.SetTitle(text);
      // Put back to x so that the next field holds the tested byte once. With at = 3 it stands at
      // 3 in the title, 11 in the artist, 19 in the album and 23 in the comment.
      text[at] = 'x';
      text[at + 8] = static_cast<char>(byte);
      audio.SetArtist(text);
      text[at + 8] = 'x';
      text[at + 16] = static_cast<char>(byte);
      audio.SetAlbum(text);
      text[at + 16] = 'x';
      text[20 + at] = static_cast<char>(byte);  // the last eight
      audio.SetComment(text);
      SCOPED_TRACE(testing::Message() << byte << " at " << at);
      ExpectSameAsBefore(audio, std::nullopt);
    }
  }
}

}  // namespace
}  // namespace clitest
