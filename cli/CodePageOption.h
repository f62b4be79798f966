#pragma once

#include <CLI/CLI.hpp>

namespace cli {

// Gives every subcommand of `app` the option --codepage NAME: the code page of the device that
// shows the tags, in which ID3v1 bytes are read, written and fitted (Latin-1 unless named).
void AddCodePageOption(CLI::App& app);

}  // namespace cli
