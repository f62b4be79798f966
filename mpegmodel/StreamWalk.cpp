#include "StreamWalk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "BigEndian.h"
#include "BlockReader.h"
#include "FrameHeader.h"
#include "Id3v1.h"
#include "Id3v2Header.h"

namespace mpeg {

namespace {

constexpr auto kId3v1Size = static_cast<std::int64_t>(kTagSize);
constexpr std::int64_t kApeFooterSize = 32;
constexpr std::int64_t kTagPlusSize = 227;
constexpr std::int64_t kLyricsTrailerSize = 15;  // six digits of size, then "LYRICS200"
constexpr std::size_t kWalkBlock = std::size_t{1} << 20;
constexpr int kMostTrailingTags = 64;

std::uint32_t LittleEndian32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[3]) << 24 | static_cast<std::uint32_t>(bytes[2]) << 16 |
         static_cast<std::uint32_t>(bytes[1]) << 8 | bytes[0];
}

std::uint16_t BigEndian16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

// Reads the stream forward in large blocks; a request outside the block starts a new one there.
class SequentialReader {
 public:
  // A small stream is read whole, into a block of its size.
  SequentialReader(platform::File& file, std::int64_t first, std::int64_t end)
      : file_(&file),
        end_(end),
        blockSize_(static_cast<std::size_t>(
            std::clamp<std::int64_t>(end - first, 4, static_cast<std::int64_t>(kWalkBlock)))),
        owned_(std::make_unique_for_overwrite<std::uint8_t[]>(blockSize_)),
        block_(owned_.get()) {}

  // A stream already in memory: `bytes` holds every byte from `first` to `end`.
  SequentialReader(const std::uint8_t* bytes, std::int64_t first, std::int64_t end)
      : end_(end),
        blockSize_(static_cast<std::size_t>(end - first)),
        block_(bytes),
        start_(first),
        stop_(end) {}

  // `count` bytes at `position`, all before the end; nullptr when they run past it.
  const std::uint8_t* At(std::int64_t position, std::size_t count) {
    const auto length = static_cast<std::int64_t>(count);
    if (position < 0 || position + length > end_) return nullptr;
    if (position < start_ || position + length > stop_) Load(position);
    return block_ + (position - start_);
  }

  bool WordAt(std::int64_t position, std::uint32_t& word) {
    const std::uint8_t* bytes = At(position, 4);
    if (bytes == nullptr) return false;
    word = BigEndian32(bytes);
    return true;
  }

  // The bytes in memory from `position` on (at least one when before the end).
  std::size_t Available(std::int64_t position) {
    if (position >= end_) return 0;
    if (position < start_ || position >= stop_) Load(position);
    return static_cast<std::size_t>(stop_ - position);
  }

 private:
  void Load(std::int64_t position) {
    const auto want =
        std::min<std::int64_t>(static_cast<std::int64_t>(blockSize_), end_ - position);
    // Nothing to read from when the whole stream was handed in memory.
    if (file_ == nullptr) throw detail::ReadFailure{EIO};
    start_ = stop_ = 0;
    errno = 0;
    if (!file_->Seek(position) || file_->Read(owned_.get(), want) != want) {
      throw detail::ReadFailure{errno != 0 ? errno : EIO};
    }
    start_ = position;
    stop_ = position + want;
  }

  platform::File* file_ = nullptr;
  const std::int64_t end_;
  const std::size_t blockSize_;
  std::unique_ptr<std::uint8_t[]> owned_;
  const std::uint8_t* block_;
  std::int64_t start_ = 0;
  std::int64_t stop_ = 0;
};

// CRC-16 of the frame check (polynomial 0x8005, all ones to start), over `bits` bits.
std::uint16_t Crc16(std::uint16_t crc, const std::uint8_t* bytes, std::size_t bits) {
  for (std::size_t i = 0; i < bits; ++i) {
    const bool bit = ((bytes[i / 8] >> (7 - i % 8)) & 1) != 0;
    const bool top = (crc & 0x8000) != 0;
    crc = static_cast<std::uint16_t>(crc << 1);
    if (bit != top) crc ^= 0x8005;
  }
  return crc;
}

// Bits after the CRC that it covers; 0 when this program does not check the layer (Layer II,
// whose count depends on its allocation tables).
std::size_t CoveredBits(std::uint32_t header) {
  const unsigned layerBits = (header >> 17) & 3;
  const bool mono = ((header >> 6) & 3) == 3;
  const bool mpeg1 = ((header >> 19) & 3) == 3;
  if (layerBits == 1)
    return 8 * static_cast<std::size_t>(mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
  if (layerBits == 3) {
    if (mono) return 32 * 4;
    const bool joint = ((header >> 6) & 3) == 1;
    const std::size_t bound = joint ? 4 * (((header >> 4) & 3) + 1) : 32;
    return bound * 8 + (32 - bound) * 4;
  }
  return 0;
}

bool CrcFails(const std::uint8_t* frame, std::size_t length, std::uint32_t header) {
  const std::size_t bits = CoveredBits(header);
  if (bits == 0 || 6 + (bits + 7) / 8 > length) return false;
  std::uint16_t crc = Crc16(0xFFFF, frame + 2, 16);
  crc = Crc16(crc, frame + 6, bits);
  return crc != BigEndian16(frame + 4);
}

// Whether a stream of `first`'s kind begins at `position`: its frame, then the next one (or the
// end), then the one after (or the end, or a last frame cut short).
bool ConfirmedAt(SequentialReader& reader, std::int64_t position, std::int64_t end,
                 std::uint32_t first) {
  std::int64_t at = position;
  for (int frame = 0; frame < 3; ++frame) {
    if (at == end) return frame > 0;
    std::uint32_t word = 0;
    if (!reader.WordAt(at, word)) return false;
    const std::uint16_t length = HeaderFrameLength(word);
    if (length == 0 || !SameStream(first, word)) return false;
    at += length;
    if (at > end) return frame > 0;
  }
  return true;
}

// The next position after `from` where the stream goes on, or `end`.
std::int64_t Resync(SequentialReader& reader, std::int64_t from, std::int64_t end,
                    std::uint32_t first) {
  std::int64_t position = from;
  while (position < end) {
    const std::size_t available = reader.Available(position);
    const std::uint8_t* bytes = reader.At(position, 1);
    const auto* ff = static_cast<const std::uint8_t*>(std::memchr(bytes, 0xFF, available));
    if (ff == nullptr) {
      position += static_cast<std::int64_t>(available);
      continue;
    }
    position += ff - bytes;
    if (ConfirmedAt(reader, position, end, first)) return position;
    ++position;
  }
  return end;
}

bool Matches(const std::uint8_t* bytes, const char* text) {
  return std::memcmp(bytes, text, std::strlen(text)) == 0;
}

}  // namespace

std::int64_t XingPlace(std::uint8_t version, std::uint8_t mode) {
  const bool mono = mode == 3;
  if (version == 1) return mono ? 21 : 36;
  return mono ? 13 : 21;
}

VbrHeader ParseVbrHeader(const std::uint8_t* bytes, std::size_t count, std::int64_t frame) {
  VbrHeader vbr;
  if (count < 4) return vbr;
  const std::uint32_t header = BigEndian32(bytes);
  constexpr std::uint8_t kVersionByBits[4] = {3, 0, 2, 1};
  const std::uint8_t version = kVersionByBits[(header >> 19) & 3];
  const auto mode = static_cast<std::uint8_t>((header >> 6) & 3);
  const auto xing = static_cast<std::size_t>(XingPlace(version, mode));
  if (xing + 8 <= count && (Matches(bytes + xing, "Xing") || Matches(bytes + xing, "Info"))) {
    vbr.kind = Matches(bytes + xing, "Xing") ? VbrHeader::Kind::kXing : VbrHeader::Kind::kInfo;
    const std::uint32_t flags = BigEndian32(bytes + xing + 4);
    std::size_t field = xing + 8;
    if ((flags & 1) != 0 && field + 4 <= count) {
      vbr.frames = BigEndian32(bytes + field);
      vbr.framesAt = frame + static_cast<std::int64_t>(field);
    }
    if ((flags & 1) != 0) field += 4;
    if ((flags & 2) != 0 && field + 4 <= count) {
      vbr.bytes = BigEndian32(bytes + field);
      vbr.bytesAt = frame + static_cast<std::int64_t>(field);
    }
    return vbr;
  }
  constexpr auto vbri = static_cast<std::size_t>(kVbriPlace);
  // "VBRI", version, delay, quality (2 bytes each), bytes, frames (4 bytes each).
  if (vbri + 18 <= count && Matches(bytes + vbri, "VBRI")) {
    vbr.kind = VbrHeader::Kind::kVbri;
    vbr.bytes = BigEndian32(bytes + vbri + 10);
    vbr.bytesAt = frame + static_cast<std::int64_t>(vbri + 10);
    vbr.frames = BigEndian32(bytes + vbri + 14);
    vbr.framesAt = frame + static_cast<std::int64_t>(vbri + 14);
  }
  return vbr;
}

const char* TagKindName(TagKind kind) {
  switch (kind) {
    case TagKind::kId3v1:
      return "ID3v1";
    case TagKind::kTagPlus:
      return "TAG+";
    case TagKind::kLyrics3v2:
      return "Lyrics3v2";
    case TagKind::kApe:
      return "APEv2";
    case TagKind::kId3v2:
      return "ID3v2";
  }
  return "";
}

std::vector<TagBlock> TrailingTags(const ReadRange& read, std::int64_t floor, std::int64_t size) {
  std::vector<TagBlock> blocks;
  std::int64_t end = size;
  const auto fits = [&](std::int64_t length) { return length > 0 && end - length >= floor; };
  const auto add = [&](TagKind kind, std::int64_t length) {
    end -= length;
    blocks.push_back({kind, end, length});
  };
  for (int round = 0; round < kMostTrailingTags; ++round) {
    std::uint8_t bytes[32];
    const bool afterId3v1 = !blocks.empty() && blocks.back().kind == TagKind::kId3v1;
    if (fits(kId3v1Size) && read(end - kId3v1Size, bytes, 4) && Matches(bytes, "TAG")) {
      // TAG+ would show "TAG" here only by chance: its text at 99 is a title.
      add(TagKind::kId3v1, kId3v1Size);
      continue;
    }
    if (afterId3v1 && fits(kTagPlusSize) && read(end - kTagPlusSize, bytes, 4) &&
        Matches(bytes, "TAG+")) {
      add(TagKind::kTagPlus, kTagPlusSize);
      continue;
    }
    if (fits(kLyricsTrailerSize) && read(end - kLyricsTrailerSize, bytes, kLyricsTrailerSize) &&
        Matches(bytes + 6, "LYRICS200")) {
      std::int64_t body = 0;
      bool digits = true;
      for (int i = 0; i < 6; ++i) {
        digits = digits && bytes[i] >= '0' && bytes[i] <= '9';
        body = body * 10 + (bytes[i] - '0');
      }
      std::uint8_t begin[11];
      const std::int64_t length = body + kLyricsTrailerSize;
      if (digits && body >= 11 && fits(length) && read(end - length, begin, 11) &&
          Matches(begin, "LYRICSBEGIN")) {
        add(TagKind::kLyrics3v2, length);
        continue;
      }
    }
    if (fits(kApeFooterSize) && read(end - kApeFooterSize, bytes, 24) &&
        Matches(bytes, "APETAGEX")) {
      const std::int64_t body = LittleEndian32(bytes + 12);  // items and footer
      const bool hasHeader = (LittleEndian32(bytes + 20) & 0x80000000u) != 0;
      const std::int64_t length = body + (hasHeader ? kApeFooterSize : 0);
      if (body >= kApeFooterSize && fits(length)) {
        add(TagKind::kApe, length);
        continue;
      }
    }
    if (fits(kId3v2HeaderSize) && read(end - kId3v2HeaderSize, bytes, kId3v2HeaderSize) &&
        Matches(bytes, "3DI")) {
      std::int64_t body = 0;
      bool syncsafe = true;
      for (int i = 6; i < 10; ++i) {
        syncsafe = syncsafe && bytes[i] < 0x80;
        body = body << 7 | bytes[i];
      }
      const std::int64_t length = body + 2 * kId3v2HeaderSize;
      std::uint8_t head[3];
      if (syncsafe && fits(length) && read(end - length, head, 3) && Matches(head, "ID3")) {
        add(TagKind::kId3v2, length);
        continue;
      }
    }
    break;
  }
  return blocks;
}

namespace {

// The frames of one stream differ only in their bit rate and padding: their lengths looked up
// by those five bits, once per stream rather than decoded at every frame.
class StreamFrameLengths {
 public:
  explicit StreamFrameLengths(std::uint32_t first) : first_(first) {
    for (std::uint32_t bits = 0; bits < 32; ++bits) {
      lengths_[bits] = HeaderFrameLength((first & ~kVarying) | (bits >> 1) << 12 | (bits & 1) << 9);
    }
  }
  // What HeaderFrameLength gives for a header of the stream; 0 for any other word.
  std::uint16_t Of(std::uint32_t word) const {
    if (!HasFrameSync(word) || !SameStream(first_, word)) return 0;
    return lengths_[((word >> 12) & 15) << 1 | ((word >> 9) & 1)];
  }
  // Whether `word`'s bit rate differs from the first frame's (one rate per index in a stream).
  bool OtherRate(std::uint32_t word) const { return ((word ^ first_) & kVaryingRate) != 0; }

 private:
  static constexpr std::uint32_t kVaryingRate = 0x0000F000u;
  static constexpr std::uint32_t kVarying = kVaryingRate | 0x00000200u;  // and the padding bit

  std::uint32_t first_;
  std::uint16_t lengths_[32];
};

StreamWalk Walk(SequentialReader& reader, std::int64_t first, std::int64_t end, bool checkCrc) {
  StreamWalk walk;
  std::uint32_t firstHeader = 0;
  if (!reader.WordAt(first, firstHeader) || HeaderFrameLength(firstHeader) == 0) {
    if (first < end) walk.gaps.push_back({first, end - first});
    return walk;
  }
  const StreamFrameLengths lengths(firstHeader);
  const auto samples = static_cast<std::uint64_t>(HeaderSamplesPerFrame(firstHeader));
  std::int64_t position = first;
  while (position < end) {
    std::uint32_t word = 0;
    const std::uint16_t length = reader.WordAt(position, word) ? lengths.Of(word) : 0;
    if (length == 0) {
      const std::int64_t next = Resync(reader, position + 1, end, firstHeader);
      walk.gaps.push_back({position, next - position});
      position = next;
      continue;
    }
    if (position + length > end) {
      walk.cutFrameAt = position;
      walk.cutFrameLength = end - position;
      break;
    }
    if (checkCrc && ((word >> 16) & 1) == 0) {
      const std::uint8_t* frame = reader.At(position, length);
      if (frame != nullptr && CrcFails(frame, length, word)) walk.crcFailures.push_back(position);
    }
    walk.rateVaries = walk.rateVaries || lengths.OtherRate(word);
    ++walk.frames;
    walk.samples += samples;
    walk.frameBytes += length;
    position += length;
  }
  return walk;
}

}  // namespace

StreamWalk WalkStream(platform::File& file, std::int64_t first, std::int64_t end, bool checkCrc) {
  SequentialReader reader(file, first, end);
  return Walk(reader, first, end, checkCrc);
}

StreamWalk WalkStream(const std::uint8_t* bytes, std::int64_t first, std::int64_t end,
                      bool checkCrc) {
  SequentialReader reader(bytes, first, end);
  return Walk(reader, first, end, checkCrc);
}

}  // namespace mpeg
