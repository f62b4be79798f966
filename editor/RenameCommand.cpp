// "Mettre à jour les noms de fichier".

#include "CellGrid.h"
#include "FailureSummary.h"
#include "ListTagGrid.h"
#include "Reasons.h"
#include "RenameQuestion.h"
#include "WindowText.h"
#include "WindowWork.h"
#include "commands/Commands.h"
#include "mpegmodel/MPEGAudio.h"

namespace {

const char* const kRenameQuestion =
    "Etes-vous sûr de vouloir changer les noms des fichiers MP3 par\n"
    " \"<artiste> - <Titre>.<extention>\" ";

QString RenameFailureMessage(const std::string& oldPath, const std::string& newPath) {
  return QStringLiteral("Le fichier ") + ShownName(oldPath) +
         QStringLiteral(" n'a pas pu être renomé en ") + ShownName(newPath);
}

}  // namespace

// Analyses the rows, asks, then writes the tags and renames inside one RunCommand. Each early
// return before RunCommand ends the click without starting that command.
void TF_princ::B_NomFichierClick() {
  if (!CanStart()) return;
  Work work(*this);
  TListTagGrid grid(*this);
  if (!OfferId3v2Import(TRowSubset(grid))) return;
  std::vector<mpeg::TMPEGAudio> records;
  try {
    // Read before the question, because the dialog builds its list of new names from these
    // records.
    records = cmds::AnalyseRows(grid, MakeProgress());
  } catch (const std::exception& error) {
    ReportError(error);
    return;
  }
  if (stopRequested_) return;
  const RenameAnswer answer =
      AskRename(this, WindowTitle(), QString::fromUtf8(kRenameQuestion), grid, records);
  if (!answer.confirmed) return;
  // Files without a tag that the user leaves out are neither written nor renamed.
  std::vector<int> chosen;
  // Rows count from 1 and records from 0: row 1 is records[0]. Both must cover the same files in
  // the same order.
  for (int row = 1; row <= static_cast<int>(records.size()); ++row) {
    if (!answer.untaggedLeftOut || records[static_cast<std::size_t>(row - 1)].HasTag()) {
      chosen.push_back(row);
    }
  }
  TRowSubset rows(grid, std::move(chosen));
  // The tags and the names: one command, undone as one.
  TFailureList failures;
  // Says that the renaming stage was reached, not that a file got a new name.
  bool renamed = false;
  int writeFailures = 0;
  RunCommand("Mettre à jour les noms de fichier", failures, [&] {
    if (!WriteAllTags(rows, failures) || stopRequested_) return;
    renamed = true;
    // Taken before renaming adds to the same list, so that the heading can tell whether writing
    // had already failed somewhere.
    writeFailures = failures.FileCount();
    try {
      cmds::RenameFiles(
          rows, *SharedAudio,
          [&](const std::string& oldPath, const std::string& newPath, int reason) {
            // Counts from 1 in the whole list, not within the chosen rows; the model's rows count
            // from 0, hence the - 1 below.
            const int listRow = progressListRow_;
            SGListeMP3()->Model()->SetMarked(listRow - 1, true);
            // Lets the message say why the file was passed over at load. A reason of 0 never
            // reaches FrenchRowReason: it is worded as a name outside the folder.
            const int loadCode = SGListeMP3()->Model()->PassedOver(listRow - 1);
            // A file writing refused is refused here for the same reason: it is told once.
            failures.Add(oldPath, reason,
                         RenameFailureMessage(oldPath, newPath) + QStringLiteral(" : ") +
                             (reason == 0 ? QStringLiteral("nom hors du dossier")
                                          : FrenchRowReason(reason, loadCode)));
          },
          answer.rule, MakeProgress(&rows));
    } catch (const std::exception& error) {
      // Caught inside the command, so the failures gathered so far are still summarised below.
      ReportError(error);
    }
  });
  if (failures.IsEmpty()) return;
  // Two files that fail only in renaming get the rename heading with 2; one earlier write failure
  // is enough for the combined heading; if renaming was never reached, the heading speaks of
  // writing alone.
  ShowSummary(renamed && writeFailures == 0 ? RenameFailuresHeading(failures.FileCount())
              : renamed                     ? WriteOrRenameFailuresHeading(failures.FileCount())
                                            : WriteFailuresHeading(failures.FileCount()),
              failures.Lines());
}
