/*
 * Checks a file that has already been analysed and reports its tags, its VBR header, its frame
 * totals and the problems found. CheckStream first settles which bytes are held in memory, then
 * finds the tags at the end, since they bound the audio, and only then walks the frames and
 * compares the results. It needs a record whose analysis confirmed a first frame and left the file
 * open. The functions at the end turn the results into names and messages. A failed read leaves as
 * a detail::ReadFailure exception.
 */
#include "StreamCheck.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "BigEndian.h"
#include "BlockReader.h"
#include "FrameHeader.h"

namespace mpeg {

namespace {

constexpr std::int64_t kTailBlock = 8192;
// Returns false for a range outside the file, which a search may well ask for, and throws when
// bytes that should be there cannot be read.
bool ReadExactly(platform::File& file, std::int64_t size, std::int64_t position, std::uint8_t* out,
                 std::size_t count) {
  const auto length = static_cast<std::int64_t>(count);
  if (position < 0 || position + length > size) return false;
  // Cleared because a short read sets no error number; an old value would be reported as the cause
  // instead of EIO.
  errno = 0;
  if (!file.Seek(position) || file.Read(out, length) != length) {
    throw detail::ReadFailure{errno != 0 ? errno : EIO};
  }
  return true;
}

}  // namespace

StreamCheck CheckStream(const TMPEGAudio& audio) {
  StreamCheck check;
  platform::File& file = *audio.OpenFile();
  const std::int64_t size = audio.FileSize();
  const std::int64_t first = audio.FirstFramePos();
  const std::int64_t id3v2 = audio.Id3v2Length();
  check.firstFrame = first;
  // The tags at the end are found by a few small reads each: one read of the file's end serves
  // them, a larger tag reads on. A stream of moderate size is read whole, once, and serves all;
  // the analysis may have read the whole file already.
  const std::span<const std::uint8_t> analysed = audio.HeldBytes();
  // The analysis's bytes are used only when they cover the whole file.
  const bool inMemory = static_cast<std::int64_t>(analysed.size()) == size;
  const bool whole = inMemory || size - first <= kStreamReadWhole;
  // File position of the first byte in memory; positions below are turned into indexes by
  // subtracting it. For a stream too large to read whole, with a size of 10,000,000 and the first
  // frame at 2,000, it is 9,991,808. The first four bytes of the first frame are left out, as in
  // the tag search below.
  const std::int64_t tailFrom = inMemory ? 0
                                : whole  ? first
                                         : std::max(first + 4, size - kTailBlock);
  std::unique_ptr<std::uint8_t[]> own;
  const std::uint8_t* held = analysed.data();
  if (!inMemory) {
    // Kept from going negative, which would turn into a huge unsigned size.
    const auto heldSize = static_cast<std::size_t>(std::max<std::int64_t>(0, size - tailFrom));
    // Not zeroed first: every byte is read over at once.
    own = std::make_unique_for_overwrite<std::uint8_t[]>(heldSize);
    ReadExactly(file, size, tailFrom, own.get(), heldSize);
    held = own.get();
  }
  // Serves a range from memory when it lies wholly there, and reads the file for anything that
  // starts earlier.
  const ReadRange read = [&](std::int64_t position, std::uint8_t* out, std::size_t count) {
    if (position >= tailFrom && position + static_cast<std::int64_t>(count) <= size) {
      std::memcpy(out, held + (position - tailFrom), count);
      return true;
    }
    return ReadExactly(file, size, position, out, count);
  };
  std::vector<TagBlock> trailing = TrailingTags(read, first + 4, size);
  // The list runs from the end of the file inwards, so its last entry is the tag nearest the
  // audio, and the audio ends where that one begins.
  const std::int64_t audioEnd = trailing.empty() ? size : trailing.back().offset;

  std::uint8_t head[kVbrHeaderReach];
  const auto count =
      static_cast<std::size_t>(std::min<std::int64_t>(kVbrHeaderReach, size - first));
  read(first, head, count);
  check.vbr = ParseVbrHeader(head, count, first);

  // The memory walk needs a pointer to the first frame: index `first` when the whole file is held,
  // 0 when the buffer starts there.
  const StreamWalk walk = whole ? WalkStream(held + (first - tailFrom), first, audioEnd, true)
                                : WalkStream(file, first, audioEnd, true);
  const bool hasHeader = check.vbr.kind != VbrHeader::Kind::kNone;
  // The header's own frame is walked like the others but holds no audio: 1001 frames with a header
  // count as 1000. The comparison keeps an empty walk from going below 0.
  check.audioFrames = walk.frames > (hasHeader ? 1 : 0) ? walk.frames - (hasHeader ? 1 : 0) : 0;
  check.streamBytes = walk.frameBytes;

  using Kind = StreamProblem::Kind;
  std::vector<StreamProblem>& problems = check.problems;
  if (id3v2 > 0) check.tags.push_back({TagKind::kId3v2, 0, id3v2});
  if (first > id3v2) problems.push_back({Kind::kBytesBeforeFirstFrame, id3v2, first - id3v2});
  // The header may count its own frame or leave it out, so with 1001 frames walked both 1000 and
  // 1001 are accepted.
  if (check.vbr.frames && *check.vbr.frames != check.audioFrames &&
      *check.vbr.frames != walk.frames) {
    problems.push_back(
        {Kind::kFrameCountDisagrees, check.vbr.framesAt, 0, *check.vbr.frames, check.audioFrames});
  }
  const std::int64_t headerFrame = HeaderFrameLength(BigEndian32(head));
  // Same tolerance in bytes: with 1,000,000 walked and a header frame of 417, both 1,000,000 and
  // 999,583 pass.
  if (check.vbr.bytes && *check.vbr.bytes != walk.frameBytes &&
      *check.vbr.bytes != walk.frameBytes - headerFrame) {
    problems.push_back({Kind::kByteCountDisagrees, check.vbr.bytesAt, 0, *check.vbr.bytes,
                        static_cast<std::uint64_t>(walk.frameBytes)});
  }
  // Merges the CRC failures into the gaps so that both are reported in file order; this relies on
  // both lists being in ascending order.
  std::size_t crc = 0;
  for (const StreamWalk::Gap& gap : walk.gaps) {
    while (crc < walk.crcFailures.size() && walk.crcFailures[crc] < gap.offset) {
      problems.push_back({Kind::kCrcFails, walk.crcFailures[crc++]});
    }
    // A gap that reaches the end of the audio has no frame behind it. Trailing tags lie past
    // audioEnd and so never count as stray bytes.
    const bool last = gap.offset + gap.length >= audioEnd;
    problems.push_back(
        {last ? Kind::kBytesAfterLastFrame : Kind::kBytesBetweenFrames, gap.offset, gap.length});
  }
  // Failures behind the last gap, or all of them when there is no gap.
  while (crc < walk.crcFailures.size())
    problems.push_back({Kind::kCrcFails, walk.crcFailures[crc++]});
  if (walk.cutFrameAt >= 0) {
    problems.push_back({Kind::kLastFrameCut, walk.cutFrameAt, walk.cutFrameLength});
  }
  // The last ID3v1 tag is the file's; any other is a leftover that players may show instead.
  std::reverse(trailing.begin(), trailing.end());
  // The list is in file order now, so searching from its back finds the ID3v1 tag closest to the
  // end.
  const auto lastId3v1 = std::find_if(trailing.rbegin(), trailing.rend(),
                                      [](const TagBlock& b) { return b.kind == TagKind::kId3v1; });
  for (auto block = trailing.begin(); block != trailing.end(); ++block) {
    // Compares addresses because a forward and a reverse iterator cannot be compared directly.
    if (block->kind == TagKind::kId3v1 && lastId3v1 != trailing.rend() && &*block != &*lastId3v1) {
      problems.push_back({Kind::kSecondId3v1, block->offset, block->length});
    } else {
      check.tags.push_back(*block);
    }
  }
  return check;
}

const char* VbrHeaderName(const VbrHeader& vbr) {
  switch (vbr.kind) {
    case VbrHeader::Kind::kXing:
      return "Xing";
    case VbrHeader::Kind::kInfo:
      return "Info";
    case VbrHeader::Kind::kVbri:
      return "VBRI";
    case VbrHeader::Kind::kNone:
      break;
  }
  return "";
}

const char* ProblemKey(StreamProblem::Kind kind) {
  using Kind = StreamProblem::Kind;
  // Without a default label the compiler can warn when a new kind is not handled here.
  switch (kind) {
    case Kind::kBytesBeforeFirstFrame:
      return "BytesBeforeFirstFrame";
    case Kind::kBytesBetweenFrames:
      return "BytesBetweenFrames";
    case Kind::kBytesAfterLastFrame:
      return "BytesAfterLastFrame";
    case Kind::kLastFrameCut:
      return "LastFrameCut";
    case Kind::kFrameCountDisagrees:
      return "FrameCountDisagrees";
    case Kind::kByteCountDisagrees:
      return "ByteCountDisagrees";
    case Kind::kCrcFails:
      return "CrcFails";
    case Kind::kSecondId3v1:
      return "SecondId3v1";
  }
  return "";
}

// The problem does not record which header it concerns, so `vbr` must come from the same check. A
// problem of 200 bytes at 1000 before the audio reads "200 bytes before the first frame at 1000";
// the two count problems use count and actual instead.
std::string ProblemText(const StreamProblem& p, const VbrHeader& vbr) {
  using Kind = StreamProblem::Kind;
  const std::string at = " at " + std::to_string(p.offset);
  const std::string bytes = std::to_string(p.length) + " bytes";
  switch (p.kind) {
    case Kind::kBytesBeforeFirstFrame:
      return bytes + " before the first frame" + at;
    case Kind::kBytesBetweenFrames:
      return bytes + " that are not audio between frames" + at;
    case Kind::kBytesAfterLastFrame:
      return bytes + " that are not audio after the last frame" + at;
    case Kind::kLastFrameCut:
      return "last frame cut short" + at + " (" + bytes + ")";
    case Kind::kFrameCountDisagrees:
      return std::string(VbrHeaderName(vbr)) + " header counts " + std::to_string(p.count) +
             " frames, the stream has " + std::to_string(p.actual);
    case Kind::kByteCountDisagrees:
      return std::string(VbrHeaderName(vbr)) + " header counts " + std::to_string(p.count) +
             " bytes, the stream has " + std::to_string(p.actual);
    case Kind::kCrcFails:
      return "CRC fails in the frame" + at;
    case Kind::kSecondId3v1:
      return "second ID3v1 tag" + at;
  }
  return "";
}

}  // namespace mpeg
