#pragma once

#include <array>
#include <optional>
#include <string>

#include "commands/TagGrid.h"
#include "mpegmodel/MPEGAudio.h"

namespace cmds {

using RowTexts = std::array<std::string, kColumnCount>;

// A track number as its cell shows it: empty for 0 (no track).
std::string TrackText(int track);
// The track a cell holds: an empty cell is 0; no value for anything but a number 0-255.
std::optional<int> TrackValue(const std::string& cell);

// A tag with a track (ID3v1.1) keeps this many characters of comment.
inline constexpr std::size_t kCommentWithTrack = 28;
// The comment cell as a tag with `track` holds it: cut to kCommentWithTrack characters when the
// track is not 0.
std::string CommentForTrack(const std::string& comment, int track);

// The cells of a file row for the record right after the analysis of `path`: the path as given,
// then the tag texts as UTF-8. Album and comment stay empty when they hold the no-tag marker.
RowTexts RowFromRecord(const std::string& path, const mpeg::TMPEGAudio& audio);
// The same texts as the tag holds them: bytes in the device's code page (the window turns them
// into its text at once, without going through UTF-8 for Latin-1).
RowTexts Latin1RowFromRecord(const std::string& path, const mpeg::TMPEGAudio& audio);

}  // namespace cmds
