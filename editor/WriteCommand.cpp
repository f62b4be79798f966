// "Ecriture des Tags".

#include "CellGrid.h"
#include "FailureSummary.h"
#include "FitGuard.h"
#include "ListTagGrid.h"
#include "Reasons.h"
#include "WindowText.h"
#include "WindowWork.h"
#include "commands/Commands.h"

QString TF_princ::FirstUnfittedCell(int row) const {
  // The failure callback gives a row but no column, so the cell to quote is searched for: the
  // first from the title on with a character outside ASCII. The result is empty when there is
  // none.
  for (int column = cmds::kTitleColumn; column < cmds::kColumnCount; ++column) {
    const QString text = Cell(SGListeMP3(), column, row);
    for (const QChar ch : text) {
      if (ch.unicode() >= 0x80) return text;
    }
  }
  return {};
}

bool TF_princ::WriteAllTags(const TRowSubset& rows, TFailureList& failures) {
  TGridModel* model = SGListeMP3()->Model();
  try {
    cmds::WriteTags(
        rows, *SharedAudio, MakeProgress(&rows),
        [&](int row, const std::string& path, int reason) {
          // Three numberings meet here: if the subset's row 1 is the list's row 5, the model's row
          // is 4.
          const int listRow = rows.Original(row);
          model->SetMarked(listRow - 1, true);
          const QString why = reason == cmds::kErrorTextNotFitted
                                  ? FitFailureMessage(FirstUnfittedCell(listRow))
                                  : FrenchRowReason(reason, model->PassedOver(listRow - 1));
          failures.Add(path, reason, ShownName(path) + QStringLiteral(" : ") + why);
        },
        [&](int row) {
          model->SetMarked(rows.Original(row) - 1, false);
          model->SetSaved(rows.Original(row) - 1);
        });
    // True means the walk ended without an exception; rows that could not be written are told
    // through failures alone.
    return true;
  } catch (const std::exception& error) {
    // Under RunCommand this only stores the message, which is shown once the command has closed.
    ReportError(error);
    return false;
  }
}

void TF_princ::B_ecritClick() {
  if (!CanStart()) return;
  Work work(*this);
  TFailureList failures;
  TListTagGrid list(*this);
  const TRowSubset rows(list);
  // Asked before RunCommand, so a refusal leaves no command opened; Work still ends normally.
  if (!OfferId3v2Import(rows)) return;
  RunCommand("Ecriture des Tags", failures, [&] { WriteAllTags(rows, failures); });
  if (!failures.IsEmpty()) {
    ShowSummary(WriteFailuresHeading(failures.FileCount()), failures.Lines());
  }
}
