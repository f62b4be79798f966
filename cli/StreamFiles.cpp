/*
 * Takes one AudioFile through the whole list: each file is loaded, handed to the caller's work,
 * closed and counted, and a failure is reported for that file while the loop goes on.
 */
#include "cli/StreamFiles.h"

#include <cerrno>

#include "mpegmodel/BlockReader.h"
#include "mpegmodel/IoError.h"
#include "mpegmodel/StreamCheck.h"

namespace cli {

void ForEachStream(const std::vector<std::string>& files, AudioFile::Use use, Reporter& reporter,
                   const std::function<void(const std::string& path, mpeg::TMPEGAudio&)>& work) {
  AudioFile file(use);
  file.Record().MeasureWholeStream = false;
  // The analysis reads a small file whole and the walk goes on in the same bytes.
  file.Record().HoldFileUpTo = mpeg::kStreamReadWhole;
  for (const std::string& path : files) {
    if (reporter.Stopped()) break;
    if (file.Load(path) != LoadResult::kOk) {
      reporter.Fail(path, file.Reason());
    } else {
      try {
        work(path, file.Record());
      } catch (const mpeg::detail::ReadFailure& failure) {
        // A failure that carries no error number is reported as EIO.
        reporter.Fail(path, SystemMessage(failure.error != 0 ? failure.error : EIO));
      } catch (const mpeg::EInOutError& failure) {
        reporter.Fail(path, SystemMessage(failure.ErrorCode()));
      }
      // Reached after a caught failure too, so no file stays open into the next round.
      file.Record().CloseFile();
    }
    reporter.FileDone();
  }
}

}  // namespace cli
