#pragma once

#include <array>
#include <string>
#include <vector>

#include "commands/RowCells.h"
#include "commands/TagGrid.h"

namespace cli {

// The shared commands' file list, held in memory: one row per file given on the command line.
class FileGrid : public cmds::TagGrid {
 public:
  // Returns the new row's number (rows count from 1).
  int Add(cmds::RowTexts row);
  const cmds::RowTexts& Row(int row) const { return rows_.at(Index(row)).cells; }
  // Whether a command has set the cell since the row was added.
  bool WasSet(int row, int col) const { return rows_.at(Index(row)).set.at(Column(col)); }

  int FileRowCount() const override { return static_cast<int>(rows_.size()); }
  std::string Cell(int row, int col) const override { return Row(row).at(Column(col)); }
  void SetCell(int row, int col, const std::string& text) override;
  // Only the path changes: the command line shows nothing more of a renamed file.
  void RefreshRow(int row, const std::string& newPath) override;

 private:
  static std::size_t Index(int row) { return static_cast<std::size_t>(row - 1); }
  static std::size_t Column(int col) { return static_cast<std::size_t>(col); }

  struct Entry {
    cmds::RowTexts cells;
    std::array<bool, cmds::kColumnCount> set{};
  };
  std::vector<Entry> rows_;
};

}  // namespace cli
