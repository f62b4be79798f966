#include "cli/JsonRecord.h"

#include <ctime>
#include <nlohmann/json.hpp>
#include <string_view>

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

nlohmann::ordered_json Text(const std::optional<std::string>& text) {
  return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

// The ID3v2 fields; several genres are joined with '/'.
nlohmann::ordered_json Id3v2Object(const std::optional<id3v2::TextFields>& v2) {
  if (!v2) return nullptr;
  nlohmann::ordered_json j;
  j["Version"] = v2->version;
  j["Title"] = Text(v2->title);
  j["Artist"] = Text(v2->artist);
  j["Album"] = Text(v2->album);
  j["Year"] = Text(v2->year);
  j["Comment"] = Text(v2->comment);
  if (v2->genres.empty()) {
    j["Genre"] = nullptr;
  } else {
    std::string genres;
    for (const std::string& genre : v2->genres) genres += (genres.empty() ? "" : "/") + genre;
    j["Genre"] = genres;
  }
  const std::optional<long> track = v2->track ? id3v2::LeadingNumber(*v2->track) : std::nullopt;
  j["Track"] = track ? nlohmann::ordered_json(*track) : nlohmann::ordered_json(nullptr);
  return j;
}

}  // namespace

std::string JsonRecordLine(const mpeg::TMPEGAudio& audio,
                           const std::optional<id3v2::TextFields>& v2) {
  const mpeg::TAudioData& d = audio.Data();
  const auto text = [](std::string_view latin1) { return mpeg::Latin1ToUtf8(latin1); };
  nlohmann::ordered_json j;
  j["TagMarker"] = text(d.TagMarker.str());
  j["Title"] = text(d.Title.str());
  j["Artist"] = text(d.Artist.str());
  j["Album"] = text(d.Album.str());
  j["Year"] = text(d.Year.str());  // all four bytes, zero bytes as \u0000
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
  j["FileDate"] = d.FileDate;
  j["VolumeLabel"] = d.VolumeLabel.str();
  j["FirstFramePos"] = audio.FirstFramePos();
  j["HasTag"] = audio.HasTag();
  j["IsValid"] = audio.IsValid();
  j["FileModified"] = IsoLocalTime(audio.FileModified());
  j["FileSize"] = audio.FileSize();
  j["ID3v2"] = Id3v2Object(v2);
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace cli
