#include "ModalSeam.h"

#include <QAbstractButton>
#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <utility>
#include <vector>

namespace modal {

namespace {

Runner& CurrentRunner() {
  static Runner runner;
  return runner;
}

std::vector<QPointer<QDialog>>& OpenDialogs() {
  static std::vector<QPointer<QDialog>> open;
  return open;
}

// A modal box would block the main window, and the system drops a close request for a blocked
// window; this one waits in a loop of its own instead.
int ExecLeavingOthersFree(QDialog& dialog) {
  QEventLoop loop;
  QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
  dialog.setWindowModality(Qt::NonModal);
  dialog.show();
  dialog.raise();
  dialog.activateWindow();
  loop.exec(QEventLoop::DialogExec);
  return dialog.result();
}

}  // namespace

int Exec(QDialog& dialog) {
  auto& open = OpenDialogs();
  open.push_back(&dialog);
  int result;
  if (const Runner& runner = CurrentRunner()) {
    result = runner(dialog);
  } else if (qobject_cast<QMessageBox*>(&dialog)) {
    result = ExecLeavingOthersFree(dialog);
  } else {
    result = dialog.exec();
  }
  open.pop_back();
  return result;
}

void CancelOpen() {
  // Copied: ending a dialog can run code that opens or closes others.
  const auto open = OpenDialogs();
  for (const QPointer<QDialog>& dialog : open) {
    if (dialog) dialog->reject();
  }
}

void SetRunner(Runner runner) {
  CurrentRunner() = std::move(runner);
}

void UsePlainFrenchTexts(QMessageBox& box) {
  box.setTextFormat(Qt::PlainText);
  // The window speaks French, and the questions name their buttons ("Oui", "Non").
  static const std::pair<QMessageBox::StandardButton, const char*> kCaptions[] = {
      {QMessageBox::Yes, "&Oui"},         {QMessageBox::No, "&Non"},
      {QMessageBox::Cancel, "Annuler"},   {QMessageBox::Ok, "OK"},
      {QMessageBox::Retry, "&Réessayer"}, {QMessageBox::Ignore, "&Ignorer"},
      {QMessageBox::Save, "&Écrire"},     {QMessageBox::Discard, "&Ne pas écrire"},
  };
  for (const auto& [button, caption] : kCaptions) {
    if (QAbstractButton* shown = box.button(button)) shown->setText(QString::fromUtf8(caption));
  }
}

QMessageBox::StandardButton Message(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                    const QString& text, QMessageBox::StandardButtons buttons,
                                    const QString& detailedText) {
  QMessageBox box(icon, title, text, buttons, parent);
  if (!detailedText.isEmpty()) box.setDetailedText(detailedText);
  return Run(box);
}

QMessageBox::StandardButton Run(QMessageBox& box) {
  UsePlainFrenchTexts(box);
  Exec(box);
  if (QAbstractButton* clicked = box.clickedButton()) return box.standardButton(clicked);
  if (QAbstractButton* escape = box.escapeButton()) return box.standardButton(escape);
  return QMessageBox::NoButton;
}

}  // namespace modal
