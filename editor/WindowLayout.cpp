/*
 * Keeps a window's controls at their designed geometry, enlarged by a factor of at least 1 and
 * stretched to the client area. The constructor records the direct children's geometry once, and
 * Place starts from those records each time, so repeated calls don't add up rounding or offsets.
 * The controls must therefore still stand where the design put them when the layout is built.
 */
#include "WindowLayout.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <cmath>

int FontPixels(int designPixels) {
  return std::max(designPixels, QFontInfo(QApplication::font()).pixelSize());
}

TWindowLayout::TWindowLayout(QWidget& clientArea, QWidget& list, QWidget& values, QSize designSize,
                             double scale)
    : clientArea_(clientArea),
      list_(list),
      values_(values),
      designSize_(designSize),
      scale_(std::max(1.0, scale)) {
  for (QWidget* control : clientArea.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    places_.emplace_back(control, control->geometry());
  }
  clientArea.setMinimumSize(LaidOutSize());
  Place();
}

int TWindowLayout::Scaled(int designPixels) const {
  return static_cast<int>(std::lround(designPixels * scale_));
}

QRect TWindowLayout::Scaled(const QRect& design) const {
  // Scales both edges and takes the size between them, so neighbours that touch in the design
  // still touch. At scale 1.5, x 1 and width 1 run from 2 to 3; scaling the width alone would end
  // at 4.
  const QPoint topLeft(Scaled(design.x()), Scaled(design.y()));
  const QPoint end(Scaled(design.x() + design.width()), Scaled(design.y() + design.height()));
  return {topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y())};
}

QSize TWindowLayout::LaidOutSize() const {
  return {Scaled(designSize_.width()), Scaled(designSize_.height())};
}

void TWindowLayout::Place() {
  const QSize laidOut = LaidOutSize();
  const int wider = std::max(0, clientArea_.width() - laidOut.width());
  const int taller = std::max(0, clientArea_.height() - laidOut.height());
  int listBottom = 0;
  for (const auto& [control, design] : places_) {
    // Kept in design units. bottom() is y + height - 1, so a control starting right under the list
    // already counts as below it.
    if (control == &list_) listBottom = design.bottom();
  }
  for (const auto& [control, design] : places_) {
    QRect place = Scaled(design);
    // Labels take the size of their text.
    if (auto* label = qobject_cast<QLabel*>(control)) place.setSize(label->sizeHint());
    if (control == &list_) {
      place.adjust(0, 0, wider, taller);
    } else if (design.y() > listBottom) {
      place.translate(0, taller);
      if (control == &values_) place.adjust(0, 0, wider, 0);
    }
    control->setGeometry(place);
  }
}
