#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "journal/Installation.h"

namespace cli {

struct CopyOptions {
  std::string to;
  std::optional<std::string> folders;  // a template per folder level, "/" between levels
  std::optional<std::string> pattern;  // a name template
  bool portable = false;
  bool syncFromV2 = false;
  bool number = false;
  bool dryRun = false;
  std::vector<std::string> files;
};
CLI::App* AddCopyCommand(CLI::App& app, CopyOptions& options);
// Copies the files, in their order, to a stick; the journal lists each temporary copy.
int Copy(const CopyOptions& options, journal::Installation& journal);

struct OrderOptions {
  std::optional<std::string> by;  // a template whose values give the play order
  std::vector<std::string> folders;
};
CLI::App* AddOrderCommand(CLI::App& app, OrderOptions& options);
int Order(const OrderOptions& options, journal::Installation& journal);

// Removes the temporary copies and finishes the folder moves that commands cut short left on
// sticks; one line per file or folder on stderr.
void RecoverStickWork(journal::Installation& journal);

}  // namespace cli
