#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

// Limits what the user can type or paste into an edit to `maximum` characters, while a longer
// text that the program put there stays whole (QLineEdit::setMaxLength would cut it). Text
// pasted past the limit is cut to fit; deleting from an over-long text always works.
class TLengthLimit : public QObject {
  Q_OBJECT

 public:
  TLengthLimit(QLineEdit* edit, int maximum);

  int Maximum() const { return maximum_; }
  void SetMaximum(int maximum) { maximum_ = maximum; }

  // The text after a user edit that turned `before` into `after`, the part that would go past
  // `maximum` removed from what the edit inserted.
  static QString Limit(const QString& before, const QString& after, int maximum, int* cursor);

 private:
  void OnEdited(const QString& after);

  QLineEdit* edit_;
  int maximum_;
  QString before_;
};
