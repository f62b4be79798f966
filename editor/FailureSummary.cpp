#include "FailureSummary.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

TFailureSummary::TFailureSummary(QWidget* parent, const QString& heading, const QStringList& lines)
    : QDialog(parent),
      heading_(new QLabel(heading, this)),
      list_(new QPlainTextEdit(this)),
      lines_(lines) {
  setObjectName(QStringLiteral("FailureSummary"));
  setWindowTitle(QApplication::applicationName());
  heading_->setTextFormat(Qt::PlainText);
  heading_->setWordWrap(true);
  list_->setReadOnly(true);
  list_->setLineWrapMode(QPlainTextEdit::NoWrap);
  list_->setPlainText(lines.join(u'\n'));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading_);
  layout->addWidget(list_);
  layout->addWidget(buttons);
  resize(640, 320);
}

QString TFailureSummary::Heading() const {
  return heading_->text();
}

QString WriteFailuresHeading(int count) {
  return count == 1 ? QStringLiteral("1 fichier n'a pas pu être écrit :")
                    : QStringLiteral("%1 fichiers n'ont pas pu être écrits :").arg(count);
}

QString RenameFailuresHeading(int count) {
  return count == 1 ? QStringLiteral("1 fichier n'a pas pu être renommé :")
                    : QStringLiteral("%1 fichiers n'ont pas pu être renommés :").arg(count);
}

QString WriteOrRenameFailuresHeading(int count) {
  return count == 1
             ? QStringLiteral("1 fichier n'a pas pu être écrit ou renommé :")
             : QStringLiteral("%1 fichiers n'ont pas pu être écrits ou renommés :").arg(count);
}

QString IgnoredFilesHeading(int count) {
  return count == 1
             ? QStringLiteral("1 fichier illisible a été passé (Ignorer tout) :")
             : QStringLiteral("%1 fichiers illisibles ont été passés (Ignorer tout) :").arg(count);
}

QString DeduceMismatchesHeading(int count, const QString& pattern) {
  return count == 1 ? QStringLiteral(
                          "1 nom ne suit pas le modèle \"%1\" : ses tags n'ont pas été "
                          "déduits :")
                          .arg(pattern)
                    : QStringLiteral(
                          "%1 noms ne suivent pas le modèle \"%2\" : leurs tags n'ont pas "
                          "été déduits :")
                          .arg(count)
                          .arg(pattern);
}

QString SystemMessage(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}
