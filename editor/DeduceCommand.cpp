// "Deduire les Tags".

#include "DeduceQuestion.h"
#include "FailureSummary.h"
#include "ListTagGrid.h"
#include "WindowText.h"
#include "WindowWork.h"
#include "commands/Commands.h"

namespace {

// Qt breaks lines at line feeds where the original texts have carriage returns.
const char* const kDeduceQuestion =
    "Voulez vous uniquement déduire les tags des MP3s qui n'en ont pas ?\n\n"
    "Cliquez sur \"Oui\" pour chercher les tags des MP3s qui n'en ont pas, et sur \"Non\" "
    "pour les chercher pour tous.";

}  // namespace

void TF_princ::B_deduireClick() {
  if (!CanStart()) return;
  Work work(*this);
  const DeduceAnswer answer = AskDeduce(this, WindowTitle(), QString::fromUtf8(kDeduceQuestion));
  // Cancel, like any answer other than Oui or Non, leaves before Undoable is entered, so no cell
  // is touched.
  if (answer.button != QMessageBox::Yes && answer.button != QMessageBox::No) return;
  std::string error;
  const auto pattern = cmds::DeducePattern::Parse(answer.pattern.toStdString(), error);
  if (!pattern) return;  // the question accepts no other
  // Filled by the callback while the tags are deduced and shown after the undoable step, even when
  // an exception cut the work short.
  QStringList mismatches;
  Undoable(QStringLiteral("Deduire les Tags"), [&] {
    try {
      TListTagGrid list(*this);
      TFittingGrid grid(list);  // deduced text is fitted like typed text
      // The flag is true for Non, the answer that searches all files. Oui passes false, for the
      // files without tags.
      cmds::DeduceTags(
          grid, answer.button == QMessageBox::No, *pattern,
          [&mismatches](int, const std::string& path) { mismatches << ShownName(path); },
          MakeProgress());
    } catch (const std::exception& failure) {
      ReportError(failure);
    }
  });
  if (!mismatches.isEmpty()) {
    // Under the default pattern a name that does not match still gives a title, the whole name;
    // under another one nothing is deduced. Hence the two headings.
    ShowSummary(pattern->IsDefault()
                    ? DefaultPatternMismatchesHeading(mismatches.size(), answer.pattern)
                    : DeduceMismatchesHeading(mismatches.size(), answer.pattern),
                mismatches);
  }
}
