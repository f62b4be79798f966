#include "ListTagGrid.h"

#include <QFile>

#include "U_princ.h"

int TListTagGrid::FileRowCount() const {
  return window_.RowCount(window_.SGListeMP3()) - 2;
}

std::string TListTagGrid::Cell(int row, int col) const {
  const QString text = window_.Cell(window_.SGListeMP3(), col, row);
  if (col == cmds::kPathColumn) return QFile::encodeName(text).toStdString();
  return text.toStdString();
}

void TListTagGrid::SetCell(int row, int col, const std::string& text) {
  const QByteArray bytes = QByteArray::fromStdString(text);
  window_.SetCell(window_.SGListeMP3(), col, row,
                  col == cmds::kPathColumn ? QFile::decodeName(bytes) : QString::fromUtf8(bytes));
}

void TListTagGrid::RefreshRow(int row, const std::string& newPath) {
  window_.AddFileToList(QFile::decodeName(QByteArray::fromStdString(newPath)), row + 1);
}
