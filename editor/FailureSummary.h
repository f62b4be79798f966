#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;

// One window at the end of a command that lists every file it could not handle, with a count,
// instead of one box per file.
class TFailureSummary : public QDialog {
  Q_OBJECT

 public:
  TFailureSummary(QWidget* parent, const QString& heading, const QStringList& lines);

  QString Heading() const;
  QStringList Lines() const { return lines_; }

 private:
  QLabel* heading_;
  QPlainTextEdit* list_;
  QStringList lines_;
};

// The texts of the summaries, with the count in front.
QString WriteFailuresHeading(int count);
QString RenameFailuresHeading(int count);
QString WriteOrRenameFailuresHeading(int count);
QString IgnoredFilesHeading(int count);
QString DeduceMismatchesHeading(int count, const QString& pattern);

// The system's message for an error number.
QString SystemMessage(int error);
