#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli/AudioFile.h"

namespace cli {

// Tag fields to change, already in Latin-1; unset ones keep what the file has.
struct LatinEdit {
  std::optional<std::string> title, artist, album, year, comment;
  std::optional<std::uint8_t> genre;
  std::optional<std::uint8_t> track;
};

// Lays `edit` over the loaded record's tag, in memory only. A record without a tag starts from
// an empty one (empty texts, genre 255, track 0).
void ApplyEdit(mpeg::TMPEGAudio& audio, const LatinEdit& edit);

// Saves the loaded file's tag with `edit` laid over it. A file without a tag starts from an
// empty one (empty texts, genre 255, track 0), never from the record's no-tag values.
// Returns the reason of a failure, empty on success.
std::string WriteTag(AudioFile& file, const LatinEdit& edit);

// Removes the loaded file's tag. Returns the reason of a failure, empty on success.
std::string RemoveTag(AudioFile& file);

}  // namespace cli
