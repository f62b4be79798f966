#pragma once

#include <QPushButton>

// A push button whose caption breaks into lines where it is wider than the button, gets the whole
// face, and as a last resort a smaller font: the window's buttons keep their fixed sizes with
// the platform's fonts, which are wider than the ones the sizes were chosen for.
class TWrapButton : public QPushButton {
  Q_OBJECT

 public:
  using QPushButton::QPushButton;

  // The rectangle the caption is drawn in.
  QRect CaptionRect() const;
  // The font the caption is drawn with: the button's, made smaller while the caption would not
  // fit its rectangle, broken at blanks.
  QFont CaptionFont() const;
  bool CaptionFits(const QFont& font) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  static constexpr int kTextFlags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
};
