#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "AudioData.h"

namespace mpeg {

// The ID3v1 tag: the last 128 bytes of a file, read by the analysis and written by SaveTag.
inline constexpr std::size_t kTagSize = 128;
using TagImage = std::array<std::uint8_t, kTagSize>;

// A comment's room: 30 bytes in an ID3v1.0 tag, 28 in an ID3v1.1 tag, whose bytes 125 and 126
// hold a zero and the track number.
inline constexpr std::size_t kCommentRoom = 30;
inline constexpr std::size_t kCommentRoomWithTrack = 28;

// Whether the bytes begin with "TAG", upper case.
bool IsTagImage(const TagImage& image);

// Whether the tag holds a track number (ID3v1.1): byte 125 is zero. Encoders pad ID3v1.0
// comments with blanks, so a non-zero byte 125 means byte 126 is the comment's, not a track.
bool HoldsTrack(const TagImage& image);

// Copies the tag fields of an image into the record's data: texts cut at their first zero
// byte with trailing blanks removed, the year as it stands, genre from byte 127. The track is
// byte 126 when the tag holds one, else 0 and the comment takes all 30 bytes.
void ReadTagImage(const TagImage& image, TAudioData& data);

// The image of the data's tag fields, zero padded. A track other than 0 makes it an ID3v1.1
// tag: the comment keeps at most 28 characters, byte 125 is zero and byte 126 the track.
// With `previous` (the image the fields were read from), a text that reads the same as its
// place there keeps that place's bytes, padding included, so a record saved unchanged writes
// back the very bytes it read.
TagImage BuildTagImage(const TAudioData& data, const TagImage* previous = nullptr);

}  // namespace mpeg
