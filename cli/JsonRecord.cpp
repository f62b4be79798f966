#include "cli/JsonRecord.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string_view>
#include <vector>

#include "id3v2/TextDecode.h"
#include "mpegmodel/Latin1.h"
#include "mpegmodel/TextUtils.h"
#include "textfit/CodePage.h"

namespace cli {

namespace {

// A modification time, local time, ISO 8601 with the offset ("2024-03-05T14:07:09+01:00");
// empty when it is unknown. Written out here as strftime("%Y-%m-%dT%H:%M:%S%z") would, with
// the colon in the offset: strftime alone cost more than the rest of the line.
std::string_view IsoLocalTime(std::int64_t seconds, std::array<char, 48>& text) {
  const auto time = static_cast<std::time_t>(seconds);
  struct tm local {};
  if (seconds == -1 || localtime_r(&time, &local) == nullptr) return {};
  char* at = std::to_chars(text.data(), text.data() + 20, local.tm_year + 1900LL).ptr;
  const auto twoDigits = [&at](char before, long value) {
    *at++ = before;
    *at++ = static_cast<char>('0' + value / 10 % 10);
    *at++ = static_cast<char>('0' + value % 10);
  };
  twoDigits('-', local.tm_mon + 1);
  twoDigits('-', local.tm_mday);
  twoDigits('T', local.tm_hour);
  twoDigits(':', local.tm_min);
  twoDigits(':', local.tm_sec);
  const long minutes = (local.tm_gmtoff < 0 ? -local.tm_gmtoff : local.tm_gmtoff) / 60;
  twoDigits(local.tm_gmtoff < 0 ? '-' : '+', minutes / 60);
  twoDigits(':', minutes % 60);
  return std::string_view(text.data(), static_cast<std::size_t>(at - text.data()));
}

// The bytes that go into a JSON string as they are: neither controls nor '"', '\\', nor
// above ASCII.
constexpr std::array<bool, 256> kPlain = [] {
  std::array<bool, 256> plain{};
  for (int byte = 0x20; byte < 0x80; ++byte) plain[byte] = byte != '"' && byte != '\\';
  return plain;
}();

// The most one byte of a text can become: "\u0000".
constexpr std::size_t kWidestByte = 6;
// The most room a line leaves to the next one.
constexpr std::size_t kLargestKeptRoom = 1 << 16;

// One line of compact JSON built in place: objects whose members keep the order they are
// written in. Text that is not valid UTF-8 shows U+FFFD where its bad bytes are.
class JsonLine {
 public:
  // Written over `line`, whose room is kept from one line to the next.
  explicit JsonLine(std::string& line) : line_(line) {
    // The room is filled again for every line: what a very long line took is given back.
    if (line_.capacity() > kLargestKeptRoom) std::string().swap(line_);
    line_.resize(std::max<std::size_t>(line_.capacity(), 1024));  // room for a line, mostly
    at_ = line_.data();
    end_ = at_ + line_.size();
  }

  // An object and the key of its first member; every object here has members. Keys are this
  // program's own: they need no escaping.
  template <std::size_t N>
  JsonLine& BeginObject(const char (&firstKey)[N]) {
    return Member('{', firstKey);
  }
  // The key of the next member.
  template <std::size_t N>
  JsonLine& Key(const char (&key)[N]) {
    return Member(',', key);
  }
  void EndObject() { Put('}'); }
  void String(std::string_view text) { Quoted<PutWellFormed>(text); }
  // Texts joined as one string by a separator that needs no escaping; it follows only
  // what is not empty.
  void Joined(const std::vector<std::string>& texts, char separator) {
    Put('"');
    bool written = false;
    for (const std::string& text : texts) {
      char* at = Reserve(kWidestByte * text.size() + 1);
      if (written) *at++ = separator;
      Wrote(Escaped<PutWellFormed>(at, text));
      written = written || !text.empty();
    }
    Put('"');
  }
  // Tag bytes in the device's code page; in Latin-1, which every byte is, no byte needs
  // repairing.
  void Latin1(std::string_view latin1) {
    if (textfit::CurrentCodePage() == textfit::CodePage::kLatin1) return Quoted<PutLatin1>(latin1);
    String(textfit::TagTextToUtf8(latin1));
  }
  void Text(const std::optional<std::string>& text) { text ? String(*text) : Null(); }
  void Number(std::int64_t value) {
    constexpr std::size_t kLongest = 20;  // "-9223372036854775808"
    char* at = Reserve(kLongest);
    Wrote(std::to_chars(at, at + kLongest, value).ptr);
  }
  // Text that needs no escaping.
  void Ascii(std::string_view text) {
    Put('"');
    Put(text);
    Put('"');
  }
  void Bool(bool value) { Put(value ? "true" : "false"); }
  void Null() { Put("null"); }
  void Finish() { line_.resize(static_cast<std::size_t>(at_ - line_.data())); }

 private:
  template <std::size_t N>
  JsonLine& Member(char before, const char (&key)[N]) {
    char* at = Room(N + 3);
    *at++ = before;
    *at++ = '"';
    at = std::copy(key, key + N - 1, at);
    at[0] = '"';
    at[1] = ':';
    return *this;
  }
  // Room for `count` bytes after what is written; they are written by Wrote().
  char* Reserve(std::size_t count) {
    if (static_cast<std::size_t>(end_ - at_) < count) Grow(count);
    return at_;
  }
  void Grow(std::size_t count) {
    const auto size = static_cast<std::size_t>(at_ - line_.data());
    line_.resize(std::max(2 * line_.size(), size + count));
    at_ = line_.data() + size;
    end_ = line_.data() + line_.size();
  }
  // The line now ends at `end`, within the room reserved.
  void Wrote(char* end) { at_ = end; }
  // The next `count` bytes of the line, to be written.
  char* Room(std::size_t count) {
    char* at = Reserve(count);
    at_ += count;
    return at;
  }
  void Put(char c) { *Room(1) = c; }
  void Put(std::string_view bytes) { std::memcpy(Room(bytes.size()), bytes.data(), bytes.size()); }

  template <auto PutHigh>
  void Quoted(std::string_view text) {
    char* at = Reserve(kWidestByte * text.size() + 2);
    *at++ = '"';
    at = Escaped<PutHigh>(at, text);
    *at++ = '"';
    Wrote(at);
  }
  // A string's bytes between its quotes, written at `at` (room for kWidestByte per byte);
  // returns where they end. `PutHigh` writes the bytes above ASCII from `next` on and returns
  // the first it leaves.
  template <auto PutHigh>
  static char* Escaped(char* at, std::string_view text) {
    const char* next = text.data();
    const char* const end = next + text.size();
    while (next != end) {
      if (end - next >= 8 && EightPlain(next)) {
        std::memcpy(at, next, 8);
        at += 8;
        next += 8;
        continue;
      }
      // Byte by byte through these eight, or what is left.
      const char* const stop = end - next >= 8 ? next + 8 : end;
      while (next < stop) {
        const auto byte = static_cast<unsigned char>(*next);
        if (kPlain[byte]) {
          *at++ = *next++;
        } else if (byte < 0x80) {
          at = Escape(at, *next++);
        } else {
          next = PutHigh(at, next, end);
        }
      }
    }
    return at;
  }
  // Whether the eight bytes at `bytes` are all plain. A byte below 0x20 borrows when 0x20 is
  // taken from it, and '"' or '\\' gives a zero byte once xored with it: either sets the high
  // bit of some byte, as one above ASCII does.
  static bool EightPlain(const char* bytes) {
    constexpr std::uint64_t kEach = 0x0101010101010101;
    std::uint64_t v;
    std::memcpy(&v, bytes, 8);
    const auto below = [](std::uint64_t x, std::uint64_t n) { return (x - kEach * n) & ~x; };
    const std::uint64_t flagged =
        v | below(v, 0x20) | below(v ^ (kEach * '"'), 1) | below(v ^ (kEach * '\\'), 1);
    return (flagged & kEach * 0x80) == 0;
  }
  // Bytes above ASCII are checked as UTF-8 a run at a time: any ASCII byte ends a sequence,
  // and a cut one gives U+FFFD.
  static const char* PutWellFormed(char*& at, const char* next, const char* end) {
    const char* run = next + 1;
    while (run != end && static_cast<unsigned char>(*run) >= 0x80) ++run;
    at = id3v2::PutWellFormedUtf8(at, std::string_view(next, static_cast<std::size_t>(run - next)));
    return run;
  }
  static const char* PutLatin1(char*& at, const char* next, const char*) {
    at = mpeg::PutLatin1AsUtf8(at, *next);
    return next + 1;
  }
  static char* Escape(char* at, char c) {
    char escaped = 0;
    switch (c) {
      case '"':
      case '\\':
        escaped = c;
        break;
      case '\b':
        escaped = 'b';
        break;
      case '\f':
        escaped = 'f';
        break;
      case '\n':
        escaped = 'n';
        break;
      case '\r':
        escaped = 'r';
        break;
      case '\t':
        escaped = 't';
        break;
      default: {
        static constexpr char kHex[] = "0123456789abcdef";
        const auto byte = static_cast<unsigned char>(c);
        const char unicode[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
        return std::copy(unicode, unicode + sizeof unicode, at);
      }
    }
    at[0] = '\\';
    at[1] = escaped;
    return at + 2;
  }

  std::string& line_;  // its size is the room
  char* at_;           // where the next byte goes
  char* end_;          // where the room ends
};

// The ID3v2 fields; several genres are joined with '/'.
void Id3v2Object(JsonLine& json, const std::optional<id3v2::TextFields>& v2) {
  if (!v2) return json.Null();
  json.BeginObject("Version").String(v2->version);
  json.Key("Title").Text(v2->title);
  json.Key("Artist").Text(v2->artist);
  json.Key("Album").Text(v2->album);
  json.Key("Year").Text(v2->year);
  json.Key("Comment").Text(v2->comment);
  json.Key("Genre");
  if (v2->genres.empty()) {
    json.Null();
  } else {
    json.Joined(v2->genres, '/');
  }
  const std::optional<long> track = v2->track ? id3v2::LeadingNumber(*v2->track) : std::nullopt;
  json.Key("Track");
  track ? json.Number(*track) : json.Null();
  json.EndObject();
}

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      group = (group << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      out += k <= n ? kDigits[(group >> (18 - 6 * k)) & 0x3F] : '=';
    }
  }
  return out;
}

}  // namespace

std::string_view JsonRecordWriter::ModifiedText(std::int64_t seconds) {
  if (seconds != modifiedSeconds_) {
    std::array<char, 48> text;
    modifiedText_ = IsoLocalTime(seconds, text);
    modifiedSeconds_ = seconds;
  }
  return modifiedText_;
}

const std::string& JsonRecordWriter::Line(const mpeg::TMPEGAudio& audio,
                                          const std::optional<id3v2::TextFields>& v2) {
  const mpeg::TAudioData& d = audio.Data();
  JsonLine json(line_);
  json.BeginObject("TagMarker").Latin1(d.TagMarker.str());
  json.Key("Title").Latin1(d.Title.str());
  json.Key("Artist").Latin1(d.Artist.str());
  json.Key("Album").Latin1(d.Album.str());
  json.Key("Year").Latin1(d.Year.str());  // all four bytes, zero bytes as \u0000
  json.Key("Comment").Latin1(d.Comment.str());
  json.Key("GenreNr").Number(d.GenreNr);
  json.Key("GenreName").Latin1(mpeg::TrimmedView(audio.GenreText()));
  json.Key("Track").Number(d.Track);
  json.Key("Duration").Number(d.Duration);
  json.Key("Length").Number(d.Length);
  json.Key("Version").Number(d.Version);
  json.Key("Layer").Number(d.Layer);
  json.Key("SampleRate").Number(d.SampleRate);
  json.Key("BitRate").Number(d.BitRate);
  json.Key("Mode").Number(d.Mode);
  json.Key("Copyright").Bool(d.Copyright);
  json.Key("Original").Bool(d.Original);
  json.Key("ErrorProt").Bool(d.ErrorProt);
  json.Key("Padding").Bool(d.Padding);
  json.Key("FrameLength").Number(d.FrameLength);
  json.Key("FileName").String(d.FileName);
  // U+FFFD in FileName loses bytes: the name as it is, for a script to reach the file.
  if (mpeg::FirstMalformedUtf8(d.FileName) != std::string_view::npos) {
    json.Key("FileNameBytes").Ascii(Base64(d.FileName));
  }
  json.Key("FileDate").Number(d.FileDate);
  json.Key("VolumeLabel").String(d.VolumeLabel.str());
  json.Key("FirstFramePos").Number(audio.FirstFramePos());
  json.Key("HasTag").Bool(audio.HasTag());
  json.Key("IsValid").Bool(audio.IsValid());
  json.Key("FileModified").String(ModifiedText(audio.FileModified()));
  json.Key("FileSize").Number(audio.FileSize());
  json.Key("AverageBitRate").Number(audio.AverageBitRate());
  json.Key("FrameCount").Number(audio.FrameCount());
  json.Key("ID3v2");
  Id3v2Object(json, v2);
  json.EndObject();
  json.Finish();
  return line_;
}

std::string JsonQuoted(std::string_view text) {
  std::string line;
  JsonLine json(line);
  json.String(text);
  json.Finish();
  return line;
}

}  // namespace cli
