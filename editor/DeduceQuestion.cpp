/*
 * Asks which files to deduce tags for and with which pattern, in one message box with an edit
 * placed below its text. The edit starts from the remembered pattern, or from the default one, and
 * each change is parsed to decide whether Oui and Non can be pressed. The pattern is stored for
 * the next time only after one of those two answers.
 */
#include "DeduceQuestion.h"

#include <QAbstractButton>
#include <QFormLayout>
#include <QLineEdit>

#include "ModalSeam.h"
#include "QuestionFields.h"
#include "commands/DeducePattern.h"

namespace {

const QString kPatternKey = QStringLiteral("deduce/pattern");

}  // namespace

DeduceAnswer AskDeduce(QWidget* parent, const QString& title, const QString& question) {
  QMessageBox box(QMessageBox::Question, title, question,
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
  box.setTextFormat(Qt::PlainText);
  auto* fields = new QWidget(&box);
  auto* form = new QFormLayout(fields);
  form->setContentsMargins(0, 0, 0, 0);
  auto* pattern = new QLineEdit(
      questionfields::Remembered(kPatternKey, QString::fromUtf8(cmds::kDefaultDeducePattern)),
      fields);
  pattern->setObjectName(QStringLiteral("E_modele"));
  pattern->setToolTip(QStringLiteral("Champs : %A% %T% %ALB% %Y% %TR% %CMNT%"));
  form->addRow(QStringLiteral("Modèle"), pattern);
  questionfields::AddBelowText(box, fields);

  // Only a pattern that names fields can answer.
  const auto follow = [&] {
    std::string error;
    const bool valid = cmds::DeducePattern::Parse(pattern->text().toStdString(), error).has_value();
    // Cancel is left out, so the box can still be closed while the pattern is invalid.
    for (const auto button : {QMessageBox::Yes, QMessageBox::No}) {
      if (QAbstractButton* shown = box.button(button)) shown->setEnabled(valid);
    }
  };
  QObject::connect(pattern, &QLineEdit::textChanged, &box, follow);
  // textChanged does not fire for the text the edit was created with, so that text is checked
  // here.
  follow();

  DeduceAnswer answer;
  answer.button = modal::Run(box);
  answer.pattern = pattern->text();
  if (answer.button == QMessageBox::Yes || answer.button == QMessageBox::No) {
    questionfields::Remember(kPatternKey, answer.pattern);
  }
  return answer;
}
