#pragma once

#include <CLI/CLI.hpp>

#include "cli/Commands.h"

namespace cli {

// Subcommands that declare their own options; each fills `options` while parsing, and the
// caller runs the command when the returned subcommand was parsed.
CLI::App* AddExportCommand(CLI::App& app, ExportOptions& options);
CLI::App* AddMacrosCommand(CLI::App& app);

}  // namespace cli
