/*
 * Asks for confirmation of a rename while showing, for each file, its present name, its planned
 * name and any remark. The fields are the only source of the rule: whenever one changes, Follow
 * reads them again, plans all the names anew and refills both the table and the text lines.
 * AskRename runs the dialog, and on acceptance reads the rule and stores the choices for the next
 * question. Nothing here renames a file; the caller acts on the answer.
 */
#include "RenameQuestion.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ModalSeam.h"
#include "QuestionFields.h"
#include "Reasons.h"
#include "WindowText.h"
#include "commands/NamePattern.h"
#include "mpegmodel/AudioData.h"
#include "platform/Platform.h"

namespace {

// Read in the constructor and written by RememberChoices; changing a key loses the value users
// have stored under the old one.
const QString kPatternKey = QStringLiteral("rename/pattern");
const QString kPortableKey = QStringLiteral("rename/portable");
const QString kUntaggedKey = QStringLiteral("rename/untaggedLeftOut");

// The pattern of today's rule stands for the rule itself: the cells go whole into the name.
cmds::NameRule RuleFor(const QString& pattern, bool portable) {
  cmds::NameRule rule;
  const std::string text = pattern.toStdString();
  // For the default text rule.pattern keeps its initial value, so typing the default by hand gives
  // the same rule as never touching the field.
  if (text != cmds::kDefaultNamePattern) rule.pattern = text;
  rule.portable = portable;
  return rule;
}

// A name that holds a placeholder was made from a file without a tag, not from its music.
bool MadeOfPlaceholders(const std::string& newPath) {
  // Only the file name is searched, so a folder named after a placeholder raises no remark.
  const std::string name = mpeg::platform::NamePart(newPath);
  return name.find(mpeg::kDefaultArtist) != std::string::npos ||
         name.find(mpeg::kDefaultTitle) != std::string::npos;
}

// What the list's last column says of the entry; empty when it is renamed plainly.
QStringList Notes(const cmds::PlannedRename& entry) {
  // The outcome gives at most one note, and the two tests after the switch can add more. A plain
  // rename that loses characters and holds a placeholder gets two notes, "caractères perdus"
  // first.
  QStringList notes;
  switch (entry.outcome) {
    case cmds::RenameOutcome::kRename:
      break;
    case cmds::RenameOutcome::kUnchanged:
      notes << QStringLiteral("nom inchangé");
      break;
    case cmds::RenameOutcome::kTaken:
      notes << QStringLiteral("nom déjà pris : ne sera pas renommé");
      break;
    case cmds::RenameOutcome::kRefused:
      notes << QStringLiteral("nom hors du dossier : ne sera pas renommé");
      break;
    case cmds::RenameOutcome::kUnreadable:
      notes << FrenchReason(entry.error) + QStringLiteral(" : ne sera pas renommé");
      break;
  }
  if (entry.lossy) notes << QStringLiteral("caractères perdus");
  // Limited to real renames: for the other outcomes the file does not take this name.
  if (entry.outcome == cmds::RenameOutcome::kRename && MadeOfPlaceholders(entry.newPath)) {
    notes << QStringLiteral("nom fait de « Artiste Inconnu » ou « Sans Titre »");
  }
  return notes;
}

}  // namespace

// Each note has its own brackets after the two names, as in "a.mp3 → b.mp3   [caractères perdus]";
// a plain rename ends after the new name.
QString PlanLine(const cmds::PlannedRename& entry) {
  QString line = ShownName(entry.oldPath) + QStringLiteral(" → ") + ShownName(entry.newPath);
  for (const QString& note : Notes(entry)) line += QStringLiteral("   [") + note + u']';
  return line;
}

// Keeps references to `grid` and `records`, not copies, and reads them at each change of a field:
// both must outlive the dialog and stay unchanged while it is open.
TRenameQuestion::TRenameQuestion(QWidget* parent, const QString& title, const QString& question,
                                 const cmds::TagGrid& grid,
                                 const std::vector<mpeg::TMPEGAudio>& records)
    : QDialog(parent), grid_(grid), records_(records) {
  setObjectName(QStringLiteral("RenameQuestion"));
  setWindowTitle(title);
  setSizeGripEnabled(true);

  auto* icon = new QLabel(this);
  const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(side, side));
  auto* text = new QLabel(question, this);
  text->setObjectName(QStringLiteral("L_question"));
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  auto* top = new QHBoxLayout;
  top->addWidget(icon, 0, Qt::AlignTop);
  top->addWidget(text, 1);

  // The default pattern shows until a choice has been remembered. A stored empty text comes back
  // as empty, since the fallback serves only a missing key.
  pattern_ = new QLineEdit(
      questionfields::Remembered(kPatternKey, QString::fromUtf8(cmds::kDefaultNamePattern)), this);
  pattern_->setObjectName(QStringLiteral("E_modele"));
  pattern_->setAccessibleName(QStringLiteral("Modèle de nom"));
  portable_ = new QCheckBox(QStringLiteral("Noms compatibles clés USB (FAT, exFAT, NTFS)"), this);
  portable_->setObjectName(QStringLiteral("CB_portable"));
  portable_->setChecked(questionfields::RememberedFlag(kPortableKey));
  untagged_ = new QCheckBox(QStringLiteral("Laisser de côté les fichiers sans tag"), this);
  untagged_->setObjectName(QStringLiteral("CB_sansTag"));
  untagged_->setChecked(questionfields::RememberedFlag(kUntaggedKey));
  // A check box as wide as its text: the row's free room right of it takes no click.
  for (QCheckBox* box : {portable_, untagged_}) {
    box->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  }
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Modèle de nom"), pattern_);
  form->addRow(portable_);
  form->addRow(untagged_);

  names_ = new QTableWidget(0, 3, this);
  names_->setObjectName(QStringLiteral("T_noms"));
  names_->setAccessibleName(QStringLiteral("Anciens et nouveaux noms"));
  names_->setHorizontalHeaderLabels(
      {QStringLiteral("Nom actuel"), QStringLiteral("Nouveau nom"), QStringLiteral("Remarque")});
  names_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  names_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Tab then leaves the table for the next control instead of moving from cell to cell.
  names_->setTabKeyNavigation(false);
  names_->verticalHeader()->hide();
  names_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  names_->horizontalHeader()->setStretchLastSection(true);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::Cancel, this);
  yes_ = buttons->button(QDialogButtonBox::Yes);
  yes_->setText(QStringLiteral("&Oui"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(form);
  layout->addWidget(names_, 1);
  layout->addWidget(buttons);

  // Connected only now: the stored values set above must not call Follow before names_ and yes_
  // exist, as it uses both.
  connect(pattern_, &QLineEdit::textChanged, this, &TRenameQuestion::Follow);
  connect(portable_, &QCheckBox::toggled, this, &TRenameQuestion::Follow);
  connect(untagged_, &QCheckBox::toggled, this, &TRenameQuestion::Follow);
  // Setting the fields above sent no signal to Follow, so the first list is filled by hand.
  Follow();
  // Done once, on the first list. Follow leaves the widths alone, so columns the user has resized
  // stay as they are while the pattern is typed.
  names_->resizeColumnsToContents();
  resize(720, 420);
}

// Built from the fields at each call, so Follow and AskRename get the same rule for the same
// fields.
cmds::NameRule TRenameQuestion::Rule() const {
  return RuleFor(pattern_->text(), portable_->isChecked());
}

bool TRenameQuestion::UntaggedLeftOut() const {
  return untagged_->isChecked();
}

// Stores the pattern as typed, not the rule, in which the default pattern is not written out.
void TRenameQuestion::RememberChoices() const {
  questionfields::Remember(kPatternKey, pattern_->text());
  questionfields::RememberFlag(kPortableKey, portable_->isChecked());
  questionfields::RememberFlag(kUntaggedKey, untagged_->isChecked());
}

QString TRenameQuestion::Details() const {
  return lines_.join(u'\n');
}

// Starts over at each change rather than adjusting rows, because one new pattern can alter every
// name and its outcome. lines_ and the table are filled in the same pass and so hold the same
// files in the same order.
void TRenameQuestion::Follow() {
  const cmds::NameRule rule = Rule();
  // A pattern with an unclosed item names nothing.
  yes_->setEnabled(cmds::NameMaker(rule).Valid());
  lines_.clear();
  names_->setRowCount(0);
  for (const cmds::PlannedRename& entry : cmds::PlanFromRecords(grid_, records_, rule)) {
    // entry.row counts from 1: row 3 is records_[2]. It is not the table's row, which falls behind
    // once an entry is skipped.
    const auto& record = records_[static_cast<std::size_t>(entry.row - 1)];
    // The same test as the one by which the rename command chooses its rows; change both together.
    if (UntaggedLeftOut() && !record.HasTag()) continue;
    lines_ << PlanLine(entry);
    // The new row goes at the end, so the count before insertion is its index.
    const int row = names_->rowCount();
    names_->insertRow(row);
    // Shows the short text and keeps the full one in the tooltip, which tells apart files of the
    // same name in different folders. The table takes ownership of the item.
    const auto cell = [&](int column, const QString& shown, const QString& whole) {
      auto* item = new QTableWidgetItem(shown);
      item->setToolTip(whole);
      names_->setItem(row, column, item);
    };
    const QString oldPath = ShownName(entry.oldPath);
    const QString newPath = ShownName(entry.newPath);
    cell(0, ShownName(mpeg::platform::NamePart(entry.oldPath)), oldPath);
    cell(1, ShownName(mpeg::platform::NamePart(entry.newPath)), newPath);
    const QString notes = Notes(entry).join(QStringLiteral(" ; "));
    cell(2, notes, notes);
    // An unchanged name has its remark but needs no warning. The icon goes on the cell that
    // cell(2, ...) has just created; without that item, item(row, 2) would be null.
    if (!notes.isEmpty() && entry.outcome != cmds::RenameOutcome::kUnchanged) {
      names_->item(row, 2)->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    }
  }
}

RenameAnswer AskRename(QWidget* parent, const QString& title, const QString& question,
                       const cmds::TagGrid& grid, const std::vector<mpeg::TMPEGAudio>& records) {
  TRenameQuestion dialog(parent, title, question, grid, records);
  RenameAnswer answer;
  // Any way of closing other than acceptance counts as a refusal.
  answer.confirmed = modal::Exec(dialog) == QDialog::Accepted;
  if (answer.confirmed) {
    // Read while the dialog still exists. After a refusal the answer keeps its default rule and
    // nothing is remembered, so a cancelled try does not alter the next question.
    answer.rule = dialog.Rule();
    answer.untaggedLeftOut = dialog.UntaggedLeftOut();
    dialog.RememberChoices();
  }
  return answer;
}
