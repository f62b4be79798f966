#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "ScratchFiles.h"

// Files for tests that touch the disk: a scoped folder and MPEG audio built byte by byte.
namespace testfiles {

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

using HeaderBytes = std::array<std::uint8_t, 4>;

// Frame headers of each kind of stream the renaming tells apart.
using FrameKind = HeaderBytes;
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

struct Tag {
  std::string title, artist, album, year, comment;
  std::uint8_t track = 0;
  std::uint8_t genre = 255;
};

// The 128 bytes of an ID3v1 tag; texts are Latin-1 bytes, zero-padded.
std::string TagBytes(const Tag& tag);
// The tag fields of the last 128 bytes of `bytes`, texts up to their first zero byte (the year
// and the comment taken whole); empty `title` and genre 0 when there is no "TAG" there.
Tag ParseTag(const std::string& bytes, bool* hasTag = nullptr);

bool FileExists(const std::string& path);

}  // namespace testfiles
