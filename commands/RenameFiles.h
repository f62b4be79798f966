#pragma once

#include <functional>
#include <string>
#include <vector>

#include "commands/TagGrid.h"
#include "mpegmodel/MPEGAudio.h"

namespace cmds {

// ".mp3" for MPEG 1 Layer III, ".mp2" for MPEG 2 and 2.5, ".mpa" for anything else; decided on
// the record's version and layer names.
std::string ExtensionFor(const std::string& versionText, const std::string& layerText);

// The folder part of `oldPath`, then "<artist> - <title><extension>". Artist and title are taken
// whole, as the row holds them.
std::string NewFileName(const std::string& oldPath, const std::string& artist,
                        const std::string& title, const std::string& extension);

// A new name that would leave the folder of `oldPath` (a directory separator in artist or
// title, a name "." or ".."), or that holds a zero byte, is refused before any rename is tried.
bool StaysInFolder(const std::string& oldPath, const std::string& newPath);

enum class RenameOutcome {
  kRename,      // the file takes its new name
  kUnchanged,   // the file already bears its new name
  kTaken,       // a file of that name exists on disk or an earlier row takes it first
  kRefused,     // the name would leave the folder (StaysInFolder)
  kUnreadable,  // the file is missing or cannot be read: it keeps its name, which stays free
};

struct PlannedRename {
  int row = 0;
  std::string oldPath;
  std::string newPath;
  RenameOutcome outcome = RenameOutcome::kRename;
  int error = 0;  // for kUnreadable: the system's error number
};

// What RenameFiles would do with the rows as they stand, to show before asking. Analyses each
// file with a record of its own that asks nothing when a file cannot be read.
std::vector<PlannedRename> PlanRenames(const TagGrid& grid, const Progress& progress = {});

// Called for a file that keeps its name: old path, new path, system error number (0 when the
// name was refused before trying).
using RenameFailure =
    std::function<void(const std::string& oldPath, const std::string& newPath, int error)>;

// "Mettre à jour les noms de fichier": renames the file of every row, in row order, inside its
// own folder, never replacing an existing file, and refreshes each renamed row. A file that is
// missing or cannot be read is not renamed (its error number goes to `onFailure`), as the plan
// says. The caller writes
// the tags first (WriteTags) after the user confirmed.
void RenameFiles(TagGrid& grid, mpeg::TMPEGAudio& audio, const RenameFailure& onFailure,
                 const Progress& progress = {});

}  // namespace cmds
