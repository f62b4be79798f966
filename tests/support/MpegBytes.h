#pragma once

#include <array>
#include <cstdint>
#include <string>

// MPEG audio built byte by byte, and the encoder fixtures of tests/data.
namespace testsupport {

// Four bytes, the first most significant.
std::string BigEndian32(std::uint32_t value);
// Four header bytes in file order, from the header word.
std::string HeaderBytes(std::uint32_t header);
// `count` frames of `length` bytes, each its header then zero bytes.
std::string Frames(std::uint32_t header, int length, int count);
// Overwrites `bytes` at `position` with `part`, growing `bytes` when needed.
void Put(std::string& bytes, std::size_t position, const std::string& part);

// Frame headers of each kind of stream the renaming tells apart.
using FrameKind = std::array<std::uint8_t, 4>;
inline constexpr FrameKind kMpeg1Layer3{0xFF, 0xFB, 0x90, 0x64};   // 128 kbit/s, 44.1 kHz
inline constexpr FrameKind kMpeg1Layer2{0xFF, 0xFD, 0x90, 0x64};   // 160 kbit/s, 44.1 kHz
inline constexpr FrameKind kMpeg1Layer1{0xFF, 0xFF, 0x10, 0xC0};   // 32 kbit/s, 44.1 kHz
inline constexpr FrameKind kMpeg2Layer3{0xFF, 0xF2, 0x80, 0xC0};   // 64 kbit/s, 22.05 kHz, CRC
inline constexpr FrameKind kMpeg25Layer3{0xFF, 0xE3, 0x1A, 0xC0};  // 8 kbit/s, 8 kHz, padded

// The length the model gives a frame with this header.
int FrameLength(const FrameKind& kind);
// `frames` frames of `kind`: each its header then zero bytes.
std::string MpegStream(const FrameKind& kind = kMpeg1Layer3, int frames = 2);
// A file of tests/data, whole.
std::string Fixture(const std::string& name);

bool FileExists(const std::string& path);

}  // namespace testsupport
