// The macros that read the file's path: its parts, and artist and title taken from a name
// of the form "Artist - Title.ext". Paths are UTF-8 already and pass as they are.
#include "Providers.h"
#include "mpegmodel/Latin1.h"
#include "mpegmodel/MPEGAudio.h"
#include "mpegmodel/TextUtils.h"
#include "platform/Platform.h"

namespace mpeg::providers {

namespace {

std::string NameOfFile(const TMPEGAudio& record) {
  return platform::NamePart(record.FileName());
}

}  // namespace

std::string FileName(const TMPEGAudio& record) {
  return NameOfFile(record);
}

// Without a short form the error text comes whole: it holds no separator.
std::string FileNameShort(const TMPEGAudio& record) {
  return platform::NamePart(record.ShortFileName());
}

std::string FilePath(const TMPEGAudio& record) {
  return platform::PathPart(record.FileName());
}

std::string ExtractedArtist(const TMPEGAudio& record) {
  const std::string name = NameOfFile(record);
  const auto separator = name.find(ArtistTitleSeparator);
  if (separator == std::string::npos) return {};
  return TrimBoth(name.substr(0, separator));
}

// The trim comes before the extension is cut, so "Title .mp3" keeps its inner space here;
// the expansion's own trim removes it.
std::string ExtractedTitle(const TMPEGAudio& record) {
  const std::string name = NameOfFile(record);
  const auto separator = name.find(ArtistTitleSeparator);
  if (separator == std::string::npos) return {};
  std::string title = TrimBoth(name.substr(separator + 1));
  if (const auto dot = title.rfind('.'); dot != std::string::npos) title.resize(dot);
  return title;
}

std::string GuessedArtist(const TMPEGAudio& record) {
  if (record.HasTag()) return TagBytesToUtf8(record.ArtistText());
  const std::string extracted = ExtractedArtist(record);
  return extracted.empty() ? Latin1ToUtf8(record.DefaultArtist.str()) : extracted;
}

std::string GuessedTitle(const TMPEGAudio& record) {
  if (record.HasTag()) return TagBytesToUtf8(record.TitleText());
  const std::string extracted = ExtractedTitle(record);
  return extracted.empty() ? Latin1ToUtf8(record.DefaultTitle.str()) : extracted;
}

}  // namespace mpeg::providers
