#include <vector>

#include "cli/AudioFile.h"
#include "cli/Commands.h"
#include "cli/FitReport.h"
#include "cli/Reporter.h"
#include "cli/TagText.h"
#include "cli/TagWrite.h"
#include "commands/ReadAhead.h"
#include "textfit/FitText.h"

namespace cli {

namespace {

std::uint8_t TrackOf(const mpeg::TMPEGAudio& audio) {
  return audio.HasTag() ? audio.Data().Track : 0;
}

// Fits the edit's texts the same way for every file. The comment's room depends on the track,
// so unless the edit sets the track it is fitted per file.
class EditFitter {
 public:
  EditFitter(const TagEdit& edit, bool strict) : edit_(edit), strict_(strict) {
    Take(edit.title, "title", textfit::kTextRoom, fields_.title);
    Take(edit.artist, "artist", textfit::kTextRoom, fields_.artist);
    Take(edit.album, "album", textfit::kTextRoom, fields_.album);
    Take(edit.year, "year", textfit::kYearRoom, fields_.year);
    if (edit.track)
      Take(edit.comment, "comment", textfit::CommentRoom(*edit.track), fields_.comment);
    fields_.genre = edit.genre;
    fields_.track = edit.track;
  }

  // The first value --strict refuses; empty when none.
  const std::string& Refusal() const { return refusal_; }

  // The edit for a loaded file.
  const LatinEdit& For(const mpeg::TMPEGAudio& audio) {
    if (edit_.comment && !edit_.track) {
      Take(edit_.comment, "comment", textfit::CommentRoom(TrackOf(audio)), fields_.comment);
    }
    // A track the file had not takes two bytes of the comment it keeps: cut at a word.
    keptCommentCut_.reset();
    if (!edit_.comment) {
      fields_.comment.reset();
      const std::string& kept = audio.Data().Comment;
      const std::size_t room = textfit::CommentRoom(edit_.track.value_or(0));
      if (audio.HasTag() && kept.size() > room) {
        keptCommentCut_ = textfit::CutLatin1(kept, room);
        fields_.comment = keptCommentCut_->latin1;
      }
    }
    return fields_;
  }

  // The kept comment the last file's edit cuts; unset when none.
  const std::optional<textfit::Fitted>& KeptCommentCut() const { return keptCommentCut_; }

  // With --strict and a comment fitted per file, whether some file's track would cut it: each
  // file is read before any is written.
  void CheckCommentRooms(const std::vector<std::string>& files) {
    if (!strict_ || !edit_.comment || edit_.track || !refusal_.empty()) return;
    AudioFile file;
    for (const std::string& path : files) {
      if (file.Load(path) == LoadResult::kOk) For(file.Record());
      if (!refusal_.empty()) return;
    }
  }

 private:
  void Take(const std::optional<std::string>& value, const char* name, std::size_t room,
            std::optional<std::string>& target) {
    if (!value) return;
    const textfit::Fitted fitted = textfit::FitLatin1(*value, room);
    target = fitted.latin1;
    if (!fitted.Altered()) return;
    if (strict_) {
      if (refusal_.empty()) {
        refusal_ = std::string("--strict: the ") + name + " \"" + *value +
                   "\" would be stored as " + StoredAs(fitted) + "; nothing written";
      }
      return;
    }
    report_.Report(name, fitted);
  }

  const TagEdit& edit_;
  const bool strict_;
  LatinEdit fields_;
  std::optional<textfit::Fitted> keptCommentCut_;
  std::string refusal_;
  FitReport report_;
};

}  // namespace

int Set(const SetOptions& options) {
  EditFitter fitter(options.edit, options.strict);
  fitter.CheckCommentRooms(options.files);
  if (!fitter.Refusal().empty()) {
    UsageError(fitter.Refusal());
    return kExitUsage;
  }
  Reporter reporter(options.files.size());
  cmds::ReadAhead readAhead(options.files);
  AudioFile file(AudioFile::Use::kWrite);
  for (std::size_t i = 0; i < options.files.size(); ++i) {
    const std::string& path = options.files[i];
    if (reporter.Stopped()) break;
    readAhead.Reached(i);
    if (file.Load(path) != LoadResult::kOk) {
      reporter.Fail(path, file.Reason());
    } else if (std::string error = WriteTag(file, fitter.For(file.Record())); !error.empty()) {
      reporter.Fail(path, error);
    } else if (const auto& cut = fitter.KeptCommentCut()) {
      reporter.Note(EscapeControls(path) + ": comment stored as " + StoredAs(*cut));
    }
    reporter.FileDone();
  }
  return reporter.ExitStatus();
}

}  // namespace cli
