/*
 * Words and prints the notes on fitted texts, flushing standard output first so that both streams
 * keep their order on a terminal.
 */
#include "cli/FitReport.h"

#include <iostream>

#include "cli/Reporter.h"
#include "cli/TagText.h"

namespace cli {

std::string StoredAs(const textfit::Fitted& fitted) {
  return "\"" + ToTerminal(fitted.latin1) + "\"";
}

void FitReport::Report(const std::string& field, const textfit::Fitted& fitted) {
  if (!fitted.Altered() || Quiet()) return;
  const std::string line = field + " stored as " + StoredAs(fitted);
  // The whole line is the key: one field with two different results gets two lines.
  if (!reported_.insert(line).second) return;
  std::cout.flush();
  std::cerr << kProgramName << ": " << line << '\n';
}

}  // namespace cli
