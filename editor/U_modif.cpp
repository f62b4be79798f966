/*
 * Edits the text of one grid cell with the input that suits its column: a text edit, a genre
 * drop-down or a number box. The text edit carries the text even when it is hidden, and its
 * changes refresh the preview of what will be written. OK copies the chosen genre or number into
 * that edit, fits the text, and only then stores it through the caller's reference; a text that
 * cannot be fitted leaves that string alone.
 */
#include "U_modif.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>

#include "FitCell.h"
#include "FitGuard.h"
#include "LengthLimit.h"
#include "U_id3.h"
#include "commands/RowCells.h"
#include "mpegmodel/Genres.h"
#include "ui_U_modif.h"

TF_modif* F_modif = nullptr;

namespace {

// SetUpField tests `number` before `genres`, and applies `maxLength` only to the plain text edit.
struct FieldLayout {
  const char* label;
  bool genres;  // the drop-down instead of the edit
  bool readOnly;
  int maxLength;
  bool number = false;  // a number input 0-255 instead of the edit
};

// By field number, that is the grid column of the cell being changed.
constexpr FieldLayout kFields[] = {
    {"Adresse MP3", false, true, 30},  {"Titre", false, false, 30},
    {"Artiste", false, false, 30},     {"Album", false, false, 30},
    {"Année", false, false, 4},        {"Genre", true, false, 30},
    {"Commentaire", false, false, 30}, {"Piste", false, false, 3, true},
};

}  // namespace

// limit_ must exist before SetUpField, which sets its maximum; the focus comes last, once the
// input in use is known.
TF_modif::TF_modif(QWidget* owner, std::uint8_t field, QString& valeur)
    : QDialog(owner), ui(std::make_unique<Ui::F_modif>()), ValeurModif(valeur), field_(field) {
  ui->setupUi(this);
  QFont form = font();
  form.setPixelSize(11);
  setFont(form);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  setFixedSize(320, 154);
  if (const QScreen* shown = owner ? owner->screen() : screen()) {
    // Needs the fixed size set just before: half of 320 x 154 moves the corner 160 left and 77 up
    // from the centre.
    move(shown->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  }
  ui->CBgenres->hide();
  ui->E_modif->setText(valeur);
  ui->E_modif->setCursorPosition(0);
  limit_ = new TLengthLimit(ui->E_modif, 30);
  connect(ui->B_ok, &QPushButton::clicked, this, &TF_modif::B_okClick);
  connect(ui->E_modif, &QLineEdit::textChanged, this, &TF_modif::ShowWhatWillBeWritten);
  SetUpField(field);
  // The first setText ran before textChanged was connected, so the preview needs this call.
  ShowWhatWillBeWritten();
  ui->L_titre->adjustSize();
  // isHidden() reports an explicit hide(), so it already works here, before the dialog is shown.
  if (number_ != nullptr) {
    number_->setFocus();
  } else if (ui->CBgenres->isHidden()) {
    ui->E_modif->setFocus();
  } else {
    ui->CBgenres->setFocus();
  }
}

// Defined where Ui::F_modif is complete, as unique_ptr needs the full type to delete it.
TF_modif::~TF_modif() = default;

QLabel* TF_modif::L_titre() const {
  return ui->L_titre;
}
QLineEdit* TF_modif::E_modif() const {
  return ui->E_modif;
}
QComboBox* TF_modif::CBgenres() const {
  return ui->CBgenres;
}
QLabel* TF_modif::L_ecrit() const {
  return ui->L_ecrit;
}

// A failed fitting becomes the preview's text, so no exception leaves this slot. A read-only field
// has no preview.
void TF_modif::ShowWhatWillBeWritten() {
  QString line;
  if (!ui->E_modif->isReadOnly()) {
    try {
      line = WillBeWrittenText(field_, ui->E_modif->text());
    } catch (const std::exception&) {
      line = FitFailureMessage(ui->E_modif->text());
    }
  }
  ui->L_ecrit->setText(line);
  ui->L_ecrit->setVisible(!line.isEmpty());
}
int TF_modif::MaxLength() const {
  return limit_->Maximum();
}

void TF_modif::SetUpField(std::uint8_t field) {
  if (field >= std::size(kFields)) {
    limit_->SetMaximum(1);
    ui->L_titre->setText(QStringLiteral("erreur"));
    return;
  }
  const FieldLayout& layout = kFields[field];
  if (layout.number) {
    // An empty cell is track 0.
    number_ = new QSpinBox(this);
    number_->setObjectName(QStringLiteral("SE_piste"));
    // The range comes before the value: a QSpinBox starts with 0-99 and would cut track 120 to 99.
    number_->setRange(0, 255);
    number_->setValue(cmds::TrackValue(ui->E_modif->text().toStdString()).value_or(0));
    number_->setGeometry(ui->E_modif->geometry());
    ui->E_modif->hide();
    number_->setFocus();
  } else if (layout.genres) {
    ui->E_modif->hide();
    ui->CBgenres->show();
    // Added in code order to the list; the row's genre is then found by its text, not its code.
    for (int code = 0; code < mpeg::kGenreCount; ++code) {
      ui->CBgenres->addItem(GenreName(static_cast<std::uint8_t>(code)));
    }
    // Opens on the row's genre; a cell that names none (" ", empty) shows no choice.
    ui->CBgenres->setCurrentIndex(ui->CBgenres->findText(ui->E_modif->text(), Qt::MatchExactly));
  } else {
    ui->E_modif->setReadOnly(layout.readOnly);
    limit_->SetMaximum(layout.maxLength);
  }
  ui->L_titre->setText(QString::fromUtf8(layout.label));
}

void TF_modif::B_okClick() {
  // Without a choice the cell keeps what it had (a code without a name stays so).
  if (ui->L_titre->text() == QStringLiteral("Genre") && ui->CBgenres->currentIndex() >= 0) {
    ui->E_modif->setText(ui->CBgenres->currentText());
  }
  if (number_ != nullptr) {
    ui->E_modif->setText(QString::fromStdString(cmds::TrackText(number_->value())));
  }
  // The grid shows exactly what the tag will hold; a text that cannot be fitted is not taken.
  const std::optional<QString> fitted = FitCellOrTell(this, field_, ui->E_modif->text());
  if (!fitted) {
    reject();
    return;
  }
  ValeurModif = *fitted;
  accept();
}
