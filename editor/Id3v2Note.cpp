/*
 * Turns the text fields of an ID3v2 tag into what the grid shows: the cells an import would fill,
 * a tooltip, and a one-character mark. Id3v2Mark compares a row's current cells with those from
 * Imported, which keeps its last result because the mark is asked for again and again.
 */
#include "Id3v2Note.h"

#include <QStringList>

#include "ListColumns.h"
#include "commands/Id3v2Cells.h"
#include "commands/RowCells.h"

// A track cell with no usable number counts as track 0. The returned reference is to the cache, so
// a call with another track changes its content; copy it before editing the row's cells.
const TId3v2Note::Cells& TId3v2Note::Imported(const QString& trackCell) const {
  const int track = cmds::TrackValue(trackCell.toStdString()).value_or(0);
  if (cachedTrack_ != track) {
    cached_.clear();
    for (const auto& [column, text] : cmds::CellsFromId3v2(fields_, track)) {
      cached_.emplace_back(column, QString::fromStdString(text));
    }
    cachedTrack_ = track;
  }
  return cached_;
}

QString TId3v2Note::ToolTip() const {
  const auto line = [](int column, const std::optional<std::string>& value) {
    return QString::fromUtf8(kColumns[column].title) + QStringLiteral(" : ") +
           (value ? QString::fromStdString(*value) : QStringLiteral("\u2014"));
  };
  // Stays without a value when the tag has no genre, which gives the dash; two genres read "Rock /
  // Pop".
  std::optional<std::string> genres;
  for (const std::string& genre : fields_.genres) {
    genres = genres ? *genres + " / " + genre : genre;
  }
  return QStringList{QStringLiteral("ID3v") + QString::fromStdString(fields_.version),
                     line(cmds::kTitleColumn, fields_.title),
                     line(cmds::kArtistColumn, fields_.artist),
                     line(cmds::kAlbumColumn, fields_.album),
                     line(cmds::kYearColumn, fields_.year),
                     line(cmds::kGenreColumn, genres),
                     line(cmds::kCommentColumn, fields_.comment),
                     line(cmds::kTrackColumn, fields_.track)}
      .join(u'\n');
}

QString TId3v2Note::FirstText() const {
  for (const auto* value : {&fields_.title, &fields_.artist, &fields_.album, &fields_.comment}) {
    if (!*value) continue;
    for (const char ch : **value) {
      // In UTF-8, every byte of a non-ASCII character is 0x80 or more. The cast matters where char
      // is signed: 0xC3 would otherwise be negative and pass for ASCII.
      if (static_cast<unsigned char>(ch) >= 0x80) return QString::fromStdString(**value);
    }
  }
  return QString::fromStdString(fields_.title.value_or(std::string()));
}

QString Id3v2Mark(const TId3v2Note* note, const std::function<const QString&(int column)>& cell) {
  if (note == nullptr) return QStringLiteral("\u2014");
  try {
    for (const auto& [column, text] : note->Imported(cell(cmds::kTrackColumn))) {
      // The first difference settles the mark; columns the import would not fill are not compared.
      if (cell(column) != text) return QStringLiteral("\u2260");
    }
  } catch (const std::exception&) {
    return QStringLiteral("?");  // the tag's texts cannot be fitted: nothing to compare
  }
  return QStringLiteral("=");
}
