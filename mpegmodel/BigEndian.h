#pragma once

#include <cstdint>

namespace mpeg {

// Four bytes as a word, the first most significant: frame headers and Xing fields.
inline std::uint32_t BigEndian32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
         static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

}  // namespace mpeg
