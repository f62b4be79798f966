#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/Platform.h"

namespace mpeg {

// The variable-bit-rate header some encoders put in a stream's first frame: "Xing" (VBR) or
// "Info" (CBR, same layout) after the side information, or Fraunhofer's "VBRI" at 36.
struct VbrHeader {
  enum class Kind : std::uint8_t { kNone, kXing, kInfo, kVbri };
  Kind kind = Kind::kNone;
  std::optional<std::uint32_t> frames;  // audio frames, this one not counted
  std::optional<std::uint32_t> bytes;   // the stream's bytes, this frame included
  // File positions of the two counts, for rewriting them; -1 when absent.
  std::int64_t framesAt = -1;
  std::int64_t bytesAt = -1;
};

// Where "Xing" or "Info" stands in a frame: after the side information.
std::int64_t XingPlace(std::uint8_t version, std::uint8_t mode);
inline constexpr std::int64_t kVbriPlace = 36;
// Bytes of a frame that hold every field ParseVbrHeader reads.
inline constexpr std::size_t kVbrHeaderReach = 36 + 4 + 116;

// The header of the frame whose bytes (`count` of them, from its first) are at `frame`; a field
// beyond `count` is absent.
VbrHeader ParseVbrHeader(const std::uint8_t* bytes, std::size_t count, std::int64_t frame);

// Blocks of other data a stream may carry after its frames.
enum class TagKind : std::uint8_t { kId3v1, kTagPlus, kLyrics3v2, kApe, kId3v2 };
struct TagBlock {
  TagKind kind;
  std::int64_t offset;
  std::int64_t length;
  bool operator==(const TagBlock&) const = default;
};
const char* TagKindName(TagKind kind);

// Exactly `count` bytes at `position` into `out`, or false.
using ReadRange = std::function<bool(std::int64_t position, std::uint8_t* out, std::size_t count)>;

// The tags at the end of a file of `size` bytes, the last first, none reaching below `floor`:
// ID3v1 (every one), TAG+, Lyrics3 v2, APEv2, and ID3v2 with a footer.
std::vector<TagBlock> TrailingTags(const ReadRange& read, std::int64_t floor, std::int64_t size);

// What walking a stream's frame headers found between `first` and `end`.
struct StreamWalk {
  struct Gap {
    std::int64_t offset;
    std::int64_t length;
  };
  std::uint64_t frames = 0;     // whole frames, the first one included
  std::uint64_t samples = 0;    // their samples
  std::int64_t frameBytes = 0;  // their bytes
  bool rateVaries = false;
  std::vector<Gap> gaps;         // bytes that are no frame of the stream, in file order
  std::int64_t cutFrameAt = -1;  // a last frame that the end cuts short; -1 when none
  std::int64_t cutFrameLength = 0;
  std::vector<std::int64_t> crcFailures;  // frames whose CRC does not match (when checked)
};

// Walks the frame headers from `first` (a confirmed frame) up to `end`, in large sequential
// reads: no audio is decoded. With `checkCrc` the CRC of Layer I and III frames that carry one
// is checked. A failed read throws detail::ReadFailure.
StreamWalk WalkStream(platform::File& file, std::int64_t first, std::int64_t end, bool checkCrc);
// The same walk over a stream already in memory: `bytes` holds every byte from `first` to `end`.
StreamWalk WalkStream(const std::uint8_t* bytes, std::int64_t first, std::int64_t end,
                      bool checkCrc);

}  // namespace mpeg
