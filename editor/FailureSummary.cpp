/*
 * Gathers what a command could not do and shows it in one window. The command adds lines to a
 * TFailureList, gets a heading for the number of files from one of the heading functions, and the
 * heading and lines then fill a TFailureSummary. The headings have separate French texts for one
 * and for several, and the two about name patterns share PatternHeading.
 */
#include "FailureSummary.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

#include "platform/Platform.h"

TFailureSummary::TFailureSummary(QWidget* parent, const QString& heading, const QStringList& lines)
    : QDialog(parent),
      heading_(new QLabel(heading, this)),
      list_(new QPlainTextEdit(this)),
      lines_(lines) {
  setObjectName(QStringLiteral("FailureSummary"));
  setWindowTitle(QApplication::applicationName());
  // A heading can quote a pattern the user typed. As plain text, a "<" or "&" in it is shown and
  // not read as markup.
  heading_->setTextFormat(Qt::PlainText);
  heading_->setWordWrap(true);
  list_->setReadOnly(true);
  // Each entry keeps to one line, and long paths scroll sideways.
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

void TFailureList::Add(const std::string& path, int reason, const QString& line) {
  // The key is the path with its reason. Adding a.mp3 with reason 0, again with 0, then with 3
  // gives two lines and a FileCount of 1. The first line told for a pair is the one kept.
  if (!told_.emplace(path, reason).second) return;
  files_.insert(path);
  lines_ << line;
}

// One file needs its own sentence because the noun, the verb and the participle all change with
// the number.
QString WriteFailuresHeading(int count) {
  return count == 1 ? QStringLiteral("1 fichier n'a pas pu être écrit :")
                    : QStringLiteral("%1 fichiers n'ont pas pu être écrits :").arg(count);
}

QString RenameFailuresHeading(int count) {
  return count == 1 ? QStringLiteral("1 fichier n'a pas pu être renommé :")
                    : QStringLiteral("%1 fichiers n'ont pas pu être renommés :").arg(count);
}

QString CopyFailuresHeading(int count) {
  return count == 1 ? QStringLiteral("1 fichier n'a pas pu être copié :")
                    : QStringLiteral("%1 fichiers n'ont pas pu être copiés :").arg(count);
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

namespace {

// "n noms ne suivent pas le modèle …", then what became of them, said of one name or of several.
QString PatternHeading(int count, const QString& pattern, const QString& one,
                       const QString& several) {
  if (count == 1) {
    // Pattern and ending go in through a single arg call. With chained calls, a "%2" inside the
    // user's pattern would be taken for a place to fill.
    return QStringLiteral("1 nom ne suit pas le modèle \"%1\" : %2 :").arg(pattern, one);
  }
  return QStringLiteral("%1 noms ne suivent pas le modèle \"%2\" : %3 :")
      .arg(QString::number(count), pattern, several);
}

}  // namespace

QString DeduceMismatchesHeading(int count, const QString& pattern) {
  return PatternHeading(count, pattern, QStringLiteral("ses tags n'ont pas été déduits"),
                        QStringLiteral("leurs tags n'ont pas été déduits"));
}

QString DefaultPatternMismatchesHeading(int count, const QString& pattern) {
  return PatternHeading(count, pattern,
                        QStringLiteral("son titre est le nom entier et son artiste est vide"),
                        QStringLiteral("leur titre est le nom entier et leur artiste est vide"));
}

// ErrorText's bytes are read in the system's local encoding, which need not be UTF-8.
QString SystemMessage(int error) {
  return QString::fromLocal8Bit(mpeg::platform::ErrorText(error).c_str());
}
