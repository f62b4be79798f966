// Changing cells: the field dialog of a cell, the "Changer" buttons, and the comment a track
// leaves room for.

#include "CellGrid.h"
#include "FitGuard.h"
#include "ListColumns.h"
#include "ModalSeam.h"
#include "U_modif.h"
#include "WindowText.h"
#include "WindowWork.h"
#include "commands/Commands.h"

void TF_princ::SGMP3SelectCell(TCellGrid* grid, int column, int row) {
  if (busy_ || row < 1 || column >= cmds::kColumnCount) return;
  // The list's trailing row holds no file: a value typed there would go nowhere.
  if (grid == SGListeMP3() && row >= RowCount(grid) - 1) return;
  Work work(*this);
  QString valeur = Cell(grid, column, row);
  // The row is found again by its id: nothing may move it while the dialog is up, but the
  // dialog's answer must never land on another row.
  TGridModel* model = grid->Model();
  const TGridModel::RowId id = model->IdOfRow(row - 1);
  TF_modif dialog(this, static_cast<std::uint8_t>(column), valeur);
  F_modif = &dialog;
  const int result = modal::Exec(dialog);
  F_modif = nullptr;
  const int now = model->RowOfId(id);
  if (result == QDialog::Accepted && now >= 0) {
    int cut = 0;
    Undoable(QString::fromUtf8(kColumns[column].title), [&] {
      SetCell(grid, column, now + 1, valeur);
      if (grid == SGListeMP3()) cut = FitComments(now + 1, now + 1);
    });
    TellCutComments(cut);
  }
}

int TF_princ::FitComments(int first, int last) {
  int cut = 0;
  for (int row = first; row <= last; ++row) {
    const std::string comment = Cell(SGListeMP3(), cmds::kCommentColumn, row).toStdString();
    const auto track = cmds::TrackValue(Cell(SGListeMP3(), cmds::kTrackColumn, row).toStdString());
    const std::string fitted = cmds::CommentForTrack(comment, track.value_or(0));
    if (fitted == comment) continue;
    SetCell(SGListeMP3(), cmds::kCommentColumn, row, QString::fromStdString(fitted));
    ++cut;
  }
  return cut;
}

void TF_princ::TellCutComments(int cut) {
  if (cut == 0) return;
  modal::Message(this, QMessageBox::Information, WindowTitle(),
                 QStringLiteral("Avec un numéro de piste, le commentaire garde %1 caractères : "
                                "%2 commentaire(s) coupé(s).")
                     .arg(cmds::kCommentWithTrack)
                     .arg(cut),
                 QMessageBox::Ok);
}

void TF_princ::B_PisteClick() {
  CopyColumn(cmds::kTrackColumn);
}

void TF_princ::CopyColumn(int column) {
  if (busy_) return;
  const std::optional<QString> fitted = FitCellOrTell(this, column, Cell(SGnouveau(), column, 1));
  if (!fitted) return;
  const QString value = *fitted;  // the genre goes as it is
  int cut = 0;
  Undoable(QStringLiteral("Changer"), [&] {
    const int last = RowCount(SGListeMP3()) - 2;
    for (int row = 1; row <= last; ++row) {
      SetCell(SGListeMP3(), column, row, value);
    }
    cut = FitComments(1, last);
  });
  TellCutComments(cut);
}

void TF_princ::B_TitreClick() {
  CopyColumn(cmds::kTitleColumn);
}
void TF_princ::B_ArtisteClick() {
  CopyColumn(cmds::kArtistColumn);
}
void TF_princ::B_AlbumClick() {
  CopyColumn(cmds::kAlbumColumn);
}
void TF_princ::B_AnneeClick() {
  CopyColumn(cmds::kYearColumn);
}
void TF_princ::B_GenreClick() {
  CopyColumn(cmds::kGenreColumn);
}
void TF_princ::B_CommentaireClick() {
  CopyColumn(cmds::kCommentColumn);
}
