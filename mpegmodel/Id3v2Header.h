#pragma once

#include <cstdint>

namespace mpeg {

constexpr std::int64_t kId3v2HeaderSize = 10;

// The length of the ID3v2 tag a file of `fileSize` bytes begins with, header, body and footer,
// from its first kId3v2HeaderSize bytes; 0 when they are no ID3v2 header or when the tag's size
// runs past the end of the file.
std::int64_t Id3v2TagLength(const std::uint8_t* header, std::int64_t fileSize);

}  // namespace mpeg
