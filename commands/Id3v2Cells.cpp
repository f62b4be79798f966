/*
 * Builds the cells by first turning the ID3v2 texts into ID3v1 fields and then reading those back
 * as UTF-8, so a cell shows a value as the smaller tag can hold it.
 */
#include "commands/Id3v2Cells.h"

#include "commands/RowCells.h"
#include "commands/V1FromV2.h"
#include "mpegmodel/Genres.h"
#include "mpegmodel/Latin1.h"

namespace cmds {

std::vector<std::pair<Column, std::string>> CellsFromId3v2(const id3v2::TextFields& v2,
                                                           int keptTrack) {
  // The cast keeps the low eight bits, so a track of 256 would arrive as 0.
  const V1Fields v1 = ToId3v1(v2, static_cast<std::uint8_t>(keptTrack));
  std::vector<std::pair<Column, std::string>> cells;
  const auto text = [&cells](Column column, const std::optional<textfit::Fitted>& fitted) {
    if (fitted) cells.emplace_back(column, mpeg::TagBytesToUtf8(fitted->latin1));
  };
  text(kTitleColumn, v1.title);
  text(kArtistColumn, v1.artist);
  text(kAlbumColumn, v1.album);
  text(kYearColumn, v1.year);
  if (v1.genre) cells.emplace_back(kGenreColumn, mpeg::Latin1ToUtf8(mpeg::GenreText(*v1.genre)));
  text(kCommentColumn, v1.comment);
  if (v1.track) cells.emplace_back(kTrackColumn, TrackText(*v1.track));
  return cells;
}

}  // namespace cmds
