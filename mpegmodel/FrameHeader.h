#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "AudioData.h"

namespace mpeg {

// The eleven sync bits every frame header begins with.
inline constexpr std::uint32_t kFrameSyncMask = 0xFFE00000u;
inline bool HasFrameSync(std::uint32_t word) {
  return (word & kFrameSyncMask) == kFrameSyncMask;
}

// Version, layer and sample rate: what the frames of one stream share.
inline bool SameStream(std::uint32_t a, std::uint32_t b) {
  constexpr std::uint32_t kStreamBits = 0x001E0C00u;
  return (a & kStreamBits) == (b & kStreamBits);
}

// Of a header word alone, for walking a stream: the length of the frame it begins (0 when it
// begins none: no sync, a reserved version, layer or rate, or free format), its bit rate
// (kbit/s), sample rate (Hz) and samples.
std::uint16_t HeaderFrameLength(std::uint32_t header);
std::int32_t HeaderBitRate(std::uint32_t header);
std::int32_t HeaderSampleRate(std::uint32_t header);
int HeaderSamplesPerFrame(std::uint32_t header);

// Fills the stream fields of Data from a big-endian header word and tells whether the record
// is then plausible. Cheap: called once per byte while searching for the first frame.
bool DecodeFrameHeader(std::uint32_t Header, TAudioData& Data);

// What DecodeFrameHeader would return for Header on Data, without writing anything; when true,
// also the frame length and CRC flag it would store. For the frame search's candidates.
bool PeekFrameHeader(std::uint32_t Header, const TAudioData& Data, std::uint16_t& FrameLength,
                     bool& ErrorProt);

// Frame length in bytes (ISO/IEC 11172-3 and 13818-3). Version matters for Layer III, whose
// MPEG 2/2.5 frames hold half as many samples as MPEG 1 frames.
std::uint16_t ComputeFrameLength(std::uint8_t Version, std::uint8_t Layer, std::int32_t SampleRate,
                                 std::int32_t BitRate, bool Padding);

// Seconds of `audioBytes` of audio at a constant `bitRate` (kbit/s); 0 without a rate.
std::uint32_t ConstantRateDuration(std::int64_t audioBytes, std::int32_t bitRate);

// Zeroes the stream fields that DecodeFrameHeader writes, all but Duration.
void ClearStreamFields(TAudioData& Data);

bool IsPlausible(const TAudioData& Data);

// Samples per frame: 384 for Layer I, 1152 for Layer II and MPEG 1 Layer III, 576 for
// MPEG 2/2.5 Layer III; 0 for an unknown version or layer.
int SamplesPerFrame(std::uint8_t Version, std::uint8_t Layer);

extern const std::array<std::string_view, 4> VersionNames;
extern const std::array<std::string_view, 4> LayerNames;
extern const std::array<std::string_view, 4> ModeNames;

}  // namespace mpeg
