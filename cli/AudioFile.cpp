#include "cli/AudioFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/Platform.h"

namespace cli {

namespace {

constexpr const char* kNoFrame = "no MPEG audio frame found";

// The folder does not change during a run: asking for it once spares a system call per file.
std::string Absolute(const std::string& path) {
  static const std::string current = [] {
    std::error_code ec;
    return std::filesystem::current_path(ec).string();
  }();
  if (path.empty() || path.front() == '/' || current.empty()) return path;
  return current + "/" + path;
}

}  // namespace

std::string SystemMessage(int errorCode) {
  return mpeg::platform::ErrorText(errorCode);
}

AudioFile::AudioFile(Use use) {
  audio_.KeepFileOpen = use != Use::kAnalyse;
  audio_.OpenForWriting = use == Use::kWrite;
  // Every command drops the record once the file is written. Reading the file back right after
  // would read the page cache, not the disk: it would prove nothing and cost a second analysis.
  audio_.AnalyseAfterWrite = false;
  audio_.OnOpenError = [this](const mpeg::TAudioData&) -> std::uint16_t {
    analysisFailed_ = true;
    return mpeg::kAnswerCancel;
  };
}

bool AudioFile::TakeAnalysisFailure() {
  const bool failed = analysisFailed_;
  analysisFailed_ = false;
  return failed;
}

LoadResult AudioFile::Load(const std::string& path) {
  reason_.clear();
  analysisFailed_ = false;
  const std::string fullPath = mpeg::platform::FullPath(Absolute(path));
  audio_.AssignFileName(fullPath);
  if (!TakeAnalysisFailure()) {
    if (audio_.IsValid()) return LoadResult::kOk;
    reason_ = kNoFrame;  // 5 bytes or less: nothing was read, nothing to fail
    return LoadResult::kNoFrame;
  }
  reason_ = FaultReason(audio_);
  const mpeg::AnalysisFault fault = audio_.LastFault();
  const bool read =
      fault != mpeg::AnalysisFault::kMissing && fault != mpeg::AnalysisFault::kNotOpened;
  return read ? LoadResult::kNoFrame : LoadResult::kFailed;
}

std::string FaultReason(const mpeg::TMPEGAudio& audio) {
  using mpeg::AnalysisFault;
  const int error = audio.LastErrorNumber();
  switch (audio.LastFault()) {
    case AnalysisFault::kNotOpened:
      // The model opens only regular files and says so with these two.
      if (error == EISDIR || error == EINVAL) return "not a regular file";
      return SystemMessage(error);
    case AnalysisFault::kMissing:
    case AnalysisFault::kReadFailed:
      return SystemMessage(error);
    case AnalysisFault::kFrameCut:
      return "MPEG audio frame cut short by the end of the file";
    case AnalysisFault::kXingWithoutFrames:
      return "Xing header without audio frames after it";
    case AnalysisFault::kNone:
    case AnalysisFault::kNoFrame:
      break;
  }
  return kNoFrame;
}

}  // namespace cli
