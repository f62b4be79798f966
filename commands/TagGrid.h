#pragma once

#include <functional>
#include <string>

namespace cmds {

// Columns of the list, in the order every command relies on.
enum Column : int {
  kPathColumn = 0,
  kTitleColumn = 1,
  kArtistColumn = 2,
  kAlbumColumn = 3,
  kYearColumn = 4,
  kGenreColumn = 5,
  kCommentColumn = 6,
  kTrackColumn = 7,  // "Piste": decimal 0-255, empty for 0
  kColumnCount = 8
};

// The file list as the commands see it. Rows 1..FileRowCount() are the file rows, as in the
// window (row 0 is the title row and is never asked for). Column 0 holds the path as file-name
// bytes; the others hold UTF-8 texts.
class TagGrid {
 public:
  virtual ~TagGrid() = default;
  virtual int FileRowCount() const = 0;
  virtual std::string Cell(int row, int col) const = 0;
  virtual void SetCell(int row, int col, const std::string& text) = 0;
  // Refills `row` from the file now called `newPath` (the window's AddFileToList(newPath, row +
  // 1)).
  virtual void RefreshRow(int row, const std::string& newPath) = 0;
  // A row whose file the user passed over when it was loaded: no command writes, cuts or renames
  // its file (kErrorPassedOver).
  virtual bool PassedOver(int row) const {
    (void)row;
    return false;
  }
};

// What a long command reports and asks while it walks the rows. Both parts may be empty.
struct Progress {
  std::function<void(int row, int total)> onRow;  // called before row `row` of `total` is handled
  std::function<bool()> stopRequested;            // true: leave the walk before the next row

  void Step(int row, int total) const {
    if (onRow) onRow(row, total);
  }
  bool Stopped() const { return stopRequested && stopRequested(); }
};

}  // namespace cmds
