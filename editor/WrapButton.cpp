/*
 * Paints a push button in two passes: the style draws the face without text, then the caption goes
 * over it with word wrap. Measuring and drawing share one rectangle and the same flags, so the
 * font found to fit is measured as it will be drawn.
 */
#include "WrapButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

QRect TWrapButton::CaptionRect() const {
  return rect().adjusted(2, 2, -2, -2);
}

bool TWrapButton::CaptionFits(const QFont& font) const {
  const QRect area = CaptionRect();
  return area.contains(QFontMetrics(font).boundingRect(area, kTextFlags, text()));
}

QFont TWrapButton::CaptionFont() const {
  constexpr int kSmallest = 7;
  QFont caption = font();
  // pixelSize() is -1 for a font set in points; QFontInfo then gives the size in use.
  int size = caption.pixelSize() > 0 ? caption.pixelSize() : QFontInfo(caption).pixelSize();
  while (!CaptionFits(caption) && size > kSmallest) caption.setPixelSize(--size);
  return caption;
}

void TWrapButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QString caption = option.text;
  option.text.clear();
  painter.drawControl(QStyle::CE_PushButton, option);
  painter.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  painter.setFont(CaptionFont());
  painter.drawText(CaptionRect(), kTextFlags, caption);
}
