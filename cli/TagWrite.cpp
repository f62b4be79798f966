/*
 * Changes the ID3v1 tag of a loaded AudioFile: ApplyEdit alters the record in memory, WriteTag
 * then saves it, and RemoveTag strips it. Both file operations pass through RunTagOperation, which
 * turns a returned code or a thrown EInOutError into a reason, empty on success.
 */
#include "cli/TagWrite.h"

#include <cerrno>

#include "commands/CopyToStick.h"
#include "mpegmodel/IoError.h"

namespace cli {

namespace {

// Result of SaveTag or StripTag as a reason.
template <typename Operation>
std::string RunTagOperation(AudioFile& file, Operation operation) {
  int result = 0;
  try {
    result = operation(file.Record());
  } catch (const mpeg::EInOutError& e) {
    return SystemMessage(e.ErrorCode());
  }
  // Since -1 is not an error number, it is reported as ENOENT; other nonzero results are taken as
  // error numbers.
  if (result == -1) return SystemMessage(ENOENT);
  if (result != 0) return SystemMessage(result);
  return {};
}

}  // namespace

void ApplyEdit(mpeg::TMPEGAudio& audio, const LatinEdit& edit) {
  // Has to precede the setters: an empty tag started later would blank what they had set.
  if (!audio.HasTag()) cmds::StartEmptyTag(audio);
  if (edit.title) audio.SetTitle(*edit.title);
  if (edit.artist) audio.SetArtist(*edit.artist);
  if (edit.album) audio.SetAlbum(*edit.album);
  if (edit.year) audio.SetYear(*edit.year);
  if (edit.comment) audio.SetComment(*edit.comment);
  if (edit.genre) audio.SetGenreNr(*edit.genre);
  if (edit.track) audio.SetTrack(*edit.track);
}

std::string WriteTag(AudioFile& file, const LatinEdit& edit) {
  ApplyEdit(file.Record(), edit);
  return RunTagOperation(file, [](mpeg::TMPEGAudio& a) { return a.SaveTag(); });
}

std::string RemoveTag(AudioFile& file) {
  return RunTagOperation(file, [](mpeg::TMPEGAudio& a) { return a.StripTag(); });
}

}  // namespace cli
