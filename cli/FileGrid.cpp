/*
 * Changes the grid's rows: SetCell marks a cell as set even when its text stays the same, while
 * Add marks none.
 */
#include "cli/FileGrid.h"

namespace cli {

int FileGrid::Add(cmds::RowTexts row) {
  rows_.push_back({std::move(row), {}});
  // Rows count from 1, so the new size is the new row's number.
  return FileRowCount();
}

void FileGrid::SetCell(int row, int col, const std::string& text) {
  Entry& entry = rows_.at(Index(row));
  entry.cells.at(Column(col)) = text;
  entry.set.at(Column(col)) = true;
}

void FileGrid::RefreshRow(int row, const std::string& newPath) {
  SetCell(row, cmds::kPathColumn, newPath);
}

}  // namespace cli
