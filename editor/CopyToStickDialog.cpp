/*
 * Builds the form of the copy and keeps its preview in step with its fields. A change in a field
 * or a box runs Follow, which checks the destination and the templates, asks the caller's planner
 * for a plan and turns it into preview lines, a space line and the state of the Copier button. The
 * form copies nothing itself: its caller reads Choices once it is accepted. CopyNote and SpaceText
 * give the wording, which the caller can also use for its own messages.
 */
#include "CopyToStickDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ModalSeam.h"
#include "QuestionFields.h"
#include "Reasons.h"
#include "commands/NamePattern.h"
#include "commands/VolumeType.h"

namespace {

// Keys the choices are stored under between runs. A renamed key would leave the value stored
// earlier unread.
const QString kDestinationKey = QStringLiteral("copy/destination");
const QString kFoldersKey = QStringLiteral("copy/folders");
const QString kPatternKey = QStringLiteral("copy/pattern");
const QString kImportKey = QStringLiteral("copy/importV2");
const QString kNumberKey = QStringLiteral("copy/number");

// Paths in a plan are bytes in the file system's encoding. This is the way back from the
// encodeName used on the destination.
QString FromPath(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

// "830,5 Ko", "12,3 Mo", "1,9 Go": one decimal, in the largest unit that keeps a whole unit.
QString Size(std::int64_t bytes) {
  const QLocale french(QLocale::French);
  const auto value = static_cast<double>(bytes);
  // Units are powers of 1000: 12 300 000 bytes is under 1e9 but over 1e6 and gives "12,3 Mo". The
  // unit is chosen before rounding, and anything under 1e6 is told in Ko, so 500 bytes gives "0,5
  // Ko".
  if (value >= 1e9) return french.toString(value / 1e9, 'f', 1) + QStringLiteral(" Go");
  if (value >= 1e6) return french.toString(value / 1e6, 'f', 1) + QStringLiteral(" Mo");
  return french.toString(value / 1e3, 'f', 1) + QStringLiteral(" Ko");
}

// A template the copy can use: empty, or with all its items closed.
bool Usable(const QString& text) {
  // Empty is tested first because it is a choice of its own: no folders, or the file's own name.
  return text.isEmpty() || cmds::NameTemplate(text.toStdString()).has_value();
}

}  // namespace

// The empty result is also a signal: Follow reads it as "will be copied" when it lays out a line
// and when it decides whether Copier can be pressed.
QString CopyNote(const cmds::PlannedCopy& copy) {
  switch (copy.outcome) {
    case cmds::CopyOutcome::kCopy:
      return {};
    case cmds::CopyOutcome::kTaken:
      return QStringLiteral("cible déjà prise : ne sera pas copié");
    case cmds::CopyOutcome::kRefused:
      // rfind from position 0 is a test of the start only: "track 300" matches, "no track 300"
      // does not. The match depends on the planner's wording, so the two must change together.
      return copy.reason.rfind("track ", 0) == 0
                 ? QStringLiteral("numéro de piste au-delà de 255 : ne sera pas copié")
                 : QStringLiteral("les modèles ne donnent aucun nom : ne sera pas copié");
    case cmds::CopyOutcome::kUnreadable:
      // A nonzero error number has its own wording. Zero means there is no such number to explain,
      // and the lack of MPEG audio is told instead.
      return (copy.error != 0 ? FrenchReason(copy.error)
                              : QStringLiteral("aucune trame audio MPEG trouvée")) +
             QStringLiteral(" : ne sera pas copié");
  }
  return {};
}

QString SpaceText(const cmds::CopyPlan& plan) {
  // A negative bytesFree stands for unknown space, so it is tested before it can be formatted as a
  // size.
  return Size(plan.bytesNeeded) + QStringLiteral(" nécessaires, ") +
         (plan.bytesFree < 0 ? QStringLiteral("place libre inconnue")
                             : Size(plan.bytesFree) + QStringLiteral(" libres"));
}

TCopyToStickDialog::TCopyToStickDialog(QWidget* parent, Planner planner)
    : QDialog(parent), planner_(std::move(planner)) {
  setObjectName(QStringLiteral("CopyToStickDialog"));
  setWindowTitle(QStringLiteral("Copier vers une clé"));
  setSizeGripEnabled(true);

  destination_ = new QLineEdit(questionfields::Remembered(kDestinationKey, {}), this);
  destination_->setObjectName(QStringLiteral("E_cle"));
  destination_->setAccessibleName(QStringLiteral("Dossier de la clé"));
  auto* browse = new QPushButton(QStringLiteral("&Parcourir\u2026"), this);
  browse->setObjectName(QStringLiteral("B_parcourir"));
  auto* where = new QHBoxLayout;
  where->addWidget(destination_, 1);
  where->addWidget(browse);
  folders_ = new QLineEdit(questionfields::Remembered(kFoldersKey, {}), this);
  folders_->setObjectName(QStringLiteral("E_dossiers"));
  folders_->setAccessibleName(QStringLiteral("Modèle des dossiers"));
  folders_->setPlaceholderText(QStringLiteral("aucun dossier (par exemple %A%/%ALB%)"));
  pattern_ = new QLineEdit(questionfields::Remembered(kPatternKey, {}), this);
  pattern_->setObjectName(QStringLiteral("E_modele"));
  pattern_->setAccessibleName(QStringLiteral("Modèle de nom"));
  pattern_->setPlaceholderText(QStringLiteral("le nom du fichier (par exemple %TR,R,2,0% - %T%)"));
  portable_ = new QCheckBox(QStringLiteral("Noms compatibles clés USB (FAT, exFAT, NTFS)"), this);
  portable_->setObjectName(QStringLiteral("CB_portable"));
  importV2_ = new QCheckBox(QStringLiteral("Importer les tags ID3v2"), this);
  importV2_->setObjectName(QStringLiteral("CB_importerV2"));
  importV2_->setChecked(questionfields::RememberedFlag(kImportKey));
  number_ = new QCheckBox(QStringLiteral("Numéroter les pistes dans chaque dossier"), this);
  number_->setObjectName(QStringLiteral("CB_numeroter"));
  number_->setChecked(questionfields::RememberedFlag(kNumberKey));
  for (QCheckBox* box : {portable_, importV2_, number_}) {
    // Maximum keeps the form layout from stretching a box beyond its size hint.
    box->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  }
  auto* form = new QFormLayout;
  // This row's field is a layout, for which addRow sets no buddy, so the label is made by hand to
  // let its shortcut reach the edit. For the two rows after it, addRow sets the buddy from the
  // widget.
  auto* whereLabel = new QLabel(QStringLiteral("&Clé"), this);
  whereLabel->setBuddy(destination_);
  form->addRow(whereLabel, where);
  form->addRow(QStringLiteral("&Dossiers"), folders_);
  form->addRow(QStringLiteral("&Modèle de nom"), pattern_);
  form->addRow(portable_);
  form->addRow(importV2_);
  form->addRow(number_);

  preview_ = new QPlainTextEdit(this);
  preview_->setObjectName(QStringLiteral("T_copies"));
  preview_->setAccessibleName(QStringLiteral("Fichiers et copies"));
  preview_->setReadOnly(true);
  preview_->setLineWrapMode(QPlainTextEdit::NoWrap);
  space_ = new QLabel(this);
  space_->setObjectName(QStringLiteral("L_place"));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // Kept as a member because Follow enables and disables it. Its new text does not change its
  // role: it still makes the button box emit accepted.
  copy_ = buttons->button(QDialogButtonBox::Ok);
  copy_->setText(QStringLiteral("&Copier"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(preview_, 1);
  layout->addWidget(space_);
  layout->addWidget(buttons);

  connect(browse, &QPushButton::clicked, this, &TCopyToStickDialog::ChooseFolder);
  for (QLineEdit* edit : {destination_, folders_, pattern_}) {
    connect(edit, &QLineEdit::textChanged, this, &TCopyToStickDialog::Follow);
  }
  for (QCheckBox* box : {portable_, importV2_, number_}) {
    connect(box, &QCheckBox::toggled, this, &TCopyToStickDialog::Follow);
  }
  // The remembered values were set before the signals were connected, so nothing has been worked
  // out from them yet. The call also has to come after preview_, space_ and copy_ exist, since
  // Follow uses all three.
  Follow();
  resize(720, 480);
}

TCopyChoices TCopyToStickDialog::Choices() const {
  TCopyChoices choices;
  choices.destination = destination_->text();
  choices.folders = folders_->text();
  choices.pattern = pattern_->text();
  choices.portable = portable_->isChecked();
  choices.importV2 = importV2_->isChecked();
  choices.number = number_->isChecked();
  return choices;
}

// portable_ is not stored: a new form starts with it clear, and Follow ticks it when the
// destination's volume asks for it.
void TCopyToStickDialog::RememberChoices() const {
  questionfields::Remember(kDestinationKey, destination_->text());
  questionfields::Remember(kFoldersKey, folders_->text());
  questionfields::Remember(kPatternKey, pattern_->text());
  questionfields::RememberFlag(kImportKey, importV2_->isChecked());
  questionfields::RememberFlag(kNumberKey, number_->isChecked());
}

// Empty while the folder or a template is unusable, since Follow then returns before it adds
// lines.
QString TCopyToStickDialog::Details() const {
  return lines_.join(u'\n');
}

QString TCopyToStickDialog::Space() const {
  return space_->text();
}

void TCopyToStickDialog::ChooseFolder() {
  QFileDialog dialog(this, QStringLiteral("Choisir la clé"));
  dialog.setObjectName(QStringLiteral("StickFolderDialog"));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  if (!destination_->text().isEmpty()) dialog.setDirectory(destination_->text());
  if (modal::Exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  // No direct call to Follow is needed: setText emits textChanged when the text differs, and that
  // runs it.
  destination_->setText(dialog.selectedFiles().front());
}

void TCopyToStickDialog::Follow() {
  lines_.clear();
  const std::string destination = QFile::encodeName(destination_->text()).toStdString();
  const bool folder = !destination.empty() && QFileInfo(destination_->text()).isDir();
  // Names FAT, exFAT and NTFS refuse cannot be chosen there.
  const bool wanted = folder && cmds::WantsPortableNames(cmds::VolumeKindOf(destination));
  if (wanted) portable_->setChecked(true);
  // On a volume that wants portable names the box is ticked and locked. Choosing another
  // destination unlocks it but leaves it ticked.
  portable_->setEnabled(!wanted);
  // The planner is called only with an existing folder and two usable templates. Otherwise the
  // preview is emptied and Copier disabled, and the message names the missing folder first when a
  // template is wrong too.
  if (!folder || !Usable(folders_->text()) || !Usable(pattern_->text())) {
    preview_->setPlainText({});
    space_->setText(!folder ? QStringLiteral("Choisissez le dossier de la clé.")
                            : QStringLiteral("Un modèle a un élément qui n'est pas fermé."));
    copy_->setEnabled(false);
    return;
  }
  const cmds::CopyPlan plan = planner_(Choices());
  bool any = false;
  for (const cmds::PlannedCopy& copy : plan.copies) {
    const QString note = CopyNote(copy);
    any = any || note.isEmpty();
    // A file to copy gives "a.mp3 → K/a.mp3"; one left out gives "a.mp3   [cible déjà prise : ne
    // sera pas copié]".
    lines_ << (note.isEmpty()
                   ? FromPath(copy.source) + QStringLiteral(" → ") + FromPath(copy.target)
                   : FromPath(copy.source) + QStringLiteral("   [") + note + u']');
  }
  preview_->setPlainText(Details());
  space_->setText(plan.Fits() ? SpaceText(plan)
                              : QStringLiteral("Pas assez de place : ") + SpaceText(plan));
  // Room alone is not enough: a plan whose files are all left out may fit, yet accepting it would
  // copy nothing.
  copy_->setEnabled(any && plan.Fits());
}
