#include "ModalSeam.h"

#include <QAbstractButton>
#include <QDialog>
#include <utility>

namespace modal {

namespace {

Runner& CurrentRunner() {
  static Runner runner;
  return runner;
}

}  // namespace

int Exec(QDialog& dialog) {
  if (const Runner& runner = CurrentRunner()) return runner(dialog);
  return dialog.exec();
}

void SetRunner(Runner runner) {
  CurrentRunner() = std::move(runner);
}

QMessageBox::StandardButton Message(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                    const QString& text, QMessageBox::StandardButtons buttons,
                                    const QString& detailedText) {
  QMessageBox box(icon, title, text, buttons, parent);
  box.setTextFormat(Qt::PlainText);
  if (!detailedText.isEmpty()) box.setDetailedText(detailedText);
  return Run(box);
}

QMessageBox::StandardButton Run(QMessageBox& box) {
  // The window speaks French, and the questions name their buttons ("Oui", "Non").
  static const std::pair<QMessageBox::StandardButton, const char*> kCaptions[] = {
      {QMessageBox::Yes, "&Oui"},         {QMessageBox::No, "&Non"},
      {QMessageBox::Cancel, "Annuler"},   {QMessageBox::Ok, "OK"},
      {QMessageBox::Retry, "&Réessayer"}, {QMessageBox::Ignore, "&Ignorer"},
  };
  for (const auto& [button, caption] : kCaptions) {
    if (QAbstractButton* shown = box.button(button)) shown->setText(QString::fromUtf8(caption));
  }
  Exec(box);
  if (QAbstractButton* clicked = box.clickedButton()) return box.standardButton(clicked);
  if (QAbstractButton* escape = box.escapeButton()) return box.standardButton(escape);
  return QMessageBox::NoButton;
}

}  // namespace modal
