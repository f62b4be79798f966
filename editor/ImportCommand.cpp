// "Importer les tags ID3v2".

#include "CellGrid.h"
#include "FitGuard.h"
#include "Id3v2Note.h"
#include "U_princ.h"
#include "commands/Commands.h"

// Fills each row whose file has an ID3v2 tag with what "sync --from-v2" would write; nothing is
// written until "Ecriture des Tags".
void TF_princ::ImporterV2Click() {
  if (busy_) return;
  TGridModel* list = SGListeMP3()->Model();
  const int last = RowCount(SGListeMP3()) - 2;
  int cut = 0;
  std::optional<QString> unfitted;  // the first tag whose texts could not be fitted
  Undoable(QStringLiteral("Importer les tags ID3v2"), [&] {
    for (int row = 1; row <= last; ++row) {
      const TId3v2Note* note = list->Id3v2Of(row - 1);
      if (note == nullptr) continue;
      try {
        const TId3v2Note::Cells cells = note->Imported(Cell(SGListeMP3(), cmds::kTrackColumn, row));
        for (const auto& [column, text] : cells) SetCell(SGListeMP3(), column, row, text);
      } catch (const std::exception&) {
        if (!unfitted) unfitted = note->FirstText();
      }
    }
    cut = FitComments(1, last);
  });
  if (unfitted) TellFitFailure(this, *unfitted);
  TellCutComments(cut);
}
