#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace cli {

// The options of every command that takes files, besides the files themselves.
struct CommonOptions {
  bool recursive = false;
  bool quiet = false;
  bool preserveTimes = false;  // commands that write only
};

// Adds FILE..., -r/--recursive and -q/--quiet to `command`.
void AddFileArguments(CLI::App& command, std::vector<std::string>& files, CommonOptions& common);
// Adds only -r/--recursive and -q/--quiet, to a command that declares its FILE itself.
void AddCommonFlags(CLI::App& command, CommonOptions& common);
// Adds --preserve-times, to a command that writes tags.
void AddPreserveTimes(CLI::App& command, CommonOptions& common);

// Every folder of `files` replaced, in its place, by the MPEG files under it as the window
// loads a folder; other paths stay as given.
void ExpandFolders(std::vector<std::string>& files);

}  // namespace cli
