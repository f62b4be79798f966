#pragma once

#include <cstdint>
#include <optional>

#include "id3v2/Id3v2Reader.h"
#include "textfit/FitText.h"

namespace cmds {

// What an ID3v2 tag gives an ID3v1 tag: ID3v1 policy, so it lives beside the commands and the
// ID3v2 reader reads and nothing else. An unset field keeps the value the ID3v1 tag has: its
// frame is absent or empty.
struct V1Fields {
  std::optional<textfit::Fitted> title, artist, album, year, comment;
  std::optional<std::uint8_t> genre;
  std::optional<std::uint8_t> track;
};

// Texts fitted into their room; the year's first four digits; the track when TRCK begins with
// 1 to 255, else 0; the genre code of TCON (255 when none matches). `keptTrack` is the track
// the ID3v1 tag keeps when TRCK gives none: it decides the room of the comment. `keptComment`
// is the ID3v1 tag's comment (Latin-1): when the ID3v2 tag gives a track but no comment, a kept
// comment longer than the room a track leaves is given, cut at a word, so that the cut is said.
V1Fields ToId3v1(const id3v2::TextFields& v2, std::uint8_t keptTrack,
                 std::string_view keptComment = {});

}  // namespace cmds
