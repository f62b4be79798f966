#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "ModelTestSupport.h"
#include "mpegmodel/FormatSniff.h"
#include "mpegmodel/FrameHeader.h"
#include "mpegmodel/Id3v1.h"
#include "mpegmodel/Latin1.h"
#include "mpegmodel/MPEGAudio.h"
#include "mpegmodel/StreamWalk.h"

// The analysis reads in blocks, peeks at candidates, skips windows without sync bits and
// refills cheaply. Here it is checked against the search done the plain way, one byte and
// one full decoding at a time, on files made of frame-like pieces: same result, same record,
// same first frame, and the same record at every message-pump point.
namespace mpeg {
namespace {

// What a pump handler could see of the record.
struct Seen {
  std::uint8_t version, layer, mode;
  std::int32_t sampleRate, bitRate, length;
  std::uint16_t frameLength;
  std::uint32_t duration;
  bool errorProt, padding;
  std::string title;
  bool operator==(const Seen&) const = default;
};

Seen See(const TAudioData& d) {
  return {d.Version,     d.Layer,    d.Mode,      d.SampleRate, d.BitRate, d.Length,
          d.FrameLength, d.Duration, d.ErrorProt, d.Padding,    d.Title};
}

struct Outcome {
  std::int32_t result = -1;
  std::int64_t firstFrame = 0;
  TAudioData data;
  std::vector<Seen> pumps;
};

struct Failed {};

// The analysis of `bytes` done the plain way, one byte at a time, with the agreed changes: a
// leading ID3v2 tag skipped, samples per frame by version and layer, other formats known by
// their first bytes, and a third frame of the same stream asked for a first frame found away
// from where a stream begins.
Outcome PlainAnalysis(const std::string& bytes, const std::string& path, std::int32_t fileDate,
                      std::int64_t scanLimit) {
  Outcome out;
  const auto size = static_cast<std::int64_t>(bytes.size());
  const auto at = [&](std::int64_t position) {
    return static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(position)]);
  };
  const auto word = [&](std::int64_t position) {
    if (position + 4 > size) throw Failed{};
    return std::uint32_t{at(position)} << 24 | std::uint32_t{at(position + 1)} << 16 |
           std::uint32_t{at(position + 2)} << 8 | at(position + 3);
  };
  TMPEGAudio reset = modeltest::QuietRecord();
  reset.ResetData();
  const auto refill = [&] {
    out.data = reset.Data();
    out.data.FileName = path;
    out.data.FileDate = fileDate;
    out.data.Length = static_cast<std::int32_t>(size);
  };
  out.data = reset.Data();
  out.data.FileName = path;
  if (size <= 5) {
    out.result = 0;
    return out;
  }
  refill();
  TAudioData& d = out.data;
  if (IsOtherFormat(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                    std::min<std::size_t>(bytes.size(), kSniffSize))) {
    out.firstFrame = size + 1;
    return out;
  }
  const auto sameStream = [](const TAudioData& a, const TAudioData& b) {
    return a.Version == b.Version && a.Layer == b.Layer && a.SampleRate == b.SampleRate;
  };
  try {
    std::int64_t id3v2 = 0;
    if (size >= 10 && bytes.compare(0, 3, "ID3") == 0 && at(3) != 0xFF && at(4) != 0xFF &&
        at(6) < 0x80 && at(7) < 0x80 && at(8) < 0x80 && at(9) < 0x80) {
      // A footer only in 2.4, and only where "3DI" stands.
      const std::int64_t body = 10 + (at(6) << 21 | at(7) << 14 | at(8) << 7 | at(9));
      const bool footer = at(3) == 4 && (at(5) & 0x10) != 0 && body + 3 <= size &&
                          bytes.compare(static_cast<std::size_t>(body), 3, "3DI") == 0;
      const std::int64_t total = body + (footer ? 10 : 0);
      if (total <= size) id3v2 = total;
    }
    std::int64_t position = id3v2;
    const std::int64_t start = position;
    for (;;) {
      std::uint32_t window = word(position);
      position += 4;
      while (!DecodeFrameHeader(window, d)) {
        if (position >= size || (scanLimit > 0 && position > scanLimit)) break;
        window = window << 8 | at(position++);
        if (position % 300 == 0) out.pumps.push_back(See(d));
      }
      out.firstFrame = position - 4;
      const std::int64_t room = size - out.firstFrame - d.FrameLength + (d.ErrorProt ? 0 : 2);
      if (IsPlausible(d) && room > 0) {
        const TAudioData first = d;
        const std::int64_t followerAt = out.firstFrame + d.FrameLength;
        const bool follows = DecodeFrameHeader(word(followerAt), d);
        const auto thirdAgrees = [&] {
          const std::int64_t thirdAt = followerAt + d.FrameLength;
          if (!sameStream(first, d) || thirdAt + 4 > size) return false;
          TAudioData third = d;
          return DecodeFrameHeader(word(thirdAt), third) && sameStream(first, third);
        };
        if (!follows || (out.firstFrame != 0 && out.firstFrame != start && !thirdAgrees())) {
          refill();
          position = out.firstFrame + 1;
          out.result = -1;
        } else {
          out.result = 0;
          const std::int64_t place =
              out.firstFrame + (d.Version == 1 ? (d.Mode == 3 ? 21 : 36) : (d.Mode == 3 ? 13 : 21));
          if (word(place) == 0x58696E67) {
            d.BitRate = -1;
            if (place + 4 + 116 > size) throw Failed{};
            // These files give no byte count, so the stream's frames are counted; without any
            // after the Xing frame the attempt fails.
            const bool tagged = size - 128 >= out.firstFrame + 4 &&
                                bytes.compare(static_cast<std::size_t>(size - 128), 3, "TAG") == 0;
            int error = 0;
            auto file = platform::Files().Open(path, false, error);
            if (!file) throw Failed{};
            if (WalkStream(*file, out.firstFrame, size - (tagged ? 128 : 0), false).frames < 2) {
              throw Failed{};
            }
          }
          if (size > 128) {
            TagImage image;
            std::memcpy(image.data(), bytes.data() + size - 128, 128);
            if (IsTagImage(image)) {
              ReadTagImage(image, d);
            } else {
              d.Title = Utf8ToLatin1(path.substr(path.rfind('/') + 1));
            }
          }
        }
      } else {
        refill();
        out.firstFrame = size + 1;
        out.result = -1;
      }
      if (IsPlausible(d) || position >= size || (scanLimit > 0 && position > scanLimit)) break;
    }
  } catch (const Failed&) {
    out.result = -1;
  }
  return out;
}

// Files made of pieces that look like frames, often enough to be taken for them.
std::string MakeFile(std::mt19937& random) {
  const std::uint32_t headers[] = {0xFFFB9064, 0xFFFB90C4, 0xFFF32464, 0xFFE318C4, 0xFFFFE318,
                                   0xFFFA9064, 0xFFFB9000, 0xFFFBF064, 0xFFEB9064, 0xFFFFFFFF,
                                   0xFFF38064, 0xFFE314C4, 0xFFFDA004, 0xFFF7E400};
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::string bytes;
  if (pick(4) == 0) {
    const std::uint32_t body = static_cast<std::uint32_t>(pick(3000));
    const bool footer = pick(3) == 0;
    bytes = std::string("ID3", 3) + static_cast<char>(pick(2) == 0 ? 3 : 4) + '\0' +
            static_cast<char>(footer ? 0x10 : 0);
    for (int shift = 21; shift >= 0; shift -= 7) bytes += static_cast<char>((body >> shift) & 0x7F);
    bytes.append(body, '\0');
    if (footer && pick(2) == 0) bytes += std::string("3DI\x04\0\x10", 6) + bytes.substr(6, 4);
    bytes.append(static_cast<std::size_t>(pick(2000)), '\0');
  }
  const int pieces = pick(12);
  for (int i = 0; i < pieces; ++i) {
    const std::uint32_t header = headers[pick(std::size(headers))];
    switch (pick(5)) {
      case 0:  // a header alone
        bytes += modeltest::HeaderBytes(header);
        break;
      case 1: {  // whole frames of the length that header gives
        TAudioData probe;
        probe.Length = 1 << 20;
        probe.FileDate = 1;
        DecodeFrameHeader(header, probe);
        const int length = std::max<int>(4, probe.FrameLength);
        std::string frames = modeltest::Frames(header, length, 1 + pick(3));
        if (pick(3) == 0 && frames.size() > 160) {
          modeltest::Put(frames, static_cast<std::size_t>(13 + 8 * pick(4)),
                         "Xing" + modeltest::BigEndian32(static_cast<std::uint32_t>(pick(16))) +
                             modeltest::BigEndian32(static_cast<std::uint32_t>(pick(3) * 700)));
        }
        bytes += frames;
        break;
      }
      case 2:  // noise
        for (int n = pick(900); n > 0; --n) bytes += static_cast<char>(random());
        break;
      case 3:  // plausible headers every four bytes
        for (int n = pick(300); n > 0; --n) bytes += modeltest::HeaderBytes(0xFFFB9000);
        break;
      default:
        bytes.append(static_cast<std::size_t>(pick(700)), static_cast<char>(pick(2) * 0xFF));
    }
  }
  if (pick(3) == 0) bytes += modeltest::TagBytes("Song", "Artist", "", "1999", "", 2, 7);
  if (pick(8) == 0) bytes.resize(static_cast<std::size_t>(pick(8)));
  return bytes;
}

TEST(SearchModel, AgreesWithThePlainSearch) {
  std::mt19937 random(7);
  modeltest::TempDir dir;
  const std::string path = dir.File("m.mp3");
  for (int round = 0; round < 400; ++round) {
    const std::string bytes = MakeFile(random);
    const std::int64_t limit = random() % 4 == 0 ? random() % 3000 : 0;
    modeltest::WriteFile(path, bytes);

    TMPEGAudio audio = modeltest::QuietRecord();
    audio.ScanLimit = limit;
    std::vector<Seen> pumps;
    modeltest::ScopedPumpHook hook([&] { pumps.push_back(See(audio.Data())); });
    audio.AnalyseOnAssign = false;
    audio.AssignFileName(path);
    const std::int32_t result = audio.Analyse();

    const Outcome plain = PlainAnalysis(bytes, path, audio.Data().FileDate, limit);
    SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(bytes.size()) +
                 " bytes, limit " + std::to_string(limit));
    ASSERT_EQ(result, plain.result);
    ASSERT_EQ(audio.FirstFramePos(), plain.firstFrame);
    // The playing time of a stream found is measured apart (DurationTest), and may show it
    // variable; what the search leaves is compared here.
    Seen seen = See(audio.Data());
    Seen expected = See(plain.data);
    if (result == 0) {
      for (Seen* s : {&seen, &expected}) {
        s->duration = 0;
        s->frameLength = 0;
        s->bitRate = 0;
      }
    }
    ASSERT_EQ(seen, expected);
    ASSERT_EQ(audio.Data().TagMarker, plain.data.TagMarker);
    ASSERT_EQ(audio.Data().Artist, plain.data.Artist);
    ASSERT_EQ(audio.Data().Year, plain.data.Year);
    ASSERT_EQ(audio.Data().GenreNr, plain.data.GenreNr);
    ASSERT_EQ(audio.Data().Copyright, plain.data.Copyright);
    ASSERT_EQ(audio.Data().Original, plain.data.Original);
    ASSERT_EQ(pumps.size(), plain.pumps.size());
    for (std::size_t i = 0; i < pumps.size(); ++i) ASSERT_EQ(pumps[i], plain.pumps[i]) << i;
  }
}

}  // namespace
}  // namespace mpeg
