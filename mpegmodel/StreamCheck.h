#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "MPEGAudio.h"
#include "StreamWalk.h"

namespace mpeg {

// What may be wrong with a file's stream, each at its place.
struct StreamProblem {
  enum class Kind : std::uint8_t {
    kBytesBeforeFirstFrame,
    kBytesBetweenFrames,
    kBytesAfterLastFrame,
    kLastFrameCut,
    kFrameCountDisagrees,  // `count` is the header's, `actual` the stream's
    kByteCountDisagrees,
    kCrcFails,
    kSecondId3v1,
  };
  Kind kind;
  std::int64_t offset = 0;
  std::int64_t length = 0;
  std::uint32_t count = 0;
  std::uint64_t actual = 0;
  bool operator==(const StreamProblem&) const = default;
};

// A whole stream checked: the problems found, in file order, and the sound blocks of other
// data (a leading ID3v2 tag, the trailing tags kept).
struct StreamCheck {
  std::vector<StreamProblem> problems;
  std::vector<TagBlock> tags;
  VbrHeader vbr;
  std::int64_t firstFrame = 0;
  std::uint64_t audioFrames = 0;  // the VBR header's frame not counted
  std::int64_t streamBytes = 0;   // every whole frame's bytes, the header's frame included
};

// Up to this many bytes of stream, a check reads them all at once and works in memory.
inline constexpr std::int64_t kStreamReadWhole = std::int64_t{8} << 20;

// Walks the stream of `audio`, just analysed with a confirmed stream and its file left open
// (KeepFileOpen); the file's bytes the analysis held (HoldFileUpTo) are not read again. A
// failed read throws detail::ReadFailure.
StreamCheck CheckStream(const TMPEGAudio& audio);

// "1000 bytes between frames at 28916" and the like; `header` names the VBR header.
std::string ProblemText(const StreamProblem& problem, const VbrHeader& vbr);
const char* ProblemKey(StreamProblem::Kind kind);
const char* VbrHeaderName(const VbrHeader& vbr);

}  // namespace mpeg
