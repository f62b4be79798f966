#include "commands/RenameFiles.h"

#include <cerrno>
#include <set>

#include "commands/DeduceTags.h"
#include "commands/ReadCheck.h"
#include "mpegmodel/Platform.h"
#include "mpegmodel/RenameNoReplace.h"

namespace cmds {

namespace {

std::string NewNameOfRow(const TagGrid& grid, int row, const mpeg::TMPEGAudio& audio) {
  return NewFileName(grid.Cell(row, kPathColumn), grid.Cell(row, kArtistColumn),
                     grid.Cell(row, kTitleColumn),
                     ExtensionFor(audio.VersionText(), audio.LayerText()));
}

// On a case-insensitive file system "Abc.mp3" is found as "abc.mp3" itself: no collision.
bool OccupiedOnDisk(const PlannedRename& entry) {
  if (!mpeg::platform::Files().Exists(entry.newPath)) return false;
  static const mpeg::platform::RenameCalls calls = mpeg::platform::PosixRenameCalls();
  return !mpeg::platform::IsCaseOnlyRename(calls, entry.oldPath, entry.newPath);
}

}  // namespace

std::string ExtensionFor(const std::string& versionText, const std::string& layerText) {
  if (versionText == "1.0") return layerText == "III" ? ".mp3" : ".mpa";
  if (!versionText.empty() && versionText[0] == '2') return ".mp2";
  return ".mpa";
}

std::string NewFileName(const std::string& oldPath, const std::string& artist,
                        const std::string& title, const std::string& extension) {
  return mpeg::platform::PathPart(oldPath) + artist + kNameSeparator + title + extension;
}

bool StaysInFolder(const std::string& oldPath, const std::string& newPath) {
  const std::string folder = mpeg::platform::PathPart(oldPath);
  if (newPath.compare(0, folder.size(), folder) != 0) return false;
  const std::string name = newPath.substr(folder.size());
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find('\0') != std::string::npos) return false;
  return mpeg::platform::NamePart(name) == name;
}

std::vector<PlannedRename> PlanRenames(const TagGrid& grid, const Progress& progress) {
  mpeg::TMPEGAudio probe;
  probe.OnOpenError = nullptr;

  std::vector<PlannedRename> plan;
  std::set<std::string> taken;    // names earlier rows take
  std::set<std::string> vacated;  // names earlier rows give up
  const int total = grid.FileRowCount();
  for (int row = 1; row <= total; ++row) {
    if (progress.Stopped()) break;
    progress.Step(row, total);
    PlannedRename entry;
    entry.row = row;
    entry.oldPath = grid.Cell(row, kPathColumn);
    probe.AssignFileName(entry.oldPath);
    entry.newPath = NewNameOfRow(grid, row, probe);

    if (!StaysInFolder(entry.oldPath, entry.newPath)) {
      entry.outcome = RenameOutcome::kRefused;
    } else if ((entry.error = ReadError(entry.oldPath)) != 0) {
      entry.outcome = RenameOutcome::kUnreadable;
    } else if (entry.newPath == entry.oldPath) {
      entry.outcome = RenameOutcome::kUnchanged;
    } else if (taken.count(entry.newPath) != 0 ||
               (vacated.count(entry.newPath) == 0 && OccupiedOnDisk(entry))) {
      entry.outcome = RenameOutcome::kTaken;
    } else {
      entry.outcome = RenameOutcome::kRename;
      taken.insert(entry.newPath);
      vacated.erase(entry.newPath);
      vacated.insert(entry.oldPath);
      taken.erase(entry.oldPath);
    }
    plan.push_back(std::move(entry));
  }
  return plan;
}

void RenameFiles(TagGrid& grid, mpeg::TMPEGAudio& audio, const RenameFailure& onFailure,
                 const Progress& progress) {
  const int total = grid.FileRowCount();
  for (int row = 1; row <= total; ++row) {
    if (progress.Stopped()) return;
    progress.Step(row, total);
    const std::string oldPath = grid.Cell(row, kPathColumn);
    audio.AssignFileName(oldPath);
    const std::string newPath = NewNameOfRow(grid, row, audio);

    if (!StaysInFolder(oldPath, newPath)) {
      if (onFailure) onFailure(oldPath, newPath, 0);
      continue;
    }
    int error = ReadError(oldPath);
    if (error != 0) {
      // Planned as failing: renaming it anyway would take a name the plan left to others.
    } else if (newPath == oldPath) {
      // Renaming a file to its own name is no change; it counts as done while the file is there.
      if (!mpeg::platform::Files().Exists(oldPath)) error = ENOENT;
    } else {
      error = mpeg::platform::Files().RenameNoReplace(oldPath, newPath);
    }
    if (error == 0) {
      grid.RefreshRow(row, newPath);
    } else if (onFailure) {
      onFailure(oldPath, newPath, error);
    }
  }
}

}  // namespace cmds
