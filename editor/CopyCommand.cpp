// "Copier vers une clé…".

#include "CopyToStickAction.h"
#include "FailureSummary.h"
#include "WindowWork.h"

void TF_princ::CopierVersCle1Click() {
  if (!CanStart()) return;
  Work work(*this);
  // Declared outside the lambda, so lines gathered before an exception still reach the summary.
  // Its count is of distinct files, not of lines.
  TFailureList failures;
  RunCommand("Copier vers une clé", failures, [&] {
    try {
      CopyListToStick(*this, MakeProgress(), failures);
    } catch (const std::exception& error) {
      ReportError(error);
    }
  });
  if (!failures.IsEmpty()) ShowSummary(CopyFailuresHeading(failures.FileCount()), failures.Lines());
}
