#include "commands/WriteTags.h"

#include <cerrno>
#include <stdexcept>

#include "commands/ReadCheck.h"
#include "commands/RowCells.h"
#include "mpegmodel/Genres.h"
#include "mpegmodel/IoError.h"
#include "mpegmodel/Latin1.h"
#include "textfit/FitText.h"

namespace cmds {

namespace {

// A cell's text as its field will hold it: the one fitting of every text that enters a tag.
std::string TagText(const std::string& cell, std::size_t room) {
  return textfit::FitLatin1(cell, room).latin1;
}

}  // namespace

void ApplyRow(const TagGrid& grid, int row, mpeg::TMPEGAudio& audio) {
  // The placeholder tests are crossed on purpose: a title cell is compared with the artist
  // placeholder and an artist cell with the title placeholder.
  const std::string title = grid.Cell(row, kTitleColumn);
  if (title != mpeg::kDefaultArtist) audio.SetTitle(TagText(title, textfit::kTextRoom));
  const std::string artist = grid.Cell(row, kArtistColumn);
  if (artist != mpeg::kDefaultTitle) audio.SetArtist(TagText(artist, textfit::kTextRoom));
  const std::string album = grid.Cell(row, kAlbumColumn);
  if (!album.empty()) audio.SetAlbum(TagText(album, textfit::kTextRoom));
  const std::string year = grid.Cell(row, kYearColumn);
  if (!year.empty()) audio.SetYear(TagText(year, textfit::kYearRoom));

  // A cell that still shows what the file's own code shows keeps that code, so that codes
  // without a name (shown as " ") survive an edit of another field.
  const std::string genre = grid.Cell(row, kGenreColumn);
  if (genre != mpeg::Latin1ToUtf8(audio.GenreText())) {
    audio.SetGenreNr(mpeg::GenreIndex(mpeg::Utf8ToLatin1(genre)));
  }

  // A track is set only when its cell differs from the file's, so a tag without one stays so.
  const std::optional<int> track = TrackValue(grid.Cell(row, kTrackColumn));
  if (track && *track != audio.Data().Track) audio.SetTrack(static_cast<std::uint8_t>(*track));

  const std::string comment = grid.Cell(row, kCommentColumn);
  if (!comment.empty()) {
    audio.SetComment(TagText(comment, textfit::CommentRoom(audio.Data().Track)));
  }
}

void WriteTags(const TagGrid& grid, mpeg::TMPEGAudio& audio, const Progress& progress,
               const WriteFailure& onFailure, const std::function<void(int row)>& onSuccess) {
  const int total = grid.FileRowCount();
  // With a failure handler nothing is asked: a failed analysis is noted and told there.
  bool analysisFailed = false;
  const mpeg::OpenErrorHandler asked = audio.OnOpenError;
  if (onFailure) {
    audio.OnOpenError = [&analysisFailed](const mpeg::TAudioData&) -> std::uint16_t {
      analysisFailed = true;
      return mpeg::kAnswerCancel;
    };
  }
  const struct Restore {
    mpeg::TMPEGAudio& audio;
    const mpeg::OpenErrorHandler& asked;
    ~Restore() { audio.OnOpenError = asked; }
  } restore{audio, asked};

  for (int row = 1; row <= total; ++row) {
    if (progress.Stopped()) return;
    progress.Step(row, total);
    const std::string path = grid.Cell(row, kPathColumn);
    if (grid.PassedOver(row)) {
      if (onFailure) onFailure(row, path, kErrorPassedOver);
      continue;
    }
    audio.AssignFileName(path);
    if (const int refusal = WriteRefusal(audio, path); refusal != 0) {
      if (onFailure) onFailure(row, path, refusal);
      continue;
    }
    if (onFailure) {
      // Fitting a text may need the ICU module: without it this row is not written.
      try {
        ApplyRow(grid, row, audio);
      } catch (const std::runtime_error&) {
        onFailure(row, path, kErrorTextNotFitted);
        continue;
      }
    } else {
      ApplyRow(grid, row, audio);
    }
    if (!onFailure) {
      audio.SaveTag();
      continue;
    }
    // SaveTag ends by reading the file back; the handler above hears when that fails.
    analysisFailed = false;
    int error = 0;
    try {
      const std::int32_t result = audio.SaveTag();
      error = result == -1 ? ENOENT : result;
    } catch (const mpeg::EInOutError& failure) {
      error = failure.ErrorCode() != 0 ? failure.ErrorCode() : EIO;
    }
    if (error == 0 && analysisFailed) {
      error = ReadError(path);
      if (error == 0) error = EIO;
    }
    if (error != 0) {
      onFailure(row, path, error);
    } else if (onSuccess) {
      onSuccess(row);
    }
  }
}

}  // namespace cmds
