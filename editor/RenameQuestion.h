#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "commands/RenameFiles.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The confirmation of "Mettre à jour les noms de fichier": the question, an editable name
// pattern, the choice of names for USB sticks and of leaving untagged files out, and a
// resizable list of each old name with its new one, which follows them.
struct RenameAnswer {
  bool confirmed = false;
  cmds::NameRule rule;
  bool untaggedLeftOut = false;
};

class TRenameQuestion : public QDialog {
  Q_OBJECT

 public:
  TRenameQuestion(QWidget* parent, const QString& title, const QString& question,
                  const cmds::TagGrid& grid, const std::vector<mpeg::TMPEGAudio>& records);

  cmds::NameRule Rule() const;
  bool UntaggedLeftOut() const;
  // Kept for the next question, also in later runs.
  void RememberChoices() const;
  // The list as lines, one per file it shows (PlanLine).
  QString Details() const;
  QTableWidget* Names() const { return names_; }

 private:
  void Follow();

  const cmds::TagGrid& grid_;
  const std::vector<mpeg::TMPEGAudio>& records_;
  QLineEdit* pattern_;
  QCheckBox* portable_;
  QCheckBox* untagged_;
  QTableWidget* names_;
  QPushButton* yes_;
  QStringList lines_;
};

RenameAnswer AskRename(QWidget* parent, const QString& title, const QString& question,
                       const cmds::TagGrid& grid, const std::vector<mpeg::TMPEGAudio>& records);

// The details line of one planned rename.
QString PlanLine(const cmds::PlannedRename& entry);
