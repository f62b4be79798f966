/*
 * Holds a line edit to a maximum length by shortening what was just inserted, where QLineEdit's
 * own limit would cut the end of the text. OnEdited compares each user edit with the text kept
 * from the last one and lets Limit work out the result.
 */
#include "LengthLimit.h"

#include <QLineEdit>
#include <algorithm>

TLengthLimit::TLengthLimit(QLineEdit* edit, int maximum)
    : QObject(edit), edit_(edit), maximum_(maximum), before_(edit->text()) {
  connect(edit, &QLineEdit::textEdited, this, &TLengthLimit::OnEdited);
}

QString TLengthLimit::Limit(const QString& before, const QString& after, int maximum, int* cursor) {
  if (after.size() <= maximum || after.size() <= before.size()) return after;
  // The edit replaced before[prefix, before.size() - suffix) by after[prefix, after.size() -
  // suffix); keep as much of the inserted part as the limit allows.
  const qsizetype shorter = std::min(before.size(), after.size());
  qsizetype prefix = 0;
  while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
  qsizetype suffix = 0;
  // Bounding by what the prefix left keeps the two from overlapping: from "aa" to "aaa" the prefix
  // is 2 and the suffix 0.
  while (suffix < shorter - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
    ++suffix;
  }
  // With a maximum of 5, "abcd" edited to "abXYZcd" has prefix 2 and suffix 2, so room is 1 and
  // the result is "abXcd", cursor at 3. A text already over the limit gives 0.
  qsizetype room = std::max<qsizetype>(0, maximum - (prefix + suffix));
  QString inserted = after.mid(prefix, after.size() - prefix - suffix);
  if (room < inserted.size()) {
    // Never split a character made of two UTF-16 units.
    if (room > 0 && inserted[room - 1].isHighSurrogate()) --room;
    inserted.truncate(room);
  }
  if (cursor) *cursor = static_cast<int>(prefix + inserted.size());
  return before.left(prefix) + inserted + before.right(suffix);
}

void TLengthLimit::OnEdited(const QString& after) {
  int cursor = edit_->cursorPosition();
  const QString limited = Limit(before_, after, maximum_, &cursor);
  if (limited != after) {
    // setText clears the modified flag, so it is saved and put back. It emits textChanged but not
    // textEdited, so this slot is not entered again.
    const bool modified = edit_->isModified();
    edit_->setText(limited);
    edit_->setCursorPosition(cursor);
    edit_->setModified(modified);
  }
  before_ = edit_->text();
}
