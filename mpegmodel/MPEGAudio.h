#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "AudioData.h"
#include "Id3v1.h"

namespace mpeg {

namespace detail {
class AnalysisRun;
}
namespace platform {
class File;
}

// Answers of the open-error handler, as the Cancel/Retry/Ignore message box gives them.
enum : std::uint16_t { kAnswerCancel = 2, kAnswerRetry = 4, kAnswerIgnore = 5 };

using OpenErrorHandler = std::function<std::uint16_t(const TAudioData&)>;

// Why the last analysis ended without a confirmed stream; with the error number it saw.
enum class AnalysisFault : std::uint8_t {
  kNone,               // a confirmed stream, or a file of 5 bytes or less, which is not read
  kMissing,            // nothing exists under the name
  kNotOpened,          // opening failed (EISDIR or EINVAL: not a regular file)
  kReadFailed,         // a read or the size query failed
  kNoFrame,            // no frame confirmed up to the end of the file or the scan limit
  kFrameCut,           // a frame found, but the end of the file cuts it or its follower
  kXingWithoutFrames,  // a Xing or VBRI header, and no whole audio frame after it
};

// The default handler: "Error openning file: <full path>" with Cancel, Retry and Ignore, through
// the installable message box of the platform layer (headless default: Cancel).
std::uint16_t OpenErrorDialog(const TAudioData& data);

// One MPEG audio file at a time: its ID3v1 tag, its stream parameters and a few file facts.
class TMPEGAudio {
 public:
  TMPEGAudio();

  // Settings: no operation of the record changes them.
  std::int64_t ScanLimit = 0;  // the frame search gives up past this position; 0: no limit
  BoundedText<30> DefaultArtist = kDefaultArtist;
  BoundedText<30> DefaultTitle = kDefaultTitle;
  bool AnalyseOnAssign = true;
  // Whether SaveTag and StripTag end with a new analysis, so that the record shows the file as
  // it now is. A caller that drops the record after writing can spare it.
  bool AnalyseAfterWrite = true;
  OpenErrorHandler OnOpenError = OpenErrorDialog;
  // Whether the analysis may sample and walk the stream to measure its playing time. A caller
  // that walks the stream itself right after (a check) spares it; the time is then an estimate.
  bool MeasureWholeStream = true;
  // Whether the analysis leaves the file open for what follows it (reading its ID3v2 tag, a
  // write), so that each file is opened once. With OpenForWriting it opens the file for writing,
  // under the writer's lock, for a SaveTag or StripTag to follow; a file that cannot be opened so
  // is analysed all the same, and the write then fails as it would have.
  bool KeepFileOpen = false;
  bool OpenForWriting = false;
  // With KeepFileOpen, a file of at most this many bytes is read whole, in one read, and its
  // bytes kept (HeldBytes) for whoever walks it next; 0: read in blocks as the search needs.
  std::int64_t HoldFileUpTo = 0;
  std::string TextTemplate;

  const TAudioData& Data() const { return data_; }
  // Position of the first confirmed frame; Length + 1 when none was found.
  std::int64_t FirstFramePos() const { return firstFramePos_; }
  // Length of the ID3v2 tag the file begins with, header and footer included; 0 when it has
  // none, or one whose size runs past the end of the file.
  std::int64_t Id3v2Length() const { return id3v2Length_; }
  const std::string& DisplayText() const { return displayText_; }
  const std::string& FileName() const { return data_.FileName; }
  // The file's size as the last analysis found it, never cut (Length stops at 2 GiB - 1).
  std::int64_t FileSize() const { return fileSize_; }
  // Its last modification as the last analysis found it, seconds since the epoch; -1 unknown.
  std::int64_t FileModified() const { return fileModified_; }
  // The file the last analysis left open (KeepFileOpen), nullptr when none; a copy of the
  // record shares it. The next analysis, a write, or CloseFile closes it.
  platform::File* OpenFile() const { return openFile_.get(); }
  bool OpenFileWritable() const { return openFileWritable_; }
  // The leading ID3v2 tag's bytes, when the analysis left the file open and had read the whole
  // tag anyway (a tag without a large picture); empty otherwise.
  const std::string& Id3v2Bytes() const { return id3v2Bytes_; }
  // The whole file as the last analysis read it (HoldFileUpTo), until the next analysis or
  // CloseFile; empty when it was not read whole.
  std::span<const std::uint8_t> HeldBytes() const {
    return {held_.get(), static_cast<std::size_t>(heldSize_)};
  }
  void CloseFile();
  // Audio frames of the stream (a Xing, Info or VBRI frame not counted), as the analysis
  // measured or estimated them, and the mean bit rate they play at (kbit/s, for VBR too); 0
  // without a confirmed stream.
  std::uint32_t FrameCount() const { return frameCount_; }
  std::int32_t AverageBitRate() const { return averageBitRate_; }
  AnalysisFault LastFault() const { return lastFault_; }
  int LastErrorNumber() const { return lastErrorNumber_; }  // 0 when no call failed

  void ResetData();
  void AssignFileName(const std::string& name);
  std::int32_t Analyse();
  // Both end by analysing the file again. Result: -1 when no file exists, 0 when done, else the
  // error number of opening it for writing. A failure on the opened file throws EInOutError.
  // SaveTag writes over the file's tag, or after its end when it has none; the no-tag marker
  // "[notag]" of a record without a tag is written as an empty album or comment.
  std::int32_t SaveTag();
  // Cuts a tag off the end of the file (only from a file longer than 128 bytes).
  std::int32_t StripTag();

  bool HasTag() const;
  bool IsValid() const;
  std::string TitleText() const;
  std::string ArtistText() const;
  std::string GenreText() const;
  std::string VersionText() const;
  std::string LayerText() const;
  std::string ModeText() const;
  std::string CopyrightText(const std::string& yes, const std::string& no) const;
  std::string OriginalText(const std::string& yes, const std::string& no) const;
  std::string ErrorProtText(const std::string& yes, const std::string& no) const;
  std::string ShortFileName() const;
  double FileDateTime() const;  // days since 1899-12-30 00:00; 0 when unknown

  void SetTitle(const std::string& value);
  void SetArtist(const std::string& value);
  void SetAlbum(const std::string& value);
  void SetYear(const std::string& value);
  void SetComment(const std::string& value);
  void SetGenreNr(std::uint8_t value);
  // Not used by the window, whose rows have no track column; the command line sets it. A
  // track other than 0 leaves the comment 28 characters (ID3v1.1); 0 gives it back 30.
  void SetTrack(std::uint8_t value);

  // TextTemplate-style expansion of any template for this record (macro engine), in UTF-8 like
  // DisplayText. A template that serves many records is better read once (TMacroTemplate).
  std::string ExpandMacros(const std::string& tmpl) const;

 private:
  friend class detail::AnalysisRun;  // the analysis fills the data in place

  void RefreshDisplayText();
  std::size_t CommentRoom() const;
  // The file for SaveTag or StripTag: the one the analysis left open for writing, or the file
  // opened anew. 0, -1 when no file exists, or the error number of opening it.
  std::int32_t OpenForWrite(std::shared_ptr<platform::File>& file,
                            std::optional<bool>& endsWithTag);
  // Every operation that changes the data outside the frame decoder counts here, so that the
  // analysis knows whether its refill after a rejected candidate may stay cheap.
  void MarkChanged() { ++changeCount_; }
  template <typename Field, typename Value>
  void Change(Field& field, const Value& value) {
    field = value;
    MarkChanged();
    RefreshDisplayText();
  }

  TAudioData data_;
  // The tag as the last analysis read it: SaveTag keeps the bytes of the places not changed.
  std::optional<TagImage> tagRead_;
  std::shared_ptr<platform::File> openFile_;
  std::string id3v2Bytes_;
  // Kept from file to file, so that a run of files reads into the same memory; copies share it.
  std::shared_ptr<std::uint8_t[]> held_;
  std::int64_t heldCapacity_ = 0;
  std::int64_t heldSize_ = 0;
  bool openFileWritable_ = false;
  // Whether the open file ends with a tag, as the analysis read it; unset when it did not look.
  std::optional<bool> openFileEndsWithTag_;
  std::int64_t fileSize_ = 0;
  std::int64_t fileModified_ = -1;
  AnalysisFault lastFault_ = AnalysisFault::kNone;
  int lastErrorNumber_ = 0;
  std::int64_t firstFramePos_ = 0;
  std::uint32_t frameCount_ = 0;
  std::int32_t averageBitRate_ = 0;
  std::int64_t id3v2Length_ = 0;
  std::string displayText_;
  std::uint64_t changeCount_ = 0;
};

}  // namespace mpeg
