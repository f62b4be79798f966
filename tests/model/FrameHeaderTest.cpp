/*
 * Checks the frame header functions against header words with known results. DecodeFrameHeader
 * takes Length and FileDate from a TAudioData the caller has filled in, writes the stream fields
 * into the same record and returns whether the result is plausible, so those two inputs have to be
 * set before the call. Tables of accepted and rejected headers cover the decoder, and small tests
 * cover IsPlausible, ComputeFrameLength, SamplesPerFrame and the name tables. A sweep over the
 * header fields then holds PeekFrameHeader, the decoder and the length formula to the same
 * answers.
 */
#include <gtest/gtest.h>

#include <limits>
#include <ostream>

#include "mpegmodel/FrameHeader.h"

namespace mpeg {
namespace {

constexpr std::int32_t kSomeDate = 0x58A56C21;  // any non-zero packed date

// Both fields are needed for a header to be accepted: the rejected cases below show that a length
// of 0 or 5, or a date of 0, fails even with a good header.
TAudioData FileOfLength(std::int32_t length) {
  TAudioData data;
  data.Length = length;
  data.FileDate = kSomeDate;
  return data;
}

// Version holds 1, 2 or 3 for MPEG 1, 2 and 2.5, not the raw header bits, which are 11, 10 and 00.
// errorProt is the inverse of its header bit: 0xFFF2... has that bit clear and expects true.
struct DecodedCase {
  const char* name;
  std::uint32_t header;
  std::int32_t length;
  std::uint8_t version, layer;
  std::int32_t sampleRate, bitRate;
  std::uint8_t mode;
  bool errorProt, copyright, original, padding;
  std::uint16_t frameLength;
  std::uint32_t duration;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const DecodedCase& c, std::ostream* os) {
  *os << c.name;
}

class DecodeValidHeader : public ::testing::TestWithParam<DecodedCase> {};

// Example: 0xFFFB9064 gives bit rate index 9, 128 kbit/s for MPEG 1 Layer III, and sample rate
// index 0, 44100 Hz. The frame length is 144000 * 128 div 44100 = 417, and 4000000 bytes last
// 4000000 * 8 div 128000 = 250 seconds.
TEST_P(DecodeValidHeader, FillsEveryStreamField) {
  const DecodedCase& c = GetParam();
  // Duration comes from this length and is cut to whole seconds: 14419 bytes at 192 kbit/s are 0.6
  // s, so 0 is expected.
  TAudioData data = FileOfLength(c.length);
  EXPECT_TRUE(DecodeFrameHeader(c.header, data));
  EXPECT_EQ(data.Version, c.version);
  EXPECT_EQ(data.Layer, c.layer);
  EXPECT_EQ(data.SampleRate, c.sampleRate);
  EXPECT_EQ(data.BitRate, c.bitRate);
  EXPECT_EQ(data.Mode, c.mode);
  EXPECT_EQ(data.ErrorProt, c.errorProt);
  EXPECT_EQ(data.Copyright, c.copyright);
  EXPECT_EQ(data.Original, c.original);
  EXPECT_EQ(data.Padding, c.padding);
  EXPECT_EQ(data.FrameLength, c.frameLength);
  EXPECT_EQ(data.Duration, c.duration);
}

// Frame lengths by ISO/IEC 11172-3 and 13818-3: Layer III of MPEG 2 and 2.5 uses 72000.
INSTANTIATE_TEST_SUITE_P(
    Headers, DecodeValidHeader,
    ::testing::Values(DecodedCase{"Mpeg1Layer3", 0xFFFB9064, 4000000, 1, 3, 44100, 128, 1, false,
                                  false, true, false, 417, 250},
                      DecodedCase{"Mpeg1Layer3Padded", 0xFFFB9264, 4000000, 1, 3, 44100, 128, 1,
                                  false, false, true, true, 418, 250},
                      DecodedCase{"Mpeg1Layer1Mono", 0xFFFF10C0, 4000000, 1, 1, 44100, 32, 3, false,
                                  false, false, false, 32, 1000},
                      DecodedCase{"Mpeg1Layer1Padded", 0xFFFF12C0, 4000000, 1, 1, 44100, 32, 3,
                                  false, false, false, true, 36, 1000},
                      DecodedCase{"Mpeg2Layer3Crc", 0xFFF280C0, 1000000, 2, 3, 22050, 64, 3, true,
                                  false, false, false, 208, 125},
                      DecodedCase{"Mpeg25Layer3Padded", 0xFFE31AC0, 1000000, 3, 3, 8000, 8, 3,
                                  false, false, false, true, 73, 1000},
                      DecodedCase{"Mpeg1Layer2", 0xFFFDA004, 14419, 1, 2, 44100, 192, 0, false,
                                  false, true, false, 626, 0},
                      DecodedCase{"Mpeg2Layer2Mono", 0xFFF584C4, 16128, 2, 2, 24000, 64, 3, false,
                                  false, true, false, 384, 2},
                      DecodedCase{"Mpeg2Layer1", 0xFFF7E400, 1000000, 2, 1, 24000, 256, 0, false,
                                  false, false, false, 512, 31},
                      DecodedCase{"CopyrightDualChannel", 0xFFFB9088, 1000000, 1, 3, 44100, 128, 2,
                                  false, true, false, false, 417, 62},
                      DecodedCase{"Mpeg1Layer3At48kHzIsExact", 0xFFFBE400, 1000000, 1, 3, 48000,
                                  320, 0, false, false, false, false, 960, 25},
                      // 75000 seconds (nearly 21 hours) are held whole.
                      DecodedCase{"DurationPast16Bits", 0xFFFB1064, 300000000, 1, 3, 44100, 32, 1,
                                  false, false, true, false, 104, 75000},
                      // Length * 8 overflows 32 bits here: 2147483647 * 8 div 8000 = 2147483.
                      DecodedCase{"LargestLengthDoesNotOverflow", 0xFFE31AC0, 2147483647, 3, 3,
                                  8000, 8, 3, false, false, false, true, 73, 2147483}),
    [](const auto& info) { return std::string(info.param.name); });

// The same record is decoded twice. The first header sets Padding and Original, so finding them
// false afterwards shows that the failed call cleared them. 0xFFC00000 has only ten of the eleven
// sync bits. Duration keeps the 250 of the earlier decoding, so after a false result it may belong
// to a former header.
TEST(DecodeFrameHeader, WithoutSyncClearsTheFieldsButKeepsDuration) {
  TAudioData data = FileOfLength(4000000);
  ASSERT_TRUE(DecodeFrameHeader(0xFFFB9264, data));
  ASSERT_EQ(data.Duration, 250);

  EXPECT_FALSE(DecodeFrameHeader(0xFFC00000, data));
  EXPECT_EQ(data.Version, 0);
  EXPECT_EQ(data.Layer, 0);
  EXPECT_EQ(data.SampleRate, 0);
  EXPECT_EQ(data.BitRate, 0);
  EXPECT_EQ(data.Mode, 0);
  EXPECT_EQ(data.FrameLength, 0);
  EXPECT_FALSE(data.Padding);
  EXPECT_FALSE(data.ErrorProt);
  EXPECT_FALSE(data.Original);
  EXPECT_EQ(data.Duration, 250);
  EXPECT_EQ(data.Length, 4000000);
}

struct RejectedCase {
  const char* name;
  std::uint32_t header;
  std::int32_t length;
  std::int32_t fileDate;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const RejectedCase& c, std::ostream* os) {
  *os << c.name;
}

class DecodeRejectedHeader : public ::testing::TestWithParam<RejectedCase> {};

// The return value and a separate IsPlausible call on the record left behind must both say no.
TEST_P(DecodeRejectedHeader, IsNotPlausible) {
  const RejectedCase& c = GetParam();
  TAudioData data;
  data.Length = c.length;
  data.FileDate = c.fileDate;
  EXPECT_FALSE(DecodeFrameHeader(c.header, data));
  EXPECT_FALSE(IsPlausible(data));
}

// The first seven cases spoil the header and keep a good length and date. The last three pair the
// good header 0xFFFB9064 with a length or date that is refused.
INSTANTIATE_TEST_SUITE_P(
    Headers, DecodeRejectedHeader,
    ::testing::Values(RejectedCase{"NoSync", 0xFFC00000, 4000000, kSomeDate},
                      RejectedCase{"TenSyncBits", 0xFFDB9064, 4000000, kSomeDate},
                      RejectedCase{"ReservedVersion", 0xFFEB9064, 4000000, kSomeDate},
                      RejectedCase{"ReservedLayer", 0xFFF99064, 4000000, kSomeDate},
                      RejectedCase{"FreeFormatBitRate", 0xFFFB0064, 4000000, kSomeDate},
                      RejectedCase{"ForbiddenBitRate", 0xFFFBF064, 4000000, kSomeDate},
                      RejectedCase{"ReservedSampleRate", 0xFFFB9C64, 4000000, kSomeDate},
                      RejectedCase{"FileOfFiveBytes", 0xFFFB9064, 5, kSomeDate},
                      RejectedCase{"EmptyFile", 0xFFFB9064, 0, kSomeDate},
                      RejectedCase{"NoFileDate", 0xFFFB9064, 4000000, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// One record goes through three failing headers, so each call must also replace what the one
// before it left.
TEST(DecodeFrameHeader, ReservedFieldsLeaveTheirCodes) {
  TAudioData data = FileOfLength(4000000);
  EXPECT_FALSE(DecodeFrameHeader(0xFFEB9064, data));
  EXPECT_EQ(data.Version, 0);
  EXPECT_EQ(data.Layer, 0);  // nothing after the version is decoded

  // With the layer reserved the version is still stored, but the bit rate stays 0, since its table
  // depends on the layer.
  EXPECT_FALSE(DecodeFrameHeader(0xFFF99064, data));
  EXPECT_EQ(data.Version, 1);
  EXPECT_EQ(data.Layer, 0);
  EXPECT_EQ(data.BitRate, 0);

  // Here only the sample rate is reserved. The bit rate is decoded all the same, and the frame
  // length becomes 0 because there is no rate to divide by.
  EXPECT_FALSE(DecodeFrameHeader(0xFFFB9C64, data));
  EXPECT_EQ(data.SampleRate, 0);
  EXPECT_EQ(data.FrameLength, 0);
  EXPECT_EQ(data.BitRate, 128);
}

// Only zero means "no date"; a negative packed value still counts as one.
TEST(DecodeFrameHeader, AFileDateOfMinusOneIsADate) {
  TAudioData data = FileOfLength(4000000);
  data.FileDate = -1;
  EXPECT_TRUE(DecodeFrameHeader(0xFFFB9064, data));
}

// Starts from an accepted record and changes BitRate alone, so the bit rate decides each result.
// The mark is exactly -1, not any negative number.
TEST(IsPlausible, AcceptsTheVariableBitRateMarkOnly) {
  TAudioData data = FileOfLength(4000000);
  ASSERT_TRUE(DecodeFrameHeader(0xFFFB9064, data));
  for (const auto& [bitRate, plausible] :
       {std::pair{-1, true}, {-2, false}, {0, false}, {1, true}}) {
    data.BitRate = bitRate;
    EXPECT_EQ(IsPlausible(data), plausible) << bitRate;
  }
}

TEST(IsPlausible, AClearedRecordIsNot) {
  EXPECT_FALSE(IsPlausible(TAudioData{}));
}

struct LengthCase {
  std::uint8_t version, layer;
  std::int32_t sampleRate, bitRate;
  bool padding;
  std::uint16_t expected;
};

TEST(ComputeFrameLength, FollowsTheIsoFormulas) {
  const LengthCase cases[] = {
      {1, 1, 48000, 384, false, 384},   // 96 slots exactly
      {1, 1, 32000, 448, true, 676},    // (168 + 1) * 4
      {2, 1, 16000, 32, false, 96},     // 24 slots
      {1, 2, 32000, 384, false, 1728},  // largest Layer II frame
      {2, 2, 24000, 64, false, 384},    // Layer II keeps 144000 in MPEG 2
      {3, 2, 8000, 8, true, 145},
      {1, 3, 44100, 128, false, 417},
      {2, 3, 16000, 160, false, 720},
      {3, 3, 8000, 8, false, 72},
      {3, 3, 11025, 32, false, 208},
      {1, 0, 44100, 128, false, 417},  // unknown layer: as Layer II
      {1, 3, 0, 128, false, 0},
      {1, 3, -44100, 128, true, 0},
  };
  for (const LengthCase& c : cases) {
    // The casts to int make the message show numbers; a std::uint8_t would be streamed as a
    // character.
    EXPECT_EQ(ComputeFrameLength(c.version, c.layer, c.sampleRate, c.bitRate, c.padding),
              c.expected)
        << int(c.version) << "/" << int(c.layer) << " " << c.sampleRate << " Hz " << c.bitRate;
  }
}

// The product needs 64 bits and the result keeps the low 16: 144000 * 2147483647 + 1 becomes
// 52609, and the second case becomes 0.
TEST(ComputeFrameLength, NeverFailsOnGarbage) {
  EXPECT_EQ(ComputeFrameLength(1, 3, 1, std::numeric_limits<std::int32_t>::max(), true),
            static_cast<std::uint16_t>(144000LL * 2147483647 + 1));
  EXPECT_EQ(ComputeFrameLength(1, 1, 1, std::numeric_limits<std::int32_t>::min(), false),
            static_cast<std::uint16_t>(-12000LL * 2147483648LL * 4));
}

// The search peeks at candidates and the decoder looks frame lengths up in a table: both must
// agree with the full decoding and with the formula for every field combination.
TEST(PeekFrameHeader, AgreesWithDecodingForEveryHeader) {
  // 5 is a length the decoder refuses and 6 is the next one up, so the sweep also compares both
  // functions around that limit.
  for (const std::int32_t length : {5, 6, 4000000}) {
    for (const std::int32_t date : {0, kSomeDate}) {
      for (std::uint32_t fields = 0; fields < (1u << 12); ++fields) {
        for (const std::uint32_t sync : {0xFFE00000u, 0xFFC00000u}) {
          // The twelve swept bits are 9 to 20: padding, sample rate, bit rate, protection, layer
          // and version. The low bits stay at 0x64, and the second sync value lacks the eleventh
          // sync bit.
          const std::uint32_t header = sync | fields << 9 | 0x64;
          TAudioData decoded;
          decoded.Length = length;
          decoded.FileDate = date;
          // Copied before decoding, because DecodeFrameHeader writes into its record and the peek
          // must judge from the same starting state.
          const TAudioData before = decoded;
          std::uint16_t frameLength = 0;
          bool errorProt = false;
          const bool peeked = PeekFrameHeader(header, before, frameLength, errorProt);
          ASSERT_EQ(peeked, DecodeFrameHeader(header, decoded)) << std::hex << header;
          // Compared for refused headers too, so the fields left by a failed decoding must still
          // fit the formula.
          ASSERT_EQ(decoded.FrameLength,
                    ComputeFrameLength(decoded.Version, decoded.Layer, decoded.SampleRate,
                                       decoded.BitRate, decoded.Padding))
              << std::hex << header;
          // The two outputs are compared only when the peek accepts the header; after a refusal
          // nothing is expected of them.
          if (peeked) {
            ASSERT_EQ(frameLength, decoded.FrameLength) << std::hex << header;
            ASSERT_EQ(errorProt, decoded.ErrorProt) << std::hex << header;
          }
        }
      }
    }
  }
}

// Only Layer III depends on the version, with 576 samples instead of 1152 for MPEG 2 and 2.5. An
// unknown version or layer gives 0, which callers must not divide by.
TEST(SamplesPerFrame, ByVersionAndLayer) {
  EXPECT_EQ(SamplesPerFrame(1, 1), 384);
  EXPECT_EQ(SamplesPerFrame(2, 1), 384);
  EXPECT_EQ(SamplesPerFrame(1, 2), 1152);
  EXPECT_EQ(SamplesPerFrame(3, 2), 1152);
  EXPECT_EQ(SamplesPerFrame(1, 3), 1152);
  EXPECT_EQ(SamplesPerFrame(2, 3), 576);
  EXPECT_EQ(SamplesPerFrame(3, 3), 576);
  EXPECT_EQ(SamplesPerFrame(0, 3), 0);
  EXPECT_EQ(SamplesPerFrame(1, 0), 0);
}

// The position in each table is the code stored in the record, so the order must not change. Code
// 0 is "Unknown" for version and layer but "Stereo" for mode, so a cleared record's mode reads as
// a real one.
TEST(NameTables, NameEveryCode) {
  EXPECT_EQ(VersionNames, (std::array<std::string_view, 4>{"Unknown", "1.0", "2.0", "2.5"}));
  EXPECT_EQ(LayerNames, (std::array<std::string_view, 4>{"Unknown", "I", "II", "III"}));
  EXPECT_EQ(ModeNames, (std::array<std::string_view, 4>{"Stereo", "Joint-Stereo", "Dual-Channel",
                                                        "Single-Channel"}));
}

}  // namespace
}  // namespace mpeg
