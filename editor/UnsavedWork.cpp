// Never losing work: the count of changed rows, the question before they are dropped, and the
// offer of ID3v2 values before rows are written.

#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <utility>
#include <vector>

#include "CellGrid.h"
#include "FitGuard.h"
#include "Id3v2Note.h"
#include "ListTagGrid.h"
#include "ModalSeam.h"
#include "WindowText.h"
#include "WindowWork.h"
#include "commands/Commands.h"

namespace {

// Compares the cells from the title on with what the file held; the path is left out. Rows passed
// over at load, and rows without a file, never count as changed.
bool RowChanged(const TGridModel& model, int row) {
  if (model.PassedOver(row) != 0 || model.FileText(row, cmds::kPathColumn).isEmpty()) return false;
  for (int column = cmds::kTitleColumn; column < cmds::kColumnCount; ++column) {
    if (model.Text(row, column) != model.FileText(row, column)) return true;
  }
  return false;
}

// For 3 files with 2 changed: "3 fichiers, dont 2 modifiés non écrits". Without files the second
// number is ignored.
QString CountsText(int files, int changed) {
  if (files == 0) return QStringLiteral("Aucun fichier");
  QString text =
      files == 1 ? QStringLiteral("1 fichier") : QStringLiteral("%1 fichiers").arg(files);
  if (changed == 1) text += QStringLiteral(", dont 1 modifié non écrit");
  if (changed > 1) text += QStringLiteral(", dont %1 modifiés non écrits").arg(changed);
  return text;
}

}  // namespace

int TF_princ::ChangedRowCount() const {
  const TGridModel& model = *SGListeMP3()->Model();
  int changed = 0;
  // Stops before the empty trailing row: with four Qt rows it looks at 0 to 2.
  for (int row = 0; row + 1 < model.rowCount(); ++row) changed += RowChanged(model, row) ? 1 : 0;
  return changed;
}

// Cancel gives false, and so does a save that leaves any row changed, so a caller never drops rows
// that failed to be written.
bool TF_princ::MayDropChanges() {
  if (ChangedRowCount() == 0) return true;
  const auto answer = modal::Message(
      this, QMessageBox::Question, WindowTitle(), QStringLiteral("Enregistrer les modifications ?"),
      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
  if (answer == QMessageBox::Discard) return true;
  if (answer != QMessageBox::Save) return false;
  // Success is judged by counting again below, not by a result of the command.
  B_ecritClick();
  // What could not be written is still in the list, and the summary has said why.
  return ChangedRowCount() == 0;
}

void TF_princ::AddListCounts() {
  countsText_ = new QLabel(this);
  countsText_->setObjectName(QStringLiteral("L_compte"));
  statusBar()->addPermanentWidget(countsText_);
  TGridModel* model = SGListeMP3()->Model();
  // Counted once the list has settled: a command changes many cells one at a time.
  const auto later = [this] {
    // The first signal sets the flag and queues one recount; those that follow return here until
    // it has run. Fifty changed cells thus cost one count.
    if (std::exchange(countsPending_, true)) return;
    QTimer::singleShot(0, this, [this] {
      countsPending_ = false;
      // Skipped during work, because AfterWork shows the counts when it ends.
      if (!busy_) ShowListCounts();
    });
  };
  connect(model, &QAbstractItemModel::dataChanged, this, later);
  connect(model, &QAbstractItemModel::rowsInserted, this, later);
  connect(model, &QAbstractItemModel::rowsRemoved, this, later);
  connect(model, &QAbstractItemModel::modelReset, this, later);
  connect(model, &QAbstractItemModel::layoutChanged, this, later);
  ShowListCounts();
}

void TF_princ::ShowListCounts() {
  // RowCount includes the title row and the trailing row: three files give 5, less 2.
  countsText_->setText(CountsText(RowCount(SGListeMP3()) - 2, ChangedRowCount()));
}

// Collects the differing values first, asks once for all files, then applies them. True lets the
// caller go on writing, with or without the import.
bool TF_princ::OfferId3v2Import(const TRowSubset& rows) {
  TGridModel* model = SGListeMP3()->Model();
  struct Offer {
    int row;  // of the list
    TId3v2Note::Cells cells;
  };
  std::vector<Offer> offers;
  QStringList names;
  for (int row = 1; row <= rows.FileRowCount(); ++row) {
    // Three countings meet here: `row` in the subset, listRow in the list with its title row, and
    // listRow - 1 for the model.
    const int listRow = rows.Original(row);
    const TId3v2Note* note = model->Id3v2Of(listRow - 1);
    if (note == nullptr || model->PassedOver(listRow - 1) != 0) continue;
    Offer offer{listRow, {}};
    try {
      for (const auto& [column, text] :
           note->Imported(Cell(SGListeMP3(), cmds::kTrackColumn, listRow))) {
        const QString now = Cell(SGListeMP3(), column, listRow);
        // A cell the user changed is theirs.
        if (text != now && now == model->FileText(listRow - 1, column)) {
          offer.cells.emplace_back(column, text);
        }
      }
    } catch (const std::exception&) {
      // Drops the whole row, with any cells already gathered for it, since `offer` is local to
      // this pass.
      continue;  // texts that cannot be fitted are not offered
    }
    if (offer.cells.empty()) continue;
    names << Cell(SGListeMP3(), cmds::kPathColumn, listRow);
    offers.push_back(std::move(offer));
  }
  if (offers.empty()) return true;
  const QString count = offers.size() == 1 ? QStringLiteral("1 fichier a")
                                           : QStringLiteral("%1 fichiers ont").arg(offers.size());
  const auto answer = modal::Message(
      this, QMessageBox::Question, WindowTitle(),
      count + QStringLiteral(" un tag ID3v2 (\u2260) qui donne d'autres valeurs que la liste, "
                             "qui ne l'a pas import\u00e9.\n\n"
                             "Importer les tags ID3v2 de ces fichiers avant ? Les cellules que "
                             "vous avez chang\u00e9es restent telles quelles."),
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, names.join(u'\n'));
  // "No" still writes the rows as they stand; only Cancel stops the caller.
  if (answer == QMessageBox::No) return true;
  if (answer != QMessageBox::Yes) return false;
  int cut = 0;
  // One undo entry for all files. The row numbers gathered above still hold, as only cell texts
  // change here.
  Undoable(QStringLiteral("Importer les tags ID3v2"), [&] {
    for (const Offer& offer : offers) {
      for (const auto& [column, text] : offer.cells) SetCell(SGListeMP3(), column, offer.row, text);
      // After all cells of the row are set, because a new track and a new comment can arrive
      // together and the track decides how long the comment may be.
      cut += FitComments(offer.row, offer.row);
    }
  });
  // Told after Undoable has returned, so no box is open while the grids are recording.
  TellCutComments(cut);
  return true;
}
