#pragma once

#include <map>
#include <string>
#include <utility>

#include "commands/TagGrid.h"

namespace cmds {

// A grid read through to `under`, whose cells set here stay here: what a copy's tag gets from
// numbering or an ID3v2 tag never reaches the rows it was read from.
class CellOverlay : public TagGrid {
 public:
  explicit CellOverlay(const TagGrid& under) : under_(under) {}

  int FileRowCount() const override { return under_.FileRowCount(); }
  std::string Cell(int row, int col) const override {
    const auto set = cells_.find({row, col});
    return set != cells_.end() ? set->second : under_.Cell(row, col);
  }
  void SetCell(int row, int col, const std::string& text) override { cells_[{row, col}] = text; }
  // Nothing is renamed through it.
  void RefreshRow(int, const std::string&) override {}
  bool PassedOver(int row) const override { return under_.PassedOver(row); }

 private:
  const TagGrid& under_;
  std::map<std::pair<int, int>, std::string> cells_;
};

}  // namespace cmds
