/*
 * Converts between the values of a record and the texts of a grid row. Latin1RowFromRecord gathers
 * the tag bytes, and RowFromRecord recodes its result to UTF-8. TrackText and TrackValue are each
 * other's inverse for 0 to 255, with the empty cell standing for 0.
 */
#include "commands/RowCells.h"

#include <charconv>

#include "mpegmodel/Latin1.h"

namespace cmds {

namespace {

std::string UnlessNoTag(const std::string& text) {
  return text == mpeg::kNoTagText ? std::string() : text;
}

}  // namespace

std::string TrackText(int track) {
  return track == 0 ? std::string() : std::to_string(track);
}

std::optional<int> TrackValue(const std::string& cell) {
  if (cell.empty()) return 0;
  int track = 0;
  const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), track);
  // The whole cell must be used up: "12a" stops early and gives no value, as do "300" and "-1",
  // while "007" gives 7.
  if (error != std::errc() || end != cell.data() + cell.size() || track < 0 || track > 255) {
    return std::nullopt;
  }
  return track;
}

std::string CommentForTrack(const std::string& comment, int track) {
  if (track == 0) return comment;
  std::size_t cut = 0;
  for (std::size_t characters = 0; cut < comment.size(); ++cut) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. The loop stops on
    // the first byte of the 29th character, so none is split: of thirty "é" the first 56 bytes
    // remain.
    if ((static_cast<unsigned char>(comment[cut]) & 0xC0) != 0x80 &&
        characters++ == kCommentWithTrack) {
      break;
    }
  }
  return comment.substr(0, cut);
}

RowTexts Latin1RowFromRecord(const std::string& path, const mpeg::TMPEGAudio& audio) {
  const mpeg::TAudioData& data = audio.Data();
  RowTexts row;
  row[kPathColumn] = path;
  row[kTitleColumn] = audio.TitleText();
  row[kArtistColumn] = audio.ArtistText();
  row[kAlbumColumn] = UnlessNoTag(data.Album);
  row[kYearColumn] = data.Year.str();
  row[kGenreColumn] = audio.GenreText();
  row[kCommentColumn] = UnlessNoTag(data.Comment);
  row[kTrackColumn] = TrackText(data.Track);
  return row;
}

RowTexts RowFromRecord(const std::string& path, const mpeg::TMPEGAudio& audio) {
  RowTexts row = Latin1RowFromRecord(path, audio);
  // Starts behind the path, whose bytes are a file name and must stay as they are to find the
  // file.
  for (int column = kTitleColumn; column < kColumnCount; ++column) {
    row[column] = mpeg::TagBytesToUtf8(row[column]);
  }
  return row;
}

}  // namespace cmds
