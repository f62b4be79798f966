#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace textfit {

// The room of each ID3v1 text field, in bytes.
inline constexpr std::size_t kTextRoom = 30;
inline constexpr std::size_t kYearRoom = 4;
// With a track number the comment gives its last two bytes to the track (ID3v1.1).
inline constexpr std::size_t kCommentRoomWithTrack = 28;

// Latin-1 text of at most the room asked for, and what fitting did to the text given.
struct Fitted {
  std::string latin1;
  bool changed = false;  // a character was mapped, transliterated or removed
  bool cut = false;      // the text was longer than its room
  bool Altered() const { return changed || cut; }
};

// Fits UTF-8 text (malformed bytes included) into `room` bytes of Latin-1: NFC first; Latin-1
// characters kept; typographic characters mapped; compatibility forms (math letters, circled
// digits) made plain; every other script transliterated to Latin letters, the way chosen by
// `language` (see TextLanguage; "" lets the text itself say); what nothing can spell dropped;
// then, if anything changed, runs of spaces made one and the ends trimmed; a longer text cut at a
// word end near the limit when there is one.
Fitted FitLatin1(std::string_view utf8, std::size_t room, std::string_view language = {});

// Latin-1 text already in a tag, cut into a smaller room the way FitLatin1 cuts.
Fitted CutLatin1(std::string_view latin1, std::size_t room);

// The room of the comment: 28 bytes when a track number takes the tag's last two.
std::size_t CommentRoom(int track);

}  // namespace textfit
