/*
 * Turns a 32-bit MPEG audio frame header into stream parameters, frame length and duration, mostly
 * by table lookup. The raw version and layer bits are first mapped to the record's numbering,
 * which then indexes the rate and length tables; a rate of 0 there marks a combination that cannot
 * be used. DecodeFrameHeader fills a record, while PeekFrameHeader and the Header functions work
 * from the word and change no record. One formula serves both the compile-time length table and
 * ComputeFrameLength.
 */
#include "FrameHeader.h"

namespace mpeg {

namespace {

// Bits 20-19 of the header: 0 is MPEG 2.5, 1 reserved, 2 MPEG 2, 3 MPEG 1.
constexpr std::array<std::uint8_t, 4> kVersionByBits = {3, 0, 2, 1};
// Bits 18-17: 0 reserved, 1 Layer III, 2 Layer II, 3 Layer I.
constexpr std::array<std::uint8_t, 4> kLayerByBits = {0, 3, 2, 1};

// Hz, by Version (row 0 unused) and sample-rate index; index 3 is reserved.
constexpr std::array<std::array<std::int32_t, 4>, 4> kSampleRates = {{
    {0, 0, 0, 0},
    {44100, 48000, 32000, 0},
    {22050, 24000, 16000, 0},
    {11025, 12000, 8000, 0},
}};

using BitRateRow = std::array<std::int16_t, 16>;
constexpr BitRateRow kNoRates = {};
constexpr BitRateRow kMpeg1Layer1 = {0,   32,  64,  96,  128, 160, 192, 224,
                                     256, 288, 320, 352, 384, 416, 448, 0};
constexpr BitRateRow kMpeg1Layer2 = {0,   32,  48,  56,  64,  80,  96,  112,
                                     128, 160, 192, 224, 256, 320, 384, 0};
constexpr BitRateRow kMpeg1Layer3 = {0,   32,  40,  48,  56,  64,  80,  96,
                                     112, 128, 160, 192, 224, 256, 320, 0};
constexpr BitRateRow kMpeg2Layer1 = {0,   32,  48,  56,  64,  80,  96,  112,
                                     128, 144, 160, 176, 192, 224, 256, 0};
constexpr BitRateRow kMpeg2Layer23 = {0,  8,  16, 24,  32,  40,  48,  56,
                                      64, 80, 96, 112, 128, 144, 160, 0};

// kbit/s, by Version and Layer (row and column 0 unknown: no rate). MPEG 2.5 shares the MPEG 2
// rows. Index 0 (free format) and 15 (forbidden) hold 0.
constexpr std::array<std::array<BitRateRow, 4>, 4> kBitRates = {{
    {kNoRates, kNoRates, kNoRates, kNoRates},
    {kNoRates, kMpeg1Layer1, kMpeg1Layer2, kMpeg1Layer3},
    {kNoRates, kMpeg2Layer1, kMpeg2Layer23, kMpeg2Layer23},
    {kNoRates, kMpeg2Layer1, kMpeg2Layer23, kMpeg2Layer23},
}};

constexpr std::uint16_t FrameLengthFormula(std::uint8_t version, std::uint8_t layer,
                                           std::int32_t sampleRate, std::int32_t bitRate,
                                           bool padding) {
  // Unknown versions and the reserved sample-rate index reach this with 0, which must not become a
  // divisor.
  if (sampleRate <= 0) return 0;
  // The product first: an exact numerator keeps whole quotients whole before truncation.
  std::int64_t length;
  if (layer == 1) {
    // Layer I frames are made of four-byte slots.
    const double slots = 12000.0 * bitRate / sampleRate;
    // Slots are cut to a whole number before the multiplication, so the length stays a multiple of
    // 4: 34.83 slots give 136 bytes, or 140 with padding.
    length = (static_cast<std::int64_t>(slots) + (padding ? 1 : 0)) * 4;
  } else {
    // Layer III frames of MPEG 2 and 2.5 hold 576 samples, half of the MPEG 1 count.
    const bool halfFrame = layer == 3 && (version == 2 || version == 3);
    const double bytes = (halfFrame ? 72000.0 : 144000.0) * bitRate / sampleRate;
    length = static_cast<std::int64_t>(bytes + (padding ? 1.0 : 0.0));
  }
  // Header rates stay far inside 16 bits: the longest table entry is 2881 bytes, for padded MPEG
  // 2.5 Layer II at 160 kbit/s and 8000 Hz.
  return static_cast<std::uint16_t>(length);
}

// Every frame length the header fields can give, by Version, Layer, bit-rate index,
// sample-rate index and padding: the search looks them up instead of dividing.
using FrameLengthTable =
    std::array<std::array<std::array<std::array<std::array<std::uint16_t, 2>, 4>, 16>, 4>, 4>;
// Evaluated at compile time, 2048 entries of two bytes. A padded entry whose bit rate is 0 but
// whose sample rate is known still holds 1, or 4 for Layer I, so a nonzero length does not prove a
// usable header.
constexpr FrameLengthTable kFrameLengths = [] {
  FrameLengthTable table{};
  for (std::uint8_t version = 0; version < 4; ++version) {
    for (std::uint8_t layer = 0; layer < 4; ++layer) {
      for (int rate = 0; rate < 16; ++rate) {
        for (int sample = 0; sample < 4; ++sample) {
          for (int padding = 0; padding < 2; ++padding) {
            table[version][layer][rate][sample][padding] =
                FrameLengthFormula(version, layer, kSampleRates[version][sample],
                                   kBitRates[version][layer][rate], padding != 0);
          }
        }
      }
    }
  }
  return table;
}();

}  // namespace

const std::array<std::string_view, 4> VersionNames = {"Unknown", "1.0", "2.0", "2.5"};
const std::array<std::string_view, 4> LayerNames = {"Unknown", "I", "II", "III"};
const std::array<std::string_view, 4> ModeNames = {"Stereo", "Joint-Stereo", "Dual-Channel",
                                                   "Single-Channel"};

// Duration, Length, the tag texts and the file facts are left as they are.
void ClearStreamFields(TAudioData& Data) {
  Data.Version = 0;
  Data.Layer = 0;
  Data.SampleRate = 0;
  Data.BitRate = 0;
  Data.Mode = 0;
  Data.FrameLength = 0;
  Data.Copyright = false;
  Data.Original = false;
  Data.ErrorProt = false;
  Data.Padding = false;
}

// Whole seconds, rounded down: 4000000 bytes at 128 kbit/s give 250. The Xing marker -1 has no
// constant rate and gives 0.
std::uint32_t ConstantRateDuration(std::int64_t audioBytes, std::int32_t bitRate) {
  if (bitRate <= 0 || audioBytes <= 0) return 0;
  return static_cast<std::uint32_t>(audioBytes * 8 / (static_cast<std::int64_t>(bitRate) * 1000));
}

// Returns 0 for a header that cannot be used. 0xFFFB9000 reads as MPEG 1, Layer III, rate index 9
// (128 kbit/s), 44100 Hz and no padding, hence 417.
std::uint16_t HeaderFrameLength(std::uint32_t header) {
  if (!HasFrameSync(header)) return 0;
  const std::uint8_t version = kVersionByBits[(header >> 19) & 3];
  const std::uint8_t layer = kLayerByBits[(header >> 17) & 3];
  const unsigned rate = (header >> 12) & 15;
  const unsigned sample = (header >> 10) & 3;
  // The rates are tested rather than the length, since padding alone can make a table entry
  // nonzero.
  if (kBitRates[version][layer][rate] == 0 || kSampleRates[version][sample] == 0) return 0;
  return kFrameLengths[version][layer][rate][sample][(header >> 9) & 1];
}

// Does not check for sync; reserved version or layer bits, free format and the forbidden index all
// give 0.
std::int32_t HeaderBitRate(std::uint32_t header) {
  return kBitRates[kVersionByBits[(header >> 19) & 3]][kLayerByBits[(header >> 17) & 3]]
                  [(header >> 12) & 15];
}

std::int32_t HeaderSampleRate(std::uint32_t header) {
  return kSampleRates[kVersionByBits[(header >> 19) & 3]][(header >> 10) & 3];
}

int HeaderSamplesPerFrame(std::uint32_t header) {
  return SamplesPerFrame(kVersionByBits[(header >> 19) & 3], kLayerByBits[(header >> 17) & 3]);
}

// Length and FileDate must be set beforehand, as the duration and the final verdict depend on
// them. A false result can still leave decoded fields behind, for instance when only the layer or
// a rate is unusable.
bool DecodeFrameHeader(std::uint32_t Header, TAudioData& Data) {
  // Duration survives a header without sync: only a decoded rate replaces it.
  ClearStreamFields(Data);
  if (!HasFrameSync(Header)) return false;

  Data.Version = kVersionByBits[(Header >> 19) & 3];
  if (Data.Version == 0) return false;
  Data.Layer = kLayerByBits[(Header >> 17) & 3];
  Data.SampleRate = kSampleRates[Data.Version][(Header >> 10) & 3];
  // The bit is inverted: 0 means that the frame carries a checksum.
  Data.ErrorProt = ((Header >> 16) & 1) == 0;
  Data.Copyright = ((Header >> 3) & 1) != 0;
  Data.Original = ((Header >> 2) & 1) != 0;
  Data.Mode = static_cast<std::uint8_t>((Header >> 6) & 3);
  Data.Padding = ((Header >> 9) & 1) != 0;
  Data.BitRate = kBitRates[Data.Version][Data.Layer][(Header >> 12) & 15];

  // Treats all of Length as audio at this one rate, so it is an estimate for files whose rate
  // varies.
  Data.Duration = ConstantRateDuration(Data.Length, Data.BitRate);
  Data.FrameLength = kFrameLengths[Data.Version][Data.Layer][(Header >> 12) & 15]
                                  [(Header >> 10) & 3][Data.Padding ? 1 : 0];
  return IsPlausible(Data);
}

// Gives the same verdict as DecodeFrameHeader without touching the record. FrameLength and
// ErrorProt are written only when it returns true.
bool PeekFrameHeader(std::uint32_t Header, const TAudioData& Data, std::uint16_t& FrameLength,
                     bool& ErrorProt) {
  if (!HasFrameSync(Header)) return false;
  const std::uint8_t version = kVersionByBits[(Header >> 19) & 3];
  const std::uint8_t layer = kLayerByBits[(Header >> 17) & 3];
  const unsigned rate = (Header >> 12) & 15;
  const unsigned sample = (Header >> 10) & 3;
  // The tables hold no negative rate: plausible means a positive one of each.
  if (kBitRates[version][layer][rate] == 0 || kSampleRates[version][sample] == 0) return false;
  // The record's share of IsPlausible; a change to either test must be made in both, or the two
  // functions disagree.
  if (Data.Length <= 5 || Data.FileDate == 0) return false;
  FrameLength = kFrameLengths[version][layer][rate][sample][(Header >> 9) & 1];
  ErrorProt = ((Header >> 16) & 1) == 0;
  return true;
}

// Computes instead of looking up, so it also takes rates outside the tables; for rates from a
// header it matches kFrameLengths.
std::uint16_t ComputeFrameLength(std::uint8_t Version, std::uint8_t Layer, std::int32_t SampleRate,
                                 std::int32_t BitRate, bool Padding) {
  return FrameLengthFormula(Version, Layer, SampleRate, BitRate, Padding);
}

// A BitRate of -1 passes because it marks a Xing file; 0 and anything below -1 fail. A FileDate of
// -1, an unknown date, passes too, and only 0 fails.
bool IsPlausible(const TAudioData& Data) {
  return Data.Length > 5 && Data.Version != 0 && Data.Layer != 0 && Data.FileDate != 0 &&
         Data.BitRate >= -1 && Data.BitRate != 0 && Data.SampleRate > 0;
}

// An unknown version or layer gives 0, so a caller that divides by the result has to test it
// first.
int SamplesPerFrame(std::uint8_t Version, std::uint8_t Layer) {
  if (Version < 1 || Version > 3) return 0;
  switch (Layer) {
    case 1:
      return 384;
    case 2:
      return 1152;
    case 3:
      return Version == 1 ? 1152 : 576;
    default:
      return 0;
  }
}

}  // namespace mpeg
