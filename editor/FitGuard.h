#pragma once

#include <QString>
#include <exception>
#include <optional>

class QWidget;

// Fitting text that is not plain ASCII needs the ICU module. Without it the window never stops:
// it says once, in French, which module is missing and which text it could not fit, and the
// value is not taken.

// The message for `text`.
QString FitFailureMessage(const QString& text);

// FitCellText; without the module, nothing, after telling the user.
std::optional<QString> FitCellOrTell(QWidget* parent, int column, const QString& text);

// Tells the user through the message-box seam.
void TellFitFailure(QWidget* parent, const QString& text);
