#include "cli/JsonRecord.h"

#include <charconv>
#include <ctime>
#include <string_view>

#include "id3v2/TextDecode.h"
#include "mpegmodel/Latin1.h"
#include "mpegmodel/TextUtils.h"

namespace cli {

namespace {

// A modification time, local time, ISO 8601 with the offset ("2024-03-05T14:07:09+01:00");
// empty when it is unknown.
std::string IsoLocalTime(std::int64_t seconds) {
  const auto time = static_cast<std::time_t>(seconds);
  struct tm local {};
  if (seconds == -1 || localtime_r(&time, &local) == nullptr) return {};
  char text[40];
  if (std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local) == 0) return {};
  std::string iso = text;
  iso.insert(iso.size() - 2, ":");  // +0100 -> +01:00
  return iso;
}

// One line of compact JSON built in place: objects whose members keep the order they are
// written in. Text that is not valid UTF-8 shows U+FFFD where its bad bytes are.
class JsonLine {
 public:
  void BeginObject() {
    line_ += '{';
    first_ = true;
  }
  void EndObject() {
    line_ += '}';
    first_ = false;
  }
  JsonLine& Key(std::string_view key) {
    if (!first_) line_ += ',';
    first_ = false;
    String(key);
    line_ += ':';
    return *this;
  }
  void String(std::string_view text) {
    line_ += '"';
    // Runs of bytes above ASCII are checked as UTF-8; ASCII is copied or escaped.
    for (std::size_t i = 0; i < text.size();) {
      const bool ascii = IsAscii(text[i]);
      std::size_t end = i;
      while (end < text.size() && IsAscii(text[end]) == ascii &&
             !(ascii && NeedsEscape(text[end]))) {
        ++end;
      }
      if (!ascii) {
        id3v2::AppendWellFormedUtf8(line_, text.substr(i, end - i));
      } else if (end == i) {
        Escape(text[end++]);
      } else {
        line_.append(text.substr(i, end - i));
      }
      i = end;
    }
    line_ += '"';
  }
  void Text(const std::optional<std::string>& text) { text ? String(*text) : Null(); }
  void Number(std::int64_t value) {
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    line_.append(digits, end);
  }
  void Bool(bool value) { line_ += value ? "true" : "false"; }
  void Null() { line_ += "null"; }
  std::string Take() { return std::move(line_); }

 private:
  static bool IsAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }
  // ASCII that cannot stand as it is in a JSON string.
  static bool NeedsEscape(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\';
  }
  void Escape(char c) {
    switch (c) {
      case '"':
        line_ += "\\\"";
        return;
      case '\\':
        line_ += "\\\\";
        return;
      case '\b':
        line_ += "\\b";
        return;
      case '\f':
        line_ += "\\f";
        return;
      case '\n':
        line_ += "\\n";
        return;
      case '\r':
        line_ += "\\r";
        return;
      case '\t':
        line_ += "\\t";
        return;
      default: {
        static constexpr char kHex[] = "0123456789abcdef";
        const auto byte = static_cast<unsigned char>(c);
        line_ += "\\u00";
        line_ += kHex[byte >> 4];
        line_ += kHex[byte & 0xF];
      }
    }
  }

  std::string line_;
  bool first_ = true;
};

// The ID3v2 fields; several genres are joined with '/'.
void Id3v2Object(JsonLine& json, const std::optional<id3v2::TextFields>& v2) {
  if (!v2) return json.Null();
  json.BeginObject();
  json.Key("Version").String(v2->version);
  json.Key("Title").Text(v2->title);
  json.Key("Artist").Text(v2->artist);
  json.Key("Album").Text(v2->album);
  json.Key("Year").Text(v2->year);
  json.Key("Comment").Text(v2->comment);
  json.Key("Genre");
  if (v2->genres.empty()) {
    json.Null();
  } else {
    std::string genres;
    for (const std::string& genre : v2->genres) genres += (genres.empty() ? "" : "/") + genre;
    json.String(genres);
  }
  const std::optional<long> track = v2->track ? id3v2::LeadingNumber(*v2->track) : std::nullopt;
  json.Key("Track");
  track ? json.Number(*track) : json.Null();
  json.EndObject();
}

}  // namespace

std::string JsonRecordLine(const mpeg::TMPEGAudio& audio,
                           const std::optional<id3v2::TextFields>& v2) {
  const mpeg::TAudioData& d = audio.Data();
  const auto text = [](std::string_view latin1) { return mpeg::Latin1ToUtf8(latin1); };
  JsonLine json;
  json.BeginObject();
  json.Key("TagMarker").String(text(d.TagMarker.str()));
  json.Key("Title").String(text(d.Title.str()));
  json.Key("Artist").String(text(d.Artist.str()));
  json.Key("Album").String(text(d.Album.str()));
  json.Key("Year").String(text(d.Year.str()));  // all four bytes, zero bytes as \u0000
  json.Key("Comment").String(text(d.Comment.str()));
  json.Key("GenreNr").Number(d.GenreNr);
  json.Key("GenreName").String(text(mpeg::TrimBoth(audio.GenreText())));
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
  json.Key("FileDate").Number(d.FileDate);
  json.Key("VolumeLabel").String(d.VolumeLabel.str());
  json.Key("FirstFramePos").Number(audio.FirstFramePos());
  json.Key("HasTag").Bool(audio.HasTag());
  json.Key("IsValid").Bool(audio.IsValid());
  json.Key("FileModified").String(IsoLocalTime(audio.FileModified()));
  json.Key("FileSize").Number(audio.FileSize());
  json.Key("ID3v2");
  Id3v2Object(json, v2);
  json.EndObject();
  return json.Take();
}

}  // namespace cli
