#pragma once

#include "commands/TagGrid.h"

class TF_princ;

// The window's list as the shared commands see it: paths as file-name bytes, texts as UTF-8.
class TListTagGrid : public cmds::TagGrid {
 public:
  explicit TListTagGrid(TF_princ& window) : window_(window) {}

  int FileRowCount() const override;
  std::string Cell(int row, int col) const override;
  void SetCell(int row, int col, const std::string& text) override;
  void RefreshRow(int row, const std::string& newPath) override;

 private:
  TF_princ& window_;
};
