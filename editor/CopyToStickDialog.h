#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

#include "commands/CopyToStick.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// What "Copier vers une clé…" asks: where, under which folders and names, and what the copies'
// tags get besides the list's cells.
struct TCopyChoices {
  QString destination;
  QString folders;  // a template per level, "/" between levels; empty: none
  QString pattern;  // a name template; empty: each file's own name
  bool portable = false;
  bool importV2 = false;
  bool number = false;
};

// The form of the copy: its choices, and a preview of each file's target and of the space the
// copies take, worked out again as the choices change.
class TCopyToStickDialog : public QDialog {
  Q_OBJECT

 public:
  using Planner = std::function<cmds::CopyPlan(const TCopyChoices&)>;
  TCopyToStickDialog(QWidget* parent, Planner planner);

  TCopyChoices Choices() const;
  // Kept for the next copy, also in later runs.
  void RememberChoices() const;
  // The preview as lines, one per file: "source → target", or the source and why it is left.
  QString Details() const;
  QString Space() const;

 private:
  void ChooseFolder();
  void Follow();

  Planner planner_;
  QLineEdit* destination_;
  QLineEdit* folders_;
  QLineEdit* pattern_;
  QCheckBox* portable_;
  QCheckBox* importV2_;
  QCheckBox* number_;
  QPlainTextEdit* preview_;
  QLabel* space_;
  QPushButton* copy_;
  QStringList lines_;
};

// Why a planned file is not copied, in the window's words; empty when it is copied.
QString CopyNote(const cmds::PlannedCopy& copy);
// "12,3 Mo nécessaires, 1,9 Go libres" (or "place libre inconnue").
QString SpaceText(const cmds::CopyPlan& plan);
