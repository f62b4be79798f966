#pragma once

#include <vector>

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
  bool PassedOver(int row) const override;

 private:
  TF_princ& window_;
};

// Some rows of a grid, in their order, as a grid of their own (rows 1..n here are rows
// Original(1)..Original(n) there).
class TRowSubset : public cmds::TagGrid {
 public:
  TRowSubset(cmds::TagGrid& whole, std::vector<int> rows) : whole_(whole), rows_(std::move(rows)) {}
  // Every row of `whole`.
  explicit TRowSubset(cmds::TagGrid& whole);

  int Original(int row) const { return rows_[static_cast<std::size_t>(row - 1)]; }

  int FileRowCount() const override { return static_cast<int>(rows_.size()); }
  std::string Cell(int row, int col) const override { return whole_.Cell(Original(row), col); }
  void SetCell(int row, int col, const std::string& text) override {
    whole_.SetCell(Original(row), col, text);
  }
  void RefreshRow(int row, const std::string& newPath) override {
    whole_.RefreshRow(Original(row), newPath);
  }
  bool PassedOver(int row) const override { return whole_.PassedOver(Original(row)); }

 private:
  cmds::TagGrid& whole_;
  std::vector<int> rows_;
};

// A grid whose texts are fitted into their tag fields as they are set, as typed text is
// (FitCellText).
class TFittingGrid : public cmds::TagGrid {
 public:
  explicit TFittingGrid(cmds::TagGrid& whole) : whole_(whole) {}

  int FileRowCount() const override { return whole_.FileRowCount(); }
  std::string Cell(int row, int col) const override { return whole_.Cell(row, col); }
  void SetCell(int row, int col, const std::string& text) override;
  void RefreshRow(int row, const std::string& newPath) override { whole_.RefreshRow(row, newPath); }
  bool PassedOver(int row) const override { return whole_.PassedOver(row); }

 private:
  cmds::TagGrid& whole_;
};
