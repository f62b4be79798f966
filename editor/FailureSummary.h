#pragma once

#include <QDialog>
#include <QStringList>
#include <set>
#include <string>
#include <utility>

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

// What one command could not do, gathered for its one summary: lines, and the files they name,
// each counted once. A second line for the same file and the same reason adds nothing.
class TFailureList {
 public:
  void Add(const std::string& path, int reason, const QString& line);
  bool IsEmpty() const { return lines_.isEmpty(); }
  int FileCount() const { return static_cast<int>(files_.size()); }
  const QStringList& Lines() const { return lines_; }

 private:
  QStringList lines_;
  std::set<std::pair<std::string, int>> told_;
  std::set<std::string> files_;
};

// The texts of the summaries, with the count in front.
QString WriteFailuresHeading(int count);
QString RenameFailuresHeading(int count);
QString WriteOrRenameFailuresHeading(int count);
QString IgnoredFilesHeading(int count);
QString CopyFailuresHeading(int count);
QString DeduceMismatchesHeading(int count, const QString& pattern);
// Names without the separator of the default pattern: deduced all the same, artist empty.
QString DefaultPatternMismatchesHeading(int count, const QString& pattern);

// The system's message for an error number.
QString SystemMessage(int error);
