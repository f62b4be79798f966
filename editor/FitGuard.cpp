/*
 * Fits a typed cell text and, when fitting throws, tells the user in a message box and gives no
 * value back.
 */
#include "FitGuard.h"

#include <QApplication>

#include "FitCell.h"
#include "ModalSeam.h"
#include "textfit/IcuFit.h"

QString FitFailureMessage(const QString& text) {
  return QStringLiteral(
             "Le module %1 est introuvable : le texte \u00ab %2 \u00bb ne peut pas être adapté "
             "à un tag ID3v1. La valeur n'est pas prise.")
      .arg(QString::fromUtf8(kIcuModule), text);
}

void TellFitFailure(QWidget* parent, const QString& text) {
  modal::Message(parent, QMessageBox::Critical, QApplication::applicationName(),
                 FitFailureMessage(text), QMessageBox::Ok);
}

// nullopt means the user has already been told, so the caller need not report again. An empty
// string is a value like any other.
std::optional<QString> FitCellOrTell(QWidget* parent, int column, const QString& text) {
  try {
    return FitCellText(column, text);
  } catch (const std::exception&) {
    TellFitFailure(parent, text);
    return std::nullopt;
  }
}
