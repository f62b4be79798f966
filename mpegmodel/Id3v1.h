#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "AudioData.h"

namespace mpeg {

// The ID3v1 tag: the last 128 bytes of a file, read by the analysis and written by SaveTag.
inline constexpr std::size_t kTagSize = 128;
using TagImage = std::array<std::uint8_t, kTagSize>;

// Whether the bytes begin with "TAG", upper case.
bool IsTagImage(const TagImage& image);

// Copies the tag fields of an image into the record's data: texts cut at their first zero
// byte with trailing blanks removed, the year as it stands, track from byte 126, genre 127.
void ReadTagImage(const TagImage& image, TAudioData& data);

// The image of the data's tag fields: zero padding, no trimming, the track in byte 126 (so
// a comment keeps at most 29 characters) and the genre in byte 127.
TagImage BuildTagImage(const TAudioData& data);

}  // namespace mpeg
