#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "MPEGAudio.h"
#include "StreamCheck.h"
#include "platform/Platform.h"

namespace mpeg {

// What repairing a checked file does: ranges of bytes to remove, 32-bit big-endian counts to
// write, and the problems it cannot mend. Positions are the file's as it stands.
struct RepairPlan {
  struct Cut {
    std::int64_t offset;
    std::int64_t length;
    StreamProblem::Kind why;
  };
  struct Patch {
    std::int64_t offset;
    std::uint32_t value;
    std::uint32_t old;
    StreamProblem::Kind why;  // which count of the header
  };
  std::vector<Cut> cuts;  // in file order, none overlapping
  std::vector<Patch> patches;
  std::vector<StreamProblem> left;  // no repair mends them (a failing CRC)
  // LAME's own CRC over the header frame, which covers the counts: rewritten with them.
  std::int64_t lameCrcAt = -1;
  std::int64_t headerFrame = 0;
  bool Empty() const { return cuts.empty() && patches.empty(); }
};

// The repair of a checked stream: the bytes before, between and after its frames, a last frame
// cut short and every ID3v1 tag but the last go; a VBR header's counts are made the stream's.
// The sound tags (ID3v2, APEv2, Lyrics3v2, TAG+) are never touched. `file` is the checked file,
// read for LAME's CRC.
RepairPlan PlanRepair(const StreamCheck& check, platform::File& file);

// "remove 700 bytes before the first frame at 0", "write 104 as the Xing header's frame count
// at 44 (was 155)"; a problem left: "CRC fails in the frame at 1044: not repaired".
std::vector<std::string> PlanText(const RepairPlan& plan, const VbrHeader& vbr);

// Makes the plan on `file`, open for writing: the counts written in place, then everything
// from the first cut on written again without the cut bytes, and the file cut to its new size.
// A failed read or write throws EInOutError for `path`.
void ApplyRepair(platform::File& file, const RepairPlan& plan, const std::string& path);

// A record's file, analysed and left open (KeepFileOpen), checked and its repair planned. A
// failed read throws detail::ReadFailure.
struct FileRepair {
  StreamCheck check;
  RepairPlan plan;
};
FileRepair PlanFileRepair(const TMPEGAudio& audio);

// Makes the plan on the record's open file, which it closes: the analysis must have opened it
// for writing (OpenForWriting). A failure throws EInOutError.
void RepairOpenFile(TMPEGAudio& audio, const RepairPlan& plan);

}  // namespace mpeg
