#pragma once

#include <QRect>
#include <QSize>
#include <utility>
#include <vector>

class QWidget;

// The pixel size of a text the design sets at `designPixels`: the system's font size where it
// is larger, so that the window reads as well as the rest of the desktop.
int FontPixels(int designPixels);

// The design's fixed places inside the client area, scaled as much as the window's font is larger
// than the design's. The list grows both ways with the client area; the row of new values widens
// with it; what stands below the list follows the bottom. The client area is never made smaller
// than the scaled design: the window around it scrolls instead.
class TWindowLayout {
 public:
  // Reads the places where the client area's controls stand now, the design's.
  TWindowLayout(QWidget& clientArea, QWidget& list, QWidget& values, QSize designSize,
                double scale);

  double Scale() const { return scale_; }
  int Scaled(int designPixels) const;
  // The client area's size at the scaled design.
  QSize LaidOutSize() const;
  // Puts every control in its place for the client area's present size.
  void Place();

 private:
  QRect Scaled(const QRect& design) const;

  QWidget& clientArea_;
  QWidget& list_;
  QWidget& values_;
  QSize designSize_;
  double scale_;
  std::vector<std::pair<QWidget*, QRect>> places_;  // the design's, list and labels included
};
