#include "cli/AudioFile.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "mpegmodel/Platform.h"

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

AudioFile::AudioFile() {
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
  reason_ = DiagnoseFailure(fullPath);
  return reason_ == kNoFrame ? LoadResult::kNoFrame : LoadResult::kFailed;
}

// The handler is told that an analysis failed, not why: the file system says which it was.
std::string AudioFile::DiagnoseFailure(const std::string& fullPath) const {
  auto& files = mpeg::platform::Files();
  if (!files.Exists(fullPath)) return SystemMessage(ENOENT);
  std::error_code ec;
  const auto status = std::filesystem::status(fullPath, ec);
  if (!ec && !std::filesystem::is_regular_file(status)) return "not a regular file";
  int error = 0;
  if (files.Open(fullPath, false, error) == nullptr) return SystemMessage(error);
  return kNoFrame;
}

}  // namespace cli
