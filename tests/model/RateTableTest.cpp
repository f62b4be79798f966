// Every entry of the bit-rate, sample-rate and frame-length tables, checked against tables
// written out here from ISO/IEC 11172-3 and 13818-3, so that a wrong entry cannot pass.
#include <gtest/gtest.h>

#include <array>

#include "mpegmodel/FrameHeader.h"

namespace mpeg {
namespace {

// kbit/s by bit-rate index 1 to 14.
using RateRow = std::array<int, 14>;
constexpr RateRow kMpeg1Layer1 = {32,  64,  96,  128, 160, 192, 224,
                                  256, 288, 320, 352, 384, 416, 448};
constexpr RateRow kMpeg1Layer2 = {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
constexpr RateRow kMpeg1Layer3 = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr RateRow kMpeg2Layer1 = {32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256};
constexpr RateRow kMpeg2Layer23 = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};

struct VersionRow {
  std::uint8_t version;  // as the record holds it: 1, 2, 3 for MPEG 2.5
  std::uint32_t bits;    // header bits 19-20
  std::array<int, 3> sampleRates;
};
constexpr std::array<VersionRow, 3> kVersions = {{
    {1, 3, {44100, 48000, 32000}},
    {2, 2, {22050, 24000, 16000}},
    {3, 0, {11025, 12000, 8000}},
}};

const RateRow& Rates(std::uint8_t version, int layer) {
  if (version == 1) return layer == 1 ? kMpeg1Layer1 : layer == 2 ? kMpeg1Layer2 : kMpeg1Layer3;
  return layer == 1 ? kMpeg2Layer1 : kMpeg2Layer23;
}

// Bytes per frame: Layer I counts four-byte slots of 384 samples; Layer II 1152 samples; Layer
// III 1152 samples in MPEG 1 and 576 in MPEG 2 and 2.5.
int FrameBytes(std::uint8_t version, int layer, int kbits, int sampleRate, bool padded) {
  const int bits = kbits * 1000;
  if (layer == 1) return (12 * bits / sampleRate + (padded ? 1 : 0)) * 4;
  const int perFrame = layer == 3 && version != 1 ? 72 : 144;
  return perFrame * bits / sampleRate + (padded ? 1 : 0);
}

TEST(RateTables, EveryVersionLayerAndIndexMatchesTheStandard) {
  for (const VersionRow& v : kVersions) {
    for (int layer = 1; layer <= 3; ++layer) {
      for (int index = 1; index <= 14; ++index) {
        for (int rate = 0; rate < 3; ++rate) {
          for (const bool padded : {false, true}) {
            const std::uint32_t header =
                kFrameSyncMask | v.bits << 19 | static_cast<std::uint32_t>(4 - layer) << 17 |
                1u << 16 | static_cast<std::uint32_t>(index) << 12 |
                static_cast<std::uint32_t>(rate) << 10 | (padded ? 1u << 9 : 0u);
            TAudioData data;
            data.Length = 1 << 20;
            DecodeFrameHeader(header, data);
            SCOPED_TRACE(testing::Message()
                         << "version " << int{v.version} << ", layer " << layer << ", index "
                         << index << ", rate " << rate << (padded ? ", padded" : ""));
            const int kbits = Rates(v.version, layer)[static_cast<std::size_t>(index - 1)];
            const int sampleRate = v.sampleRates[static_cast<std::size_t>(rate)];
            ASSERT_EQ(data.Version, v.version);
            ASSERT_EQ(data.Layer, layer);
            ASSERT_EQ(data.BitRate, kbits);
            ASSERT_EQ(data.SampleRate, sampleRate);
            ASSERT_EQ(data.FrameLength, FrameBytes(v.version, layer, kbits, sampleRate, padded));
            ASSERT_EQ(ComputeFrameLength(v.version, static_cast<std::uint8_t>(layer), sampleRate,
                                         kbits, padded),
                      data.FrameLength);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace mpeg
