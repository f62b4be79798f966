#pragma once

#include <CLI/CLI.hpp>

#include "cli/Commands.h"

namespace cli {

// Subcommands that declare their own options; each fills `options` while parsing, and the
// caller runs the command when the returned subcommand was parsed.
CLI::App* AddExportCommand(CLI::App& app, ExportOptions& options);
CLI::App* AddMacrosCommand(CLI::App& app);

// check: walks each file's whole stream and says what is wrong with it.
struct CheckOptions {
  bool json = false;
  bool verbose = false;
  std::vector<std::string> files;
};
CLI::App* AddCheckCommand(CLI::App& app, CheckOptions& options);
int Check(const CheckOptions& options);

// repair: removes what check finds that is not audio, through the journal.
struct RepairOptions {
  bool dryRun = false;
  std::vector<std::string> files;
};
CLI::App* AddRepairCommand(CLI::App& app, RepairOptions& options);
int Repair(const RepairOptions& options);

}  // namespace cli
