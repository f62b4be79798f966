// "Numéroter les pistes".

#include <QFile>

#include "CellGrid.h"
#include "ModalSeam.h"
#include "U_princ.h"
#include "WindowText.h"
#include "commands/Commands.h"

namespace {

const char* const kNumberQuestion =
    "Numéroter les pistes dans l'ordre de la liste ?\n\n"
    "Cliquez sur \"Oui\" pour numéroter toute la liste de 1 à n, et sur \"Non\" pour "
    "recommencer à 1 dans chaque dossier.";

}  // namespace

void TF_princ::Numeroter1Click() {
  if (busy_) return;
  const auto answer =
      modal::Message(this, QMessageBox::Question, WindowTitle(), QString::fromUtf8(kNumberQuestion),
                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  // Cancel, or closing the box, ends here with the list untouched.
  if (answer != QMessageBox::Yes && answer != QMessageBox::No) return;
  const int last = RowCount(SGListeMP3()) - 2;
  std::vector<std::string> paths;
  for (int row = 1; row <= last; ++row) {
    paths.push_back(QFile::encodeName(Cell(SGListeMP3(), cmds::kPathColumn, row)).toStdString());
  }
  // "Non" passes true, which starts again at 1 in each folder. The numbers follow the rows: row 1
  // has index 0.
  const std::vector<int> tracks = cmds::TrackNumbers(paths, 1, answer == QMessageBox::No);
  int cut = 0;
  int firstKept = 0;  // the first row a track could not number
  // Tracks and shortened comments change inside one undo step, so they are taken back together.
  Undoable(QStringLiteral("Numéroter les pistes"), [&] {
    // A track holds at most 255: the rows past it keep their cells.
    for (int row = 1; row <= last; ++row) {
      const int track = tracks[static_cast<std::size_t>(row - 1)];
      if (track <= 255) {
        SetCell(SGListeMP3(), cmds::kTrackColumn, row,
                QString::fromStdString(cmds::TrackText(track)));
      } else if (firstKept == 0) {
        // Only the first such row is kept for the message, but the loop goes on. Numbering 300
        // files from 1 to 300 fills rows 1 to 255 and keeps 256 here; with numbering by folder, a
        // later folder's rows still get their numbers.
        firstKept = row;
      }
    }
    // Runs after the tracks are set, because a comment's room depends on its row's track.
    cut = FitComments(1, last);
  });
  if (firstKept != 0) {
    modal::Message(this, QMessageBox::Information, WindowTitle(),
                   QStringLiteral("Une piste va jusqu'à 255 : la numérotation s'est arrêtée avant "
                                  "la ligne %1 (%2) ; les lignes au-delà de 255 gardent leur "
                                  "piste.")
                       .arg(firstKept)
                       .arg(Cell(SGListeMP3(), cmds::kPathColumn, firstKept)),
                   QMessageBox::Ok);
  }
  TellCutComments(cut);
}
