/*
 * Turns the problems found by a stream check into a plan of byte ranges to cut and header counts
 * to rewrite, then carries that plan out on the file. Planning only reads: PlanFileRepair runs the
 * check and hands it to PlanRepair, and PlanText words the result for display. RepairOpenFile
 * makes sure the file is writable, lets ApplyRepair change it and closes it. Plan positions are
 * those of the file before any change, so a plan fits only the file it was made from and can be
 * applied once.
 */
#include "StreamRepair.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "BigEndian.h"
#include "FrameHeader.h"
#include "IoError.h"

namespace mpeg {

namespace {

using Kind = StreamProblem::Kind;

// LAME's tag: 36 bytes from 120 after "Xing"/"Info", its CRC in the last two.
constexpr std::int64_t kLameTagPlace = 120;
// Counted from "Xing"/"Info", not from the frame's start: 120 + 34 = 154.
constexpr std::int64_t kLameCrcPlace = kLameTagPlace + 34;

// CRC-16 with the reflected polynomial 0xA001 and no initial value, as LAME computes its tag's.
std::uint16_t LameCrc(const std::uint8_t* bytes, std::size_t count) {
  std::uint16_t crc = 0;
  for (std::size_t i = 0; i < count; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) {
      // Low bit first, so each byte enters at the bottom of the register; a single byte 0x01 ends
      // as 0xC0C1.
      crc = (crc & 1) != 0 ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
    }
  }
  return crc;
}

// Reads errno, so it must be called straight after the failed operation. A short read or write
// that sets no errno is reported as EIO.
[[noreturn]] void Fail(const std::string& path) {
  throw EInOutError(errno != 0 ? errno : EIO, path);
}

void ReadAt(platform::File& file, std::int64_t at, std::uint8_t* out, std::int64_t count,
            const std::string& path) {
  // Cleared first, so that Fail cannot report an error left over from an earlier call.
  errno = 0;
  if (!file.Seek(at) || file.Read(out, count) != count) Fail(path);
}

void WriteAt(platform::File& file, std::int64_t at, const std::uint8_t* bytes, std::int64_t count,
             const std::string& path) {
  errno = 0;
  if (!file.Seek(at) || file.Write(bytes, count) != count) Fail(path);
}

// Where LAME's CRC sits in the header frame at `frame`, when it has a LAME tag whose CRC holds
// for the bytes as they are; -1 otherwise (a CRC that does not hold is not LAME's).
std::int64_t LameCrcPlace(platform::File& file, const StreamCheck& check) {
  if (check.vbr.kind != VbrHeader::Kind::kXing && check.vbr.kind != VbrHeader::Kind::kInfo) {
    return -1;
  }
  std::uint8_t frame[kVbrHeaderReach + kLameCrcPlace];
  const std::int64_t size = file.Size();
  // A file ending inside the header frame gives a smaller count, and the checks on count below
  // keep every access within the bytes really read.
  const std::int64_t count =
      std::min<std::int64_t>(static_cast<std::int64_t>(sizeof frame), size - check.firstFrame);
  if (count < 4) return -1;
  ReadAt(file, check.firstFrame, frame, count, "");
  const std::uint32_t header = BigEndian32(frame);
  constexpr std::uint8_t kVersionByBits[4] = {3, 0, 2, 1};
  // For MPEG-1 stereo, XingPlace gives 36, so the CRC sits at 36 + 154 = 190 in the frame and 192
  // bytes are needed.
  const std::int64_t crcAt =
      XingPlace(kVersionByBits[(header >> 19) & 3], static_cast<std::uint8_t>((header >> 6) & 3)) +
      kLameCrcPlace;
  if (crcAt + 2 > count) return -1;
  // The tag starts 34 bytes before its CRC, and its first four characters must be printable ASCII.
  for (std::int64_t i = crcAt - 34; i < crcAt - 30; ++i) {
    if (frame[i] < 0x20 || frame[i] > 0x7E) return -1;  // no encoder's name
  }
  const auto stored = static_cast<std::uint16_t>(frame[crcAt] << 8 | frame[crcAt + 1]);
  // The CRC covers everything from the frame's first byte up to the CRC itself, the counts
  // included. It is tested against the old bytes, before any patch.
  if (LameCrc(frame, static_cast<std::size_t>(crcAt)) != stored) return -1;
  return check.firstFrame + crcAt;
}

// The bytes before the first confirmed frame may still hold frames of the stream that junk
// right after them kept from being confirmed: the analysis wants a few frames in a row. Those
// are audio, and stay; only what lies around them goes.
void CutBeforeFirstFrame(platform::File& file, const StreamProblem& p,
                         std::vector<RepairPlan::Cut>& cuts) {
  const std::int64_t end = p.offset + p.length;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(p.length + 4));
  ReadAt(file, p.offset, bytes.data(), p.length + 4, "");  // the first frame's header too
  const std::uint32_t stream = BigEndian32(bytes.data() + p.length);
  // The four extra bytes in the buffer let a word be read at any position before `end`. A frame
  // that would run past `end` counts as none.
  const auto frameAt = [&](std::int64_t at) -> std::int64_t {  // its length, 0 when none
    if (at == end) return 0;
    const std::uint32_t word = BigEndian32(bytes.data() + (at - p.offset));
    if (!HasFrameSync(word) || !SameStream(stream, word)) return 0;
    const std::int64_t length = HeaderFrameLength(word);
    return at + length <= end ? length : 0;
  };
  std::int64_t audio = end;
  for (std::int64_t at = p.offset; at + 4 <= end; ++at) {
    const std::int64_t length = frameAt(at);
    // One header may be chance, so a frame counts only if another follows it or it ends exactly at
    // `end`. With `end` at 1000 and 417-byte frames at 100 and 517, audio starts at 100: bytes 0
    // to 99 are cut here, and the walk below reports 934 to 999 as a gap.
    if (length > 0 && (at + length == end || frameAt(at + length) > 0)) {
      audio = at;
      break;
    }
  }
  if (audio > p.offset) cuts.push_back({p.offset, audio - p.offset, p.kind});
  if (audio == end) return;
  const StreamWalk walk = WalkStream(file, audio, end, false);
  for (const StreamWalk::Gap& gap : walk.gaps) {
    cuts.push_back({gap.offset, gap.length, Kind::kBytesBetweenFrames});
  }
  // The walk stops at a frame that does not fit before `end`, so everything from there to `end`
  // goes.
  if (walk.cutFrameAt >= 0) {
    cuts.push_back({walk.cutFrameAt, end - walk.cutFrameAt, Kind::kBytesBetweenFrames});
  }
}

const char* CutReason(Kind kind) {
  switch (kind) {
    case Kind::kBytesBeforeFirstFrame:
      return " before the first frame";
    case Kind::kBytesBetweenFrames:
      return " that are not audio between frames";
    case Kind::kBytesAfterLastFrame:
      return " that are not audio after the last frame";
    case Kind::kLastFrameCut:
      return " of the last frame, cut short,";
    case Kind::kSecondId3v1:
      return " of a second ID3v1 tag";
    default:
      return "";
  }
}

}  // namespace

RepairPlan PlanRepair(const StreamCheck& check, platform::File& file) {
  RepairPlan plan;
  for (const StreamProblem& p : check.problems) {
    switch (p.kind) {
      case Kind::kBytesBeforeFirstFrame:
        if (p.length > 0) CutBeforeFirstFrame(file, p, plan.cuts);
        break;
      case Kind::kBytesBetweenFrames:
      case Kind::kBytesAfterLastFrame:
      case Kind::kLastFrameCut:
      case Kind::kSecondId3v1:
        if (p.length > 0) plan.cuts.push_back({p.offset, p.length, p.kind});
        break;
      case Kind::kFrameCountDisagrees:
        // The frame count leaves out the VBR header's own frame, while the byte count below
        // includes it. The old value is kept for PlanText.
        plan.patches.push_back(
            {p.offset, static_cast<std::uint32_t>(check.audioFrames), p.count, p.kind});
        break;
      case Kind::kByteCountDisagrees:
        plan.patches.push_back(
            {p.offset, static_cast<std::uint32_t>(check.streamBytes), p.count, p.kind});
        break;
      case Kind::kCrcFails:
        plan.left.push_back(p);
        break;
    }
  }
  // ApplyRepair takes the first cut as the start of what it rewrites and moves forward from there,
  // so it relies on this order.
  std::sort(plan.cuts.begin(), plan.cuts.end(),
            [](const RepairPlan::Cut& a, const RepairPlan::Cut& b) { return a.offset < b.offset; });
  // The CRC has to be located only when a count changes; otherwise lameCrcAt stays -1 and
  // ApplyRepair leaves it alone.
  if (!plan.patches.empty()) {
    plan.lameCrcAt = LameCrcPlace(file, check);
    plan.headerFrame = check.firstFrame;
  }
  return plan;
}

std::vector<std::string> PlanText(const RepairPlan& plan, const VbrHeader& vbr) {
  std::vector<std::string> lines;
  for (const RepairPlan::Cut& cut : plan.cuts) {
    lines.push_back("remove " + std::to_string(cut.length) + " bytes" + CutReason(cut.why) +
                    " at " + std::to_string(cut.offset));
  }
  for (const RepairPlan::Patch& patch : plan.patches) {
    const char* count = patch.why == Kind::kFrameCountDisagrees ? "frame" : "byte";
    lines.push_back("write " + std::to_string(patch.value) + " as the " + VbrHeaderName(vbr) +
                    " header's " + count + " count at " + std::to_string(patch.offset) + " (was " +
                    std::to_string(patch.old) + ")");
  }
  for (const StreamProblem& problem : plan.left) {
    lines.push_back(ProblemText(problem, vbr) + ": not repaired");
  }
  return lines;
}

void ApplyRepair(platform::File& file, const RepairPlan& plan, const std::string& path) {
  errno = 0;
  const std::int64_t size = file.Size();
  if (size < 0) Fail(path);

  // The bytes to write in place, at their positions in the file as it stands.
  std::vector<std::pair<std::int64_t, std::string>> writes;
  for (const RepairPlan::Patch& patch : plan.patches) {
    std::string bytes(4, '\0');
    // Most significant byte first: 104 becomes 00 00 00 68.
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(patch.value >> (24 - 8 * i));
    writes.emplace_back(patch.offset, bytes);
  }
  if (plan.lameCrcAt >= 0) {
    // Holds the bytes the CRC covers. The new counts are laid over this copy, so the CRC is
    // computed for the frame as it will be, before anything is written.
    std::string frame(static_cast<std::size_t>(plan.lameCrcAt - plan.headerFrame), '\0');
    ReadAt(file, plan.headerFrame, reinterpret_cast<std::uint8_t*>(frame.data()),
           static_cast<std::int64_t>(frame.size()), path);
    for (const auto& [at, bytes] : writes) {
      const std::int64_t inFrame = at - plan.headerFrame;
      if (inFrame >= 0 && inFrame + 4 <= static_cast<std::int64_t>(frame.size())) {
        frame.replace(static_cast<std::size_t>(inFrame), 4, bytes);
      }
    }
    const std::uint16_t crc =
        LameCrc(reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size());
    writes.emplace_back(plan.lameCrcAt,
                        std::string{static_cast<char>(crc >> 8), static_cast<char>(crc & 0xFF)});
  }

  // Without cuts this is the file's size, which leaves the tail empty and sends every write
  // straight to its place.
  const std::int64_t firstCut = plan.cuts.empty() ? size : plan.cuts.front().offset;
  std::vector<std::uint8_t> tail(static_cast<std::size_t>(size - firstCut));
  if (!tail.empty()) ReadAt(file, firstCut, tail.data(), size - firstCut, path);
  for (const auto& [at, bytes] : writes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto count = static_cast<std::int64_t>(bytes.size());
    if (at + count <= firstCut) {
      WriteAt(file, at, data, count, path);
    } else {
      // Still at its old position within the tail; closing up the cuts later moves it along. With
      // a cut of 700 bytes at 0, a count at 744 is set at tail byte 744 and ends up at 44 in the
      // file.
      std::memcpy(tail.data() + (at - firstCut), data, bytes.size());
    }
  }
  if (plan.cuts.empty()) return;

  // What stays of the tail, closed up over the cuts.
  std::size_t kept = 0;
  std::int64_t from = firstCut;
  // Each pass keeps the bytes between the previous cut and this one, which needs sorted cuts that
  // do not overlap. For a 3000-byte file with cuts of 100 at 1000 and 50 at 2000, it keeps 0, then
  // 900 bytes; the rest adds 950, so the file ends at 1000 + 1850 = 2850. Source and target can
  // overlap, hence memmove.
  for (const RepairPlan::Cut& cut : plan.cuts) {
    const auto length = static_cast<std::size_t>(cut.offset - from);
    std::memmove(tail.data() + kept, tail.data() + (from - firstCut), length);
    kept += length;
    from = cut.offset + cut.length;
  }
  const auto rest = static_cast<std::size_t>(size - from);
  std::memmove(tail.data() + kept, tail.data() + (from - firstCut), rest);
  kept += rest;
  if (kept > 0) WriteAt(file, firstCut, tail.data(), static_cast<std::int64_t>(kept), path);
  errno = 0;
  // Comes after the write, once the kept bytes are in their new places, and drops the leftover end
  // of the old file.
  if (!file.Truncate(firstCut + static_cast<std::int64_t>(kept))) Fail(path);
}

FileRepair PlanFileRepair(const TMPEGAudio& audio) {
  FileRepair repair;
  repair.check = CheckStream(audio);
  // Uses the same open file that the check walked, so the record must still hold it open.
  repair.plan = PlanRepair(repair.check, *audio.OpenFile());
  return repair;
}

void RepairOpenFile(TMPEGAudio& audio, const RepairPlan& plan) {
  const std::string& path = audio.FileName();
  platform::File* file = audio.OpenFile();
  if (!plan.Empty()) {
    if (file == nullptr || !audio.OpenFileWritable()) {
      // Opened for reading only: opening it for writing again says why.
      int error = 0;
      // This open serves only to learn the system's reason. If it succeeds, the file itself is
      // writable but the record's handle is not, and EBUSY is thrown instead.
      if (platform::Files().Open(path, true, error) == nullptr) {
        throw EInOutError(error != 0 ? error : EACCES, path);
      }
      throw EInOutError(EBUSY, path);
    }
    ApplyRepair(*file, plan, path);
  }
  errno = 0;
  // Closing can be where a delayed write error shows up, so its result counts as part of the
  // repair. The error is saved before CloseFile, which could change errno.
  const bool closed = file == nullptr || file->Close();
  const int error = errno;
  audio.CloseFile();
  if (!closed) throw EInOutError(error != 0 ? error : EIO, path);
}

}  // namespace mpeg
