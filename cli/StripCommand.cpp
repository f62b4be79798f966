#include "cli/AudioFile.h"
#include "cli/Commands.h"
#include "cli/Reporter.h"
#include "cli/TagWrite.h"

namespace cli {

int Strip(const std::vector<std::string>& files) {
  Reporter reporter(files.size());
  AudioFile file(AudioFile::Use::kWrite);
  for (const std::string& path : files) {
    if (reporter.Stopped()) break;
    // Only an MPEG file is touched: 128 bytes cut from anything else would be lost data.
    if (file.Load(path) != LoadResult::kOk) {
      reporter.Fail(path, file.Reason());
    } else if (file.Record().HasTag()) {
      if (std::string error = RemoveTag(file); !error.empty()) reporter.Fail(path, error);
    }
    reporter.FileDone();
  }
  return reporter.ExitStatus();
}

}  // namespace cli
