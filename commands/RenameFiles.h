#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/TagGrid.h"
#include "mpegmodel/MPEGAudio.h"
#include "mpegmodel/macros/MacroTemplate.h"

namespace cmds {

// ".mp3" for Layer III of every version, ".mp2" for the other layers of MPEG 2 and 2.5, ".mpa"
// for anything else; decided on the record's version and layer names.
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
  kRefused,     // the name would leave the folder (StaysInFolder), or a pattern gave no name
  kUnreadable,  // WriteRefusal refuses the file (missing, unreadable, no MPEG audio) or it was
                // passed over at load: it keeps its name, which stays free
};

// How the new base names are made.
struct NameRule {
  std::string pattern;    // a name pattern; empty: "<artist> - <title>" from the cells, whole
  bool portable = false;  // PortableBaseName
};

// The new names of rows under one rule; the pattern is prepared once.
class NameMaker {
 public:
  explicit NameMaker(const NameRule& rule);

  // False when the pattern has an item that is not closed; every name is then refused.
  bool Valid() const { return valid_; }

  struct Name {
    std::string path;
    bool lossy = false;    // the name lost characters against the cells it names
    bool refused = false;  // see RenameOutcome::kRefused
  };
  // `analysed` has just analysed the row's file. A pattern is expanded with the cells laid over
  // the record as writing them leaves the tag.
  Name For(const TagGrid& grid, int row, const mpeg::TMPEGAudio& analysed) const;

 private:
  NameRule rule_;
  bool valid_ = true;
  std::optional<mpeg::TMacroTemplate> template_;  // read once for every row
  std::vector<int> namedColumns_;                 // the cells the pattern's items show
};

struct PlannedRename {
  int row = 0;
  std::string oldPath;
  std::string newPath;
  RenameOutcome outcome = RenameOutcome::kRename;
  bool lossy = false;
  int error = 0;  // for kUnreadable: the reason code (ReadCheck.h)
};

// Each row's file analysed by a record of its own that asks nothing when a file cannot be read.
std::vector<mpeg::TMPEGAudio> AnalyseRows(const TagGrid& grid, const Progress& progress = {});

// What RenameFiles would do with the rows as they stand, from their analysed records, to show
// before asking; cheap enough to follow a pattern as it is typed.
std::vector<PlannedRename> PlanFromRecords(const TagGrid& grid,
                                           const std::vector<mpeg::TMPEGAudio>& records,
                                           const NameRule& rule = {});

// AnalyseRows, then PlanFromRecords.
std::vector<PlannedRename> PlanRenames(const TagGrid& grid, const NameRule& rule = {},
                                       const Progress& progress = {});

// Called for a file that keeps its name: old path, new path (empty for a row passed over at
// load), reason code (ReadCheck.h; 0 when the name was refused before trying).
using RenameFailure =
    std::function<void(const std::string& oldPath, const std::string& newPath, int error)>;

// "Mettre à jour les noms de fichier": renames the file of every row, in row order, inside its
// own folder, never replacing an existing file, and refreshes each renamed row. A file that
// WriteRefusal refuses, or of a row passed over, is not renamed (its reason goes to `onFailure`),
// as the plan says; nothing is asked through the record's OnOpenError. The caller writes
// the tags first (WriteTags) after the user confirmed.
void RenameFiles(TagGrid& grid, mpeg::TMPEGAudio& audio, const RenameFailure& onFailure,
                 const NameRule& rule = {}, const Progress& progress = {});

}  // namespace cmds
