#include "commands/RowCells.h"

#include "mpegmodel/Latin1.h"

namespace cmds {

namespace {

std::string UnlessNoTag(const std::string& text) {
  return text == mpeg::kNoTagText ? std::string() : mpeg::Latin1ToUtf8(text);
}

}  // namespace

RowTexts RowFromRecord(const std::string& path, const mpeg::TMPEGAudio& audio) {
  const mpeg::TAudioData& data = audio.Data();
  RowTexts row;
  row[kPathColumn] = path;
  row[kTitleColumn] = mpeg::Latin1ToUtf8(audio.TitleText());
  row[kArtistColumn] = mpeg::Latin1ToUtf8(audio.ArtistText());
  row[kAlbumColumn] = UnlessNoTag(data.Album);
  row[kYearColumn] = mpeg::Latin1ToUtf8(data.Year.str());
  row[kGenreColumn] = mpeg::Latin1ToUtf8(audio.GenreText());
  row[kCommentColumn] = UnlessNoTag(data.Comment);
  return row;
}

}  // namespace cmds
