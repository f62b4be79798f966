#include "FitCell.h"

#include "CodePageSetting.h"
#include "commands/RowCells.h"
#include "textfit/FitText.h"

namespace {

// The room of the column's field; 0 for the columns that are not fitted. The window has no
// track column, so the comment gets the whole field.
std::size_t Room(int column) {
  switch (column) {
    case cmds::kTitleColumn:
    case cmds::kArtistColumn:
    case cmds::kAlbumColumn:
    case cmds::kCommentColumn:
      return textfit::kTextRoom;
    case cmds::kYearColumn:
      return textfit::kYearRoom;
    default:
      return 0;
  }
}

}  // namespace

bool IsFittedColumn(int column) {
  return Room(column) > 0;
}

QString FitCellText(int column, const QString& text) {
  if (!IsFittedColumn(column)) return text;
  const std::string fitted = textfit::FitLatin1(text.toStdString(), Room(column)).latin1;
  return codepagesetting::TagBytesToText(fitted);
}

QString WillBeWrittenText(int column, const QString& typed) {
  const QString fitted = FitCellText(column, typed);
  if (fitted == typed) return {};
  return QStringLiteral("Sera écrit : ") + fitted;
}
