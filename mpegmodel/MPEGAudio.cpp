/*
 * Runs the record side of an audio file: clearing it, naming a file, editing tag fields and
 * turning stored values into text. The tag setters go through Change, which stores the value,
 * counts the change and expands TextTemplate again, so DisplayText follows the edited data. The
 * text getters work on the record as it stands and read no file. Texts for a missing tag depend on
 * the marker in TagMarker, which ResetData puts to a value that HasTag refuses.
 */
#include "MPEGAudio.h"

#include "DateTime.h"
#include "FrameHeader.h"
#include "platform/Platform.h"

namespace mpeg {

namespace {

std::string ChooseFlagText(bool flag, const std::string& yes, const std::string& no) {
  return flag ? yes : no;
}

}  // namespace

std::uint16_t OpenErrorDialog(const TAudioData& data) {
  return platform::ShowErrorBox("Error openning file: " + data.FileName);
}

TMPEGAudio::TMPEGAudio() = default;

void TMPEGAudio::ResetData() {
  data_.TagMarker = "BAD";
  data_.Title = kNoTagText;
  data_.Artist = kNoTagText;
  data_.Album = kNoTagText;
  data_.Comment = kNoTagText;
  data_.Year = "    ";
  data_.GenreNr = kNoGenre;
  data_.Track = 0;
  data_.Duration = 0;
  data_.Length = 0;
  ClearStreamFields(data_);
  data_.FileName = "";
  data_.VolumeLabel = "";
  data_.FileDate = 0;
  // Dropped so that SaveTag has no bytes of an earlier file's tag to keep.
  tagRead_.reset();
  fileSize_ = 0;
  fileModified_ = -1;
  frameCount_ = 0;
  averageBitRate_ = 0;
  MarkChanged();
  // Comes last because the template is expanded from the fields set above.
  RefreshDisplayText();
}

// With AnalyseOnAssign off only the name changes; the other fields and the display text stay as
// they were.
void TMPEGAudio::AssignFileName(const std::string& name) {
  data_.FileName = name;
  MarkChanged();
  if (AnalyseOnAssign) Analyse();
}

bool TMPEGAudio::HasTag() const {
  return data_.TagMarker == "TAG";
}

bool TMPEGAudio::IsValid() const {
  return IsPlausible(data_);
}

std::string TMPEGAudio::TitleText() const {
  // The default stands in only when there is no tag: a tag with an empty title gives an empty
  // text.
  if (!HasTag() && !DefaultTitle.empty()) return DefaultTitle;
  return data_.Title;
}

std::string TMPEGAudio::ArtistText() const {
  if (!HasTag() && !DefaultArtist.empty()) return DefaultArtist;
  return data_.Artist;
}

std::string TMPEGAudio::VersionText() const {
  return std::string(VersionNames[data_.Version & 3]);
}
std::string TMPEGAudio::LayerText() const {
  return std::string(LayerNames[data_.Layer & 3]);
}
std::string TMPEGAudio::ModeText() const {
  return std::string(ModeNames[data_.Mode & 3]);
}

std::string TMPEGAudio::CopyrightText(const std::string& yes, const std::string& no) const {
  return ChooseFlagText(data_.Copyright, yes, no);
}

std::string TMPEGAudio::OriginalText(const std::string& yes, const std::string& no) const {
  return ChooseFlagText(data_.Original, yes, no);
}

std::string TMPEGAudio::ErrorProtText(const std::string& yes, const std::string& no) const {
  return ChooseFlagText(data_.ErrorProt, yes, no);
}

std::string TMPEGAudio::ShortFileName() const {
  std::string shortPath;
  if (!platform::ShortPathName(data_.FileName, shortPath)) {
    return "Error converting long filename to short.";
  }
  // Without a NUL, find gives npos and substr keeps the whole path.
  return shortPath.substr(0, shortPath.find('\0'));
}

double TMPEGAudio::FileDateTime() const {
  return DosDateTimeToDateTime(data_.FileDate);
}

// The six changing operations: store, then refresh the display text.
void TMPEGAudio::SetTitle(const std::string& value) {
  Change(data_.Title, value);
}

void TMPEGAudio::SetArtist(const std::string& value) {
  Change(data_.Artist, value);
}

void TMPEGAudio::SetAlbum(const std::string& value) {
  Change(data_.Album, value);
}

void TMPEGAudio::SetYear(const std::string& value) {
  Change(data_.Year, value);
}

void TMPEGAudio::SetComment(const std::string& value) {
  // The room depends on the track now in the record. SetTrack cuts again, so the limit holds
  // whichever of the two is called first.
  Change(data_.Comment, value.substr(0, CommentRoom()));
}

void TMPEGAudio::SetGenreNr(std::uint8_t value) {
  Change(data_.GenreNr, value);
}

void TMPEGAudio::SetTrack(std::uint8_t value) {
  // Stored before the cut because CommentRoom reads it: with a 30-character comment, track 7
  // leaves the first 28, and a later track 0 does not bring the other two back.
  data_.Track = value;
  Change(data_.Comment, data_.Comment.str().substr(0, CommentRoom()));
}

std::size_t TMPEGAudio::CommentRoom() const {
  return data_.Track != 0 ? kCommentRoomWithTrack : kCommentRoom;
}

void TMPEGAudio::RefreshDisplayText() {
  displayText_ = ExpandMacros(TextTemplate);
}

}  // namespace mpeg
