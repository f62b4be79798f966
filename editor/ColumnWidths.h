#pragma once

#include <QObject>
#include <QString>
#include <vector>

class QTableView;

// The columns of a grid fill its width, each with its share of the widths it was given or
// dragged to by the user. Those widths are remembered for the next window, in the settings
// under `key`, in the design's pixels so that a larger font widens them alike. Hidden columns
// take no share.
class TColumnWidths : public QObject {
  Q_OBJECT

 public:
  // `designWidths` in the design's pixels, `scale` what the window's font makes of them.
  TColumnWidths(QTableView& grid, QString key, const std::vector<int>& designWidths, double scale);
  ~TColumnWidths() override;

  // The width of the columns at their own widths, before they fill the grid.
  int NaturalWidth() const;
  // Fills the grid's width (and no less than half their own widths).
  void Fill();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UserResized(int column, int width);

  QTableView& grid_;
  // Kept apart: events reach the filter while the grid is being destroyed, when asking the
  // grid for its viewport would call into a part of it already gone.
  const QObject* const viewport_;
  QString key_;
  double scale_;
  std::vector<double> widths_;  // the design's pixels
  double stretch_ = 1;          // how much wider than their own widths the columns are drawn
  bool filling_ = false;
};
