#pragma once

#include <string>

#include "mpegmodel/MPEGAudio.h"

namespace cli {

// What reading a file gave.
enum class LoadResult {
  kOk,       // a confirmed MPEG audio stream
  kNoFrame,  // the file was opened but gave no confirmed stream: its facts are known
  kFailed,   // missing, not a regular file, not openable, or a path the record cannot hold
};

// The one record of a command, set up for a terminal: no dialog and no retry; a failed
// analysis is noted and turned into a reason for the error line.
class AudioFile {
 public:
  // What a command does with each file after Load: only look at the record, read more of the
  // file (its ID3v2 tag, through Record().OpenFile()), or write it. The last two keep the file
  // open from the analysis on, so that it is opened once.
  enum class Use { kAnalyse, kReadMore, kWrite };

  explicit AudioFile(Use use = Use::kAnalyse);
  AudioFile(const AudioFile&) = delete;
  AudioFile& operator=(const AudioFile&) = delete;

  LoadResult Load(const std::string& path);
  // Why the last Load, or a tag operation since, went wrong.
  const std::string& Reason() const { return reason_; }

  mpeg::TMPEGAudio& Record() { return audio_; }
  const mpeg::TMPEGAudio& Record() const { return audio_; }

 private:
  // Whether an analysis failed since the last call.
  bool TakeAnalysisFailure();

  mpeg::TMPEGAudio audio_;
  bool analysisFailed_ = false;
  std::string reason_;
};

// The system's message for an error number.
std::string SystemMessage(int errorCode);

// Why the record's last analysis gave no confirmed stream, as the error line says it.
std::string FaultReason(const mpeg::TMPEGAudio& audio);

}  // namespace cli
