#pragma once

#include <QString>

class QMessageBox;
class QWidget;

// Fields the user fills in a question box, shown between its text and its buttons, and the
// last values given, kept from one run of the program to the next.
namespace questionfields {

// Puts `fields` below the box's text. Call it once the box's text and details are set.
void AddBelowText(QMessageBox& box, QWidget* fields);

QString Remembered(const QString& key, const QString& fallback);
bool RememberedFlag(const QString& key);
void Remember(const QString& key, const QString& value);
void RememberFlag(const QString& key, bool value);

}  // namespace questionfields
