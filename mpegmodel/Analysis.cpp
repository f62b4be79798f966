#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include "BigEndian.h"
#include "BlockReader.h"
#include "FormatSniff.h"
#include "FrameHeader.h"
#include "Id3v1.h"
#include "Id3v2Header.h"
#include "Latin1.h"
#include "MPEGAudio.h"
#include "StreamWalk.h"
#include "platform/Platform.h"

namespace mpeg {

namespace detail {

namespace {

constexpr std::int64_t kPumpInterval = 300;
constexpr std::size_t kXingFieldsSize = 116;
// Read once from the end: every trailing tag's footer, and the ID3v1 tag, are found there.
constexpr std::int64_t kTailSize = 512;
// Read at each point where a stream without a VBR header is sampled: room to find a frame of
// the largest kind and the one after it.
constexpr std::int64_t kSampleSize = 4096;

// The bit-rate index of a header replaced: the frame lengths a stream can have lie between
// those of its lowest and highest rate.
std::uint32_t WithRateIndex(std::uint32_t header, std::uint32_t index) {
  return (header & ~0x0000F000u) | index << 12;
}

// Whether a VBR header's counts describe the audio bytes: its byte count within two frames of
// them, its mean frame one the stream can have.
bool CountsAgree(const VbrHeader& vbr, std::int64_t audioBytes, std::uint32_t first) {
  if (!vbr.frames || !vbr.bytes || *vbr.frames == 0) return false;
  const double mean = static_cast<double>(*vbr.bytes) / (static_cast<double>(*vbr.frames) + 1);
  const double smallest = HeaderFrameLength(WithRateIndex(first, 1) & ~0x200u);
  const double largest = HeaderFrameLength(WithRateIndex(first, 14) | 0x200u);
  if (mean < smallest - 1 || mean > largest + 1) return false;
  return std::abs(static_cast<double>(*vbr.bytes) - static_cast<double>(audioBytes)) <= 2 * mean;
}

// Whether a frame found near `position` plays at another bit rate than `first`: a frame of the
// same stream (and channel count) followed by another one. No frame found tells nothing.
bool OtherRateNear(BlockReader& reader, std::int64_t position, std::int64_t end,
                   std::uint32_t first) {
  const std::int64_t count = std::min(kSampleSize, end - position);
  if (count < 8) return false;
  std::uint8_t bytes[kSampleSize];
  reader.ReadAt(position, bytes, static_cast<std::size_t>(count));
  const auto mono = [](std::uint32_t header) { return ((header >> 6) & 3) == 3; };
  for (std::int64_t i = 0; i + 4 <= count; ++i) {
    if (bytes[i] != 0xFF) continue;
    const std::uint32_t header = BigEndian32(bytes + i);
    const std::uint16_t length = HeaderFrameLength(header);
    if (length == 0 || !SameStream(first, header) || mono(header) != mono(first)) continue;
    if (i + length + 4 > count) return false;
    const std::uint32_t next = BigEndian32(bytes + i + length);
    if (HeaderFrameLength(next) == 0 || !SameStream(first, next)) continue;
    return HeaderBitRate(header) != HeaderBitRate(first);
  }
  return false;
}

// The length of a leading ID3v2 tag (see Id3v2TagLength).
std::int64_t Id3v2Length(BlockReader& reader, std::int64_t size) {
  if (size < kId3v2HeaderSize) return 0;
  std::uint8_t bytes[kId3v2HeaderSize];
  for (std::int64_t i = 0; i < kId3v2HeaderSize; ++i) bytes[i] = reader.ByteAt(i);
  const std::optional<Id3v2Header> header = ParseId3v2Header(bytes);
  if (!header) return 0;
  std::uint8_t footer[3];
  const bool footerRead = header->FooterFlagged() && header->FooterAt() + 3 <= size;
  for (std::int64_t i = 0; footerRead && i < 3; ++i)
    footer[i] = reader.ByteAt(header->FooterAt() + i);
  return Id3v2TagLength(*header, footerRead ? footer : nullptr, size);
}

bool StartsAsOtherFormat(BlockReader& reader, std::int64_t size) {
  std::uint8_t head[kSniffSize];
  const auto count = static_cast<std::size_t>(std::min<std::int64_t>(size, kSniffSize));
  for (std::size_t i = 0; i < count; ++i) head[i] = reader.ByteAt(static_cast<std::int64_t>(i));
  return IsOtherFormat(head, count);
}

// Moves the window on to the next position, up to `stop`, whose window begins with an FF byte:
// the windows in between have no sync bits. Works within the bytes in memory; one byte at a
// time at the end of them.
void SkipToNextFF(BlockReader& reader, std::int64_t& position, std::uint32_t& window,
                  std::int64_t stop) {
  const std::int64_t to = std::min(stop, reader.End());
  if (to <= position || position - 3 < reader.Start()) {
    window = window << 8 | reader.ByteAt(position);
    ++position;
    return;
  }
  // Byte k from `first` begins the window that ends at position + 1 + k.
  const std::uint8_t* first = reader.Data() + (position - 3 - reader.Start());
  const auto* ff = static_cast<const std::uint8_t*>(
      std::memchr(first, 0xFF, static_cast<std::size_t>(to - position)));
  position = ff != nullptr ? position + 1 + (ff - first) : to;
  window = BigEndian32(reader.Data() + (position - 4 - reader.Start()));
}

}  // namespace

// One call of Analyse: the facts it keeps about the file and the attempts it makes.
class AnalysisRun {
 public:
  AnalysisRun(TMPEGAudio& audio, std::string source, std::string fullPath)
      : audio_(audio),
        data_(audio.data_),
        source_(std::move(source)),
        fullPath_(std::move(fullPath)) {}

  std::int32_t Attempt();

 private:
  // A plausible header the search has found but not yet written into the record.
  struct Candidate {
    std::uint16_t frameLength = 0;
    bool errorProt = false;
  };

  std::int32_t Search(BlockReader& reader);
  bool ThirdFrameAgrees(BlockReader& reader, std::uint32_t first, std::int64_t followerAt,
                        std::uint32_t follower, std::uint16_t followerLength);
  // Notes why the attempt ends and gives its result.
  std::int32_t Fail(AnalysisFault fault, int error, std::int32_t result);
  bool ScanForCandidate(BlockReader& reader, std::int64_t& position, std::uint32_t& window,
                        bool cleared, Candidate& candidate);
  void ReadVbrHeader(BlockReader& reader, std::int64_t frame);
  void ReadTail(BlockReader& reader, std::int64_t frame);
  void ReadTag();
  void MeasureDuration(BlockReader& reader, std::int64_t frame, std::uint32_t first);
  void FramesDuration(std::uint32_t frames, std::int64_t bytes);
  void StoreFileFacts();
  void ReadWhole(platform::File& file);
  void Refill();
  bool CanRefillQuickly() const;
  void ClearForNextCandidate();
  bool FollowerPlainlyMissing(const BlockReader& reader, std::int64_t frame,
                              const Candidate& candidate) const;

  TMPEGAudio& audio_;
  TAudioData& data_;
  const std::string source_;
  const std::string fullPath_;

  // Kept once per attempt: nothing of the file system is asked again for a rejected candidate.
  std::int64_t size_ = 0;
  std::int64_t modified_ = -1;
  std::int32_t fileDate_ = 0;
  std::string volumeLabel_;
  platform::File* file_ = nullptr;

  // Of the confirmed stream: its VBR header, where its audio ends (before the trailing tags),
  // and the last bytes of the file.
  VbrHeader vbr_;
  std::int64_t audioEnd_ = 0;
  std::int64_t tailStart_ = 0;
  std::uint8_t tail_[kTailSize] = {};

  // The record's change count right after the last full refill: while it holds, only the frame
  // decoder has written to the data since, and a refill need only clear the stream fields.
  bool refilled_ = false;
  std::uint64_t refilledAt_ = 0;
};

std::int32_t AnalysisRun::Attempt() {
  refilled_ = false;
  audio_.frameCount_ = 0;
  audio_.averageBitRate_ = 0;
  audio_.id3v2Length_ = 0;
  audio_.lastFault_ = AnalysisFault::kNone;
  audio_.lastErrorNumber_ = 0;
  audio_.heldSize_ = 0;
  if (!platform::Files().Exists(data_.FileName)) {
    data_.Title = "[not found: " + Utf8ToLatin1(platform::NamePart(source_)) + "]";
    return Fail(AnalysisFault::kMissing, ENOENT, -1);
  }
  audio_.firstFramePos_ = 0;
  int error = 0;
  bool writable = audio_.KeepFileOpen && audio_.OpenForWriting;
  std::unique_ptr<platform::File> file = platform::Files().Open(data_.FileName, writable, error);
  if (!file && writable) {
    writable = false;
    // Read-only, locked by a writer that will not let go, or refused: read it all the same,
    // and let the write say why it cannot be made.
    error = 0;
    file = platform::Files().Open(data_.FileName, false, error);
  }
  if (!file) {
    error = error != 0 ? error : EIO;
    return Fail(AnalysisFault::kNotOpened, error, error);
  }

  try {
    errno = 0;
    size_ = file->Size();
    if (size_ < 0) return Fail(AnalysisFault::kReadFailed, errno != 0 ? errno : EIO, -1);
    modified_ = file->ModifiedSeconds();
    audio_.fileSize_ = size_;
    audio_.fileModified_ = modified_;
    if (size_ <= 5) return 0;
    fileDate_ = file->DosDate();
    volumeLabel_ = platform::VolumeLabelOf(data_.FileName);
    StoreFileFacts();

    if (audio_.KeepFileOpen && size_ <= audio_.HoldFileUpTo) ReadWhole(*file);
    BlockReader reader = audio_.heldSize_ > 0 ? BlockReader(*file, size_, audio_.held_.get())
                                              : BlockReader(*file, size_);
    file_ = file.get();
    const std::int32_t result = Search(reader);
    if (audio_.KeepFileOpen) {
      // Whoever reads the tag next finds its bytes here rather than reading them again.
      const std::int64_t tag = audio_.id3v2Length_;
      if (tag > 0 && reader.Start() == 0 && reader.End() >= tag) {
        audio_.id3v2Bytes_.assign(reinterpret_cast<const char*>(reader.Data()),
                                  static_cast<std::size_t>(tag));
      }
      audio_.openFileWritable_ = writable;
      audio_.openFile_ = std::move(file);
    } else {
      file->Close();
    }
    audio_.RefreshDisplayText();
    if (result != 0) audio_.lastFault_ = AnalysisFault::kNoFrame;
    return result;
  } catch (const ReadFailure& failure) {
    return Fail(failure.error != 0 ? AnalysisFault::kReadFailed : failure.fault, failure.error, -1);
  }
}

std::int32_t AnalysisRun::Fail(AnalysisFault fault, int error, std::int32_t result) {
  audio_.lastFault_ = fault;
  audio_.lastErrorNumber_ = error;
  return result;
}

std::int32_t AnalysisRun::Search(BlockReader& reader) {
  const std::int64_t limit = audio_.ScanLimit;
  const auto pastLimit = [limit](std::int64_t position) { return limit > 0 && position > limit; };
  std::int32_t result = -1;
  // A candidate is only peeked at: its fields are written when it is kept, or when the attempt
  // stops on it. On a rejection the refill would wipe them anyway.
  Candidate candidate;
  bool cleared = false;
  if (StartsAsOtherFormat(reader, size_)) {
    Refill();
    audio_.firstFramePos_ = size_ + 1;
    return result;
  }
  // A leading ID3v2 tag is skipped whole: its bytes can mimic a frame and its follower.
  audio_.id3v2Length_ = Id3v2Length(reader, size_);
  const std::int64_t start = audio_.id3v2Length_;
  std::int64_t position = start;
  for (;;) {
    std::uint32_t window = 0;
    for (int i = 0; i < 4; ++i) window = window << 8 | reader.ByteAt(position++);

    const bool found = ScanForCandidate(reader, position, window, cleared, candidate);
    const std::int64_t frame = position - 4;
    audio_.firstFramePos_ = frame;
    const std::int64_t room = size_ - frame - candidate.frameLength + (candidate.errorProt ? 0 : 2);
    if (found && room > 0) {
      std::uint32_t follower = 0;
      const std::int64_t followerAt = frame + candidate.frameLength;
      if (!reader.TryWordAt(followerAt, follower)) {
        DecodeFrameHeader(window, data_);
        throw ReadFailure{0, AnalysisFault::kFrameCut};
      }
      // Away from where a stream begins, two frames are too easily met by chance in other
      // data: a third one of the same stream must follow.
      const bool expected = frame == 0 || frame == start;
      if (PeekFrameHeader(follower, data_, candidate.frameLength, candidate.errorProt) &&
          (expected ||
           ThirdFrameAgrees(reader, window, followerAt, follower, candidate.frameLength))) {
        DecodeFrameHeader(follower, data_);
        result = 0;
        ReadVbrHeader(reader, frame);
        ReadTail(reader, frame);
        // A stream that turns out to have no audio frames fails before its tag is read, so the
        // record of a failed attempt holds no tag.
        MeasureDuration(reader, frame, window);
        ReadTag();
      } else {
        Refill();
        position = frame + 1;
        result = -1;
      }
    } else {
      Refill();
      audio_.firstFramePos_ = size_ + 1;
      result = -1;
    }
    cleared = true;  // by the refill, or the search ends here
    if (audio_.IsValid() || position >= size_ || pastLimit(position)) return result;
  }
}

// Whether the follower and the frame after it belong to the stream of the first frame.
bool AnalysisRun::ThirdFrameAgrees(BlockReader& reader, std::uint32_t first,
                                   std::int64_t followerAt, std::uint32_t follower,
                                   std::uint16_t followerLength) {
  if (!SameStream(first, follower)) return false;
  std::uint32_t third = 0;
  std::uint16_t length = 0;
  bool errorProt = false;
  return reader.TryWordAt(followerAt + followerLength, third) &&
         PeekFrameHeader(third, data_, length, errorProt) && SameStream(first, third);
}

// Moves the four-byte window on byte by byte (in memory, over the windows that cannot hold a
// header) until it holds a plausible header (true) or the end of the file or the scan limit is
// reached (false). `position` is the position after
// the window, which holds the candidate on success; `cleared` tells whether the stream fields are
// all zero. Message-pump points fall on the multiples of 300.
bool AnalysisRun::ScanForCandidate(BlockReader& reader, std::int64_t& position,
                                   std::uint32_t& window, bool cleared, Candidate& candidate) {
  const std::int64_t limit = audio_.ScanLimit;
  std::int64_t nextPump = (position / kPumpInterval + 1) * kPumpInterval;
  candidate = Candidate{};
  for (;;) {
    // Decoding a window without sync bits only clears the stream fields, so once they are
    // clear such windows need no decoding; a rejected header with sync bits sets some of them.
    if (HasFrameSync(window)) {
      if (PeekFrameHeader(window, data_, candidate.frameLength, candidate.errorProt)) {
        if (!FollowerPlainlyMissing(reader, position - 4, candidate)) return true;
        // Rejected here as Search would reject it, without leaving the loop: false syncs
        // every few bytes make this the whole cost of a long search.
        audio_.firstFramePos_ = position - 4;
        ClearForNextCandidate();
        cleared = true;
        window = window << 8 | reader.ByteAt(position);
        ++position;
        nextPump = (position / kPumpInterval + 1) * kPumpInterval;
        continue;
      }
      DecodeFrameHeader(window, data_);
      cleared = false;
    } else if (!cleared) {
      DecodeFrameHeader(window, data_);
      cleared = true;
    }
    if (position >= size_) return false;
    if (limit > 0 && position > limit) return false;
    if (cleared && !HasFrameSync(window)) {
      SkipToNextFF(reader, position, window,
                   std::min({nextPump, size_, limit > 0 ? limit + 1 : size_}));
    } else {
      window = window << 8 | reader.ByteAt(position);
      ++position;
    }
    if (position == nextPump) {
      platform::PumpMessages();
      nextPump += kPumpInterval;
      cleared = false;  // a handler may have touched the record
    }
  }
}

// Whether the candidate at `frame` would be rejected for its follower, and the rejection left
// the record as a quick refill does: the follower's bytes are in memory and hold no header, the
// record is unchanged since the last full refill, and the search would go on after it.
bool AnalysisRun::FollowerPlainlyMissing(const BlockReader& reader, std::int64_t frame,
                                         const Candidate& candidate) const {
  const std::int64_t followerAt = frame + candidate.frameLength;
  if (followerAt < reader.Start() || followerAt + 4 > reader.End()) return false;
  if (!CanRefillQuickly()) return false;
  const std::int64_t limit = audio_.ScanLimit;
  if (limit > 0 && frame + 1 > limit) return false;
  const std::uint32_t follower = BigEndian32(reader.Data() + (followerAt - reader.Start()));
  if (!HasFrameSync(follower)) return true;
  std::uint16_t length = 0;
  bool errorProt = false;
  return !PeekFrameHeader(follower, data_, length, errorProt);
}

void AnalysisRun::ReadVbrHeader(BlockReader& reader, std::int64_t frame) {
  vbr_ = VbrHeader{};
  const std::int64_t place = XingPlace(data_.Version, data_.Mode);
  std::uint8_t bytes[kVbrHeaderReach];
  const auto count =
      static_cast<std::size_t>(std::min<std::int64_t>(kVbrHeaderReach, size_ - frame));
  reader.ReadAt(frame, bytes, std::max<std::size_t>(count, static_cast<std::size_t>(place) + 4));
  if (std::memcmp(bytes + place, "Xing", 4) == 0) {
    data_.BitRate = -1;
    if (frame + place + 4 + static_cast<std::int64_t>(kXingFieldsSize) > size_) {
      throw ReadFailure{0, AnalysisFault::kFrameCut};
    }
  }
  vbr_ = ParseVbrHeader(bytes, count, frame);
  if (vbr_.kind == VbrHeader::Kind::kVbri) data_.BitRate = -1;
}

void AnalysisRun::ReadTail(BlockReader& reader, std::int64_t frame) {
  tailStart_ = std::max<std::int64_t>(0, size_ - kTailSize);
  reader.ReadAt(tailStart_, tail_, static_cast<std::size_t>(size_ - tailStart_));
  const ReadRange read = [this, &reader](std::int64_t at, std::uint8_t* out, std::size_t count) {
    const auto length = static_cast<std::int64_t>(count);
    if (at < 0 || at + length > size_) return false;
    if (at >= tailStart_) {
      std::memcpy(out, tail_ + (at - tailStart_), count);
    } else {
      reader.ReadAt(at, out, count);
    }
    return true;
  };
  const std::vector<TagBlock> blocks = TrailingTags(read, frame + 4, size_);
  audioEnd_ = blocks.empty() ? size_ : blocks.back().offset;
}

void AnalysisRun::ReadTag() {
  if (size_ <= static_cast<std::int64_t>(kTagSize)) return;
  TagImage image;
  std::memcpy(image.data(), tail_ + (size_ - static_cast<std::int64_t>(kTagSize) - tailStart_),
              image.size());
  const bool tagged = IsTagImage(image);
  audio_.openFileEndsWithTag_ = tagged;
  if (tagged) {
    ReadTagImage(image, data_);
    audio_.tagRead_ = image;
    audio_.MarkChanged();
  } else {
    data_.Title = Utf8ToLatin1(platform::NamePart(data_.FileName));
  }
}

// The playing time of `frames` audio frames of `bytes` bytes, their mean rate, and the mean
// frame length over the file.
void AnalysisRun::FramesDuration(std::uint32_t frames, std::int64_t bytes) {
  const double seconds =
      static_cast<double>(SamplesPerFrame(data_.Version, data_.Layer)) / data_.SampleRate * frames;
  data_.Duration = static_cast<std::uint32_t>(static_cast<std::int64_t>(std::nearbyint(seconds)));
  data_.FrameLength = static_cast<std::uint16_t>(frames != 0 ? size_ / frames : 0);
  audio_.frameCount_ = frames;
  audio_.averageBitRate_ =
      seconds > 0 ? static_cast<std::int32_t>(std::lround(bytes * 8 / seconds / 1000)) : 0;
}

// A VBR header is believed when its counts agree with the audio bytes; without one, a stream
// whose bit rate is the same at a tenth, half and nine tenths of its bytes is taken as constant
// rate. Otherwise its frames are counted.
void AnalysisRun::MeasureDuration(BlockReader& reader, std::int64_t frame, std::uint32_t first) {
  const std::int64_t audioBytes = audioEnd_ - frame;
  const bool variable = vbr_.kind == VbrHeader::Kind::kXing || vbr_.kind == VbrHeader::Kind::kVbri;
  const bool agree = CountsAgree(vbr_, audioBytes, first);
  if (variable && agree) {
    FramesDuration(*vbr_.frames, *vbr_.bytes);
    return;
  }
  bool walk = variable && audio_.MeasureWholeStream;
  if (vbr_.kind == VbrHeader::Kind::kNone && audio_.MeasureWholeStream) {
    for (const int tenths : {1, 5, 9}) {
      walk = walk || OtherRateNear(reader, frame + audioBytes * tenths / 10, audioEnd_, first);
    }
  }
  if (walk) {
    const StreamWalk stream = WalkStream(*file_, frame, audioEnd_, false);
    const std::uint64_t header = variable ? 1 : 0;
    const std::uint64_t frames = stream.frames > header ? stream.frames - header : 0;
    if (variable && frames == 0) throw ReadFailure{0, AnalysisFault::kXingWithoutFrames};
    if (frames > 0) {
      if (stream.rateVaries) data_.BitRate = -1;
      const std::int64_t bytes =
          stream.frameBytes - (variable ? static_cast<std::int64_t>(HeaderFrameLength(first)) : 0);
      const std::uint16_t decodedLength = data_.FrameLength;
      FramesDuration(static_cast<std::uint32_t>(std::min<std::uint64_t>(frames, UINT32_MAX)),
                     bytes);
      // A constant rate after all: the frame length stays that of the header.
      if (data_.BitRate > 0) data_.FrameLength = decodedLength;
      return;
    }
  }
  // Constant rate: the bytes tell the time.
  data_.Duration = ConstantRateDuration(audioBytes, data_.BitRate);
  audio_.averageBitRate_ = std::max(data_.BitRate, 0);
  const double perFrame = static_cast<double>(HeaderSamplesPerFrame(first)) * data_.BitRate * 1000 /
                          8 / HeaderSampleRate(first);
  audio_.frameCount_ = vbr_.kind == VbrHeader::Kind::kInfo && agree
                           ? *vbr_.frames
                           : static_cast<std::uint32_t>(std::lround(audioBytes / perFrame));
}

void AnalysisRun::StoreFileFacts() {
  audio_.fileSize_ = size_;
  audio_.fileModified_ = modified_;
  data_.FileName = fullPath_;
  data_.FileDate = fileDate_;
  data_.VolumeLabel = volumeLabel_;
  data_.Length = static_cast<std::int32_t>(
      std::min<std::int64_t>(size_, std::numeric_limits<std::int32_t>::max()));
}

bool AnalysisRun::CanRefillQuickly() const {
  return refilled_ && refilledAt_ == audio_.changeCount_ && audio_.TextTemplate.empty();
}

// Same result as the full refill, without touching the texts.
void AnalysisRun::ClearForNextCandidate() {
  ClearStreamFields(data_);
  data_.Duration = 0;
}

void AnalysisRun::ReadWhole(platform::File& file) {
  // A buffer a copy of the record still looks at is left to it.
  if (audio_.heldCapacity_ < size_ || audio_.held_.use_count() > 1) {
    audio_.held_ = std::make_shared_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(size_));
    audio_.heldCapacity_ = size_;
  }
  errno = 0;
  if (!file.Seek(0) || file.Read(audio_.held_.get(), size_) != size_) {
    throw ReadFailure{errno != 0 ? errno : EIO};
  }
  audio_.heldSize_ = size_;
}

// After a rejected candidate the record goes back to the no-tag state with the file facts.
void AnalysisRun::Refill() {
  if (CanRefillQuickly()) {
    ClearForNextCandidate();
    return;
  }
  audio_.ResetData();
  StoreFileFacts();
  refilled_ = true;
  refilledAt_ = audio_.changeCount_;
}

}  // namespace detail

void TMPEGAudio::CloseFile() {
  openFile_.reset();
  openFileWritable_ = false;
  openFileEndsWithTag_.reset();
  id3v2Bytes_.clear();
  heldSize_ = 0;
}

std::int32_t TMPEGAudio::Analyse() {
  CloseFile();
  std::string source = data_.FileName;
  ResetData();
  data_.FileName = platform::FullPath(source);
  detail::AnalysisRun run(*this, std::move(source), data_.FileName);
  for (;;) {
    std::int32_t result = run.Attempt();
    if (result == 0 || !OnOpenError) return result;
    result = OnOpenError(data_);
    if (result != kAnswerRetry) return result;
  }
}

}  // namespace mpeg
