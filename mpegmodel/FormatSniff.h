#pragma once

#include <cstddef>
#include <cstdint>

namespace mpeg {

// How many first bytes of a file IsOtherFormat looks at.
inline constexpr std::size_t kSniffSize = 12;

// Whether a file's first bytes (as many as it has, up to kSniffSize) identify a format that is
// not MPEG audio: RIFF/WAVE, FLAC, Ogg, ELF, PNG, JPEG, GIF, ZIP, PDF, TrueType/OpenType,
// ISO-BMFF, Matroska. Their bodies often hold byte runs that pass for MPEG frames.
bool IsOtherFormat(const std::uint8_t* head, std::size_t size);

}  // namespace mpeg
