#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "commands/Commands.h"

namespace testsupport {

// The file list as plain rows, filled as the window fills its list.
class MemoryGrid : public cmds::TagGrid {
 public:
  explicit MemoryGrid(mpeg::TMPEGAudio& audio) : audio_(audio) {}

  // Analyses `path` and appends its row.
  void Add(const std::string& path) {
    audio_.AssignFileName(path);
    rows_.push_back(cmds::RowFromRecord(path, audio_));
  }
  const cmds::RowTexts& Row(int row) const { return rows_.at(row - 1); }

  int FileRowCount() const override { return static_cast<int>(rows_.size()); }
  std::string Cell(int row, int col) const override { return rows_.at(row - 1).at(col); }
  void SetCell(int row, int col, const std::string& text) override {
    rows_.at(row - 1).at(col) = text;
  }
  void RefreshRow(int row, const std::string& newPath) override {
    audio_.AssignFileName(newPath);
    rows_.at(row - 1) = cmds::RowFromRecord(newPath, audio_);
  }
  // Marks a row as the window marks a file the user passed over at load.
  void PassOver(int row) { passedOver_.push_back(row); }
  bool PassedOver(int row) const override {
    return std::find(passedOver_.begin(), passedOver_.end(), row) != passedOver_.end();
  }

 private:
  mpeg::TMPEGAudio& audio_;
  std::vector<cmds::RowTexts> rows_;
  std::vector<int> passedOver_;
};

}  // namespace testsupport
