/*
 * Adapts the window's list to the grid the shared commands work on, converting paths and texts at
 * the border. File rows count from 1 here, while the model behind the list counts from 0.
 */
#include "ListTagGrid.h"

#include <QFile>
#include <numeric>

#include "CellGrid.h"
#include "FitCell.h"
#include "U_princ.h"

int TListTagGrid::FileRowCount() const {
  // Two of the list's rows are not file rows.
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
  // The window's position is one more than the row: row 1 goes in as position 2, which is the
  // model's row 0.
  window_.AddFileToList(QFile::decodeName(QByteArray::fromStdString(newPath)), row + 1);
}

bool TListTagGrid::PassedOver(int row) const {
  return window_.SGListeMP3()->Model()->PassedOver(row - 1) != 0;
}

TRowSubset::TRowSubset(cmds::TagGrid& whole) : whole_(whole) {
  rows_.resize(static_cast<std::size_t>(whole.FileRowCount()));
  std::iota(rows_.begin(), rows_.end(), 1);
}

void TFittingGrid::SetCell(int row, int col, const std::string& text) {
  // Columns without a tag field to fit, pass through unchanged.
  if (!IsFittedColumn(col)) {
    whole_.SetCell(row, col, text);
    return;
  }
  const QString fitted = FitCellText(col, QString::fromStdString(text));
  whole_.SetCell(row, col, fitted.toStdString());
}
