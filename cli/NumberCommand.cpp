#include <cstdint>
#include <string>

#include "cli/AudioFile.h"
#include "cli/Commands.h"
#include "cli/Reporter.h"
#include "cli/TagWrite.h"
#include "commands/RowCells.h"
#include "commands/TrackNumbers.h"

namespace cli {

int Number(const NumberOptions& options) {
  const std::vector<int> tracks =
      cmds::TrackNumbers(options.files, options.start, options.perFolder);
  Reporter reporter(options.files.size());
  AudioFile file;
  for (std::size_t i = 0; i < options.files.size(); ++i) {
    if (reporter.Stopped()) break;
    const std::string& path = options.files[i];
    if (tracks[i] > 255) {
      reporter.Fail(path, "track " + std::to_string(tracks[i]) + " is more than a tag holds (255)");
    } else if (file.Load(path) != LoadResult::kOk) {
      reporter.Fail(path, file.Reason());
    } else {
      LatinEdit edit;
      edit.track = static_cast<std::uint8_t>(tracks[i]);
      // A tag with a track ends its comment before the track byte (ID3v1.1).
      const std::string& comment = file.Record().Data().Comment;
      if (file.Record().HasTag() && comment.size() > cmds::kCommentWithTrack) {
        edit.comment = comment.substr(0, cmds::kCommentWithTrack);
      }
      if (const std::string error = WriteTag(file, edit); !error.empty()) {
        reporter.Fail(path, error);
      }
    }
    reporter.FileDone();
  }
  return reporter.ExitStatus();
}

}  // namespace cli
