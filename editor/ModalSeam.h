#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QDialog;
class QWidget;

// Every modal dialog and message box of the program is shown here, so that tests can answer
// them without a user and without blocking.
namespace modal {

// Runs the dialog and returns its result, as QDialog::exec does. A message box leaves the other
// windows free while it waits, so that a close request still reaches the main window.
int Exec(QDialog& dialog);

// Ends every dialog that Exec is running with Cancel (a close request during a box).
void CancelOpen();

// Replaces how dialogs are run (tests: answer them); an empty runner puts exec() back.
using Runner = std::function<int(QDialog& dialog)>;
void SetRunner(Runner runner);

// Plain text, and French captions on the standard buttons.
void UsePlainFrenchTexts(QMessageBox& box);

// A message box with plain text. Returns the button that closed it; the escape button's answer
// (or NoButton without one) when it was closed any other way.
QMessageBox::StandardButton Message(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                    const QString& text, QMessageBox::StandardButtons buttons,
                                    const QString& detailedText = QString());

// Runs a message box the caller has built (extra widgets, live details) as Message runs its own.
QMessageBox::StandardButton Run(QMessageBox& box);

}  // namespace modal
