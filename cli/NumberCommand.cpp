/*
 * Writes track numbers into the tags of the listed files. All numbers are worked out before the
 * first file is loaded, so a file that fails keeps its number and those after it do not move up.
 */
#include <cstdint>
#include <string>

#include "cli/AudioFile.h"
#include "cli/Commands.h"
#include "cli/FitReport.h"
#include "cli/Reporter.h"
#include "cli/TagText.h"
#include "cli/TagWrite.h"
#include "commands/RowCells.h"
#include "commands/TrackNumbers.h"
#include "textfit/FitText.h"

namespace cli {

int Number(const NumberOptions& options) {
  const std::vector<int> tracks =
      cmds::TrackNumbers(options.files, options.start, options.perFolder);
  Reporter reporter(options.files.size());
  AudioFile file;
  for (std::size_t i = 0; i < options.files.size(); ++i) {
    if (reporter.Stopped()) break;
    const std::string& path = options.files[i];
    // Tested before loading, so a number that does not fit costs no read of the file.
    if (tracks[i] > 255) {
      reporter.Fail(path, "track " + std::to_string(tracks[i]) + " is more than a tag holds (255)");
    } else if (file.Load(path) != LoadResult::kOk) {
      reporter.Fail(path, file.Reason());
    } else {
      LatinEdit edit;
      // The check above keeps large numbers out of this cast; 256 would turn into 0.
      edit.track = static_cast<std::uint8_t>(tracks[i]);
      // A tag with a track ends its comment before the track byte (ID3v1.1): a longer one is
      // cut at a word, and said.
      const std::string& comment = file.Record().Data().Comment;
      // Set only when the stored comment has to be shortened; it then also brings the note after a
      // successful write.
      std::optional<textfit::Fitted> cut;
      if (file.Record().HasTag() && comment.size() > cmds::kCommentWithTrack) {
        cut = textfit::CutLatin1(comment, cmds::kCommentWithTrack);
        edit.comment = cut->latin1;
      }
      if (const std::string error = WriteTag(file, edit); !error.empty()) {
        reporter.Fail(path, error);
      } else if (cut) {
        reporter.Note(EscapeControls(path) + ": comment stored as " + StoredAs(*cut));
      }
    }
    reporter.FileDone();
  }
  return reporter.ExitStatus();
}

}  // namespace cli
