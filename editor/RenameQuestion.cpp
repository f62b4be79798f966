#include "RenameQuestion.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>

#include "FailureSummary.h"
#include "ModalSeam.h"
#include "QuestionFields.h"
#include "commands/NamePattern.h"

namespace {

const QString kPatternKey = QStringLiteral("rename/pattern");
const QString kPortableKey = QStringLiteral("rename/portable");

// The pattern of today's rule stands for the rule itself: the cells go whole into the name.
cmds::NameRule RuleFor(const QString& pattern, bool portable) {
  cmds::NameRule rule;
  const std::string text = pattern.toStdString();
  if (text != cmds::kDefaultNamePattern) rule.pattern = text;
  rule.portable = portable;
  return rule;
}

QString Details(const cmds::TagGrid& grid, const std::vector<mpeg::TMPEGAudio>& records,
                const cmds::NameRule& rule) {
  QStringList lines;
  for (const cmds::PlannedRename& entry : cmds::PlanFromRecords(grid, records, rule)) {
    lines << PlanLine(entry);
  }
  return lines.join(u'\n');
}

}  // namespace

QString PlanLine(const cmds::PlannedRename& entry) {
  QString line = QFile::decodeName(QByteArray::fromStdString(entry.oldPath)) +
                 QStringLiteral(" → ") +
                 QFile::decodeName(QByteArray::fromStdString(entry.newPath));
  switch (entry.outcome) {
    case cmds::RenameOutcome::kRename:
      break;
    case cmds::RenameOutcome::kUnchanged:
      line += QStringLiteral("   [nom inchangé]");
      break;
    case cmds::RenameOutcome::kTaken:
      line += QStringLiteral("   [nom déjà pris : ne sera pas renommé]");
      break;
    case cmds::RenameOutcome::kRefused:
      line += QStringLiteral("   [nom hors du dossier : ne sera pas renommé]");
      break;
    case cmds::RenameOutcome::kUnreadable:
      line += QStringLiteral("   [") + SystemMessage(entry.error) +
              QStringLiteral(" : ne sera pas renommé]");
      break;
  }
  if (entry.lossy) line += QStringLiteral("   [caractères perdus]");
  return line;
}

RenameAnswer AskRename(QWidget* parent, const QString& title, const QString& question,
                       const cmds::TagGrid& grid, const std::vector<mpeg::TMPEGAudio>& records) {
  QMessageBox box(QMessageBox::Question, title, question, QMessageBox::Yes | QMessageBox::Cancel,
                  parent);
  box.setTextFormat(Qt::PlainText);

  auto* fields = new QWidget(&box);
  auto* form = new QFormLayout(fields);
  form->setContentsMargins(0, 0, 0, 0);
  auto* pattern = new QLineEdit(
      questionfields::Remembered(kPatternKey, QString::fromUtf8(cmds::kDefaultNamePattern)),
      fields);
  pattern->setObjectName(QStringLiteral("E_modele"));
  auto* portable =
      new QCheckBox(QStringLiteral("Noms compatibles clés USB (FAT, exFAT, NTFS)"), fields);
  portable->setObjectName(QStringLiteral("CB_portable"));
  portable->setChecked(questionfields::RememberedFlag(kPortableKey));
  form->addRow(QStringLiteral("Modèle de nom"), pattern);
  form->addRow(portable);

  const auto rule = [&] { return RuleFor(pattern->text(), portable->isChecked()); };
  const QString details = Details(grid, records, rule());
  if (!details.isEmpty()) box.setDetailedText(details);
  questionfields::AddBelowText(box, fields);

  const auto follow = [&] {
    const cmds::NameRule current = rule();
    // A pattern with an unclosed item names nothing.
    if (QAbstractButton* yes = box.button(QMessageBox::Yes)) {
      yes->setEnabled(cmds::NameMaker(current).Valid());
    }
    if (!details.isEmpty()) box.setDetailedText(Details(grid, records, current));
  };
  QObject::connect(pattern, &QLineEdit::textChanged, &box, follow);
  QObject::connect(portable, &QCheckBox::toggled, &box, follow);
  follow();

  RenameAnswer answer;
  answer.confirmed = modal::Run(box) == QMessageBox::Yes;
  if (answer.confirmed) {
    answer.rule = rule();
    questionfields::Remember(kPatternKey, pattern->text());
    questionfields::RememberFlag(kPortableKey, portable->isChecked());
  }
  return answer;
}
