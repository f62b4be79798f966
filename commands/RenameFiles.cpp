/*
 * Works out new file names for the rows of a grid, and either plans the renames or carries them
 * out. NameMaker builds each path from the row's cells or from a pattern expanded over the
 * analysed record. PlanFromRecords judges these paths against the disk and the rows before, while
 * RenameFiles analyses each file again with the caller's record and renames it at once. Both walk
 * the rows in the same order, which matters because one row may take a name that an earlier row
 * has given up.
 */
#include "commands/RenameFiles.h"

#include <algorithm>
#include <cerrno>
#include <set>
#include <utility>

#include "commands/DeduceTags.h"
#include "commands/NamePattern.h"
#include "commands/ReadCheck.h"
#include "commands/RowCells.h"
#include "commands/TemplatePieces.h"
#include "commands/WriteTags.h"
#include "mpegmodel/macros/MacroRegistry.h"
#include "platform/Platform.h"
#include "platform/RenameNoReplace.h"

namespace cmds {

namespace {

// The cells each text macro of the tag shows.
struct NamedCells {
  const char* macro;
  std::vector<int> columns;
};
// GuessedArtistTitle fills two cells, hence the list of columns. The names are compared with the
// registry's own spelling, so they must match it letter for letter, although the lookup itself
// uses an upper-cased name.
const NamedCells kNamedCells[] = {
    {"Title", {kTitleColumn}},
    {"GuessedTitle", {kTitleColumn}},
    {"Artist", {kArtistColumn}},
    {"GuessedArtist", {kArtistColumn}},
    {"GuessedArtistTitle", {kArtistColumn, kTitleColumn}},
    {"Album", {kAlbumColumn}},
    {"Year", {kYearColumn}},
    {"Comment", {kCommentColumn}},
};

// Literal pieces, items unknown to the registry and macros outside kNamedCells add nothing, and
// neither does a pattern with an unclosed item. A column can occur twice in the result, which does
// no harm because the columns are only compared.
std::vector<int> ColumnsNamedBy(const std::string& pattern) {
  std::vector<int> columns;
  const auto pieces = SplitTemplate(pattern);
  if (!pieces) return columns;
  const mpeg::TMacroDefinitions& registry = mpeg::MacroRegistry();
  for (const TemplatePiece& piece : *pieces) {
    if (!piece.item) continue;
    const int index = registry.Find(ItemName(piece.text));
    if (index < 0) continue;
    for (const NamedCells& named : kNamedCells) {
      if (registry.Items(index).Name == named.macro) {
        columns.insert(columns.end(), named.columns.begin(), named.columns.end());
      }
    }
  }
  return columns;
}

// The record as writing the row leaves its tag: the cells laid over it, and a tag from then on,
// so that placeholders and the no-tag marker no longer show.
mpeg::TMPEGAudio AsWritten(const TagGrid& grid, int row, const mpeg::TMPEGAudio& analysed) {
  // The work is done on a copy, so the caller's record keeps what the analysis found, its open
  // handler and its defaults.
  mpeg::TMPEGAudio record = analysed;
  record.OnOpenError = nullptr;
  record.DefaultTitle = "";
  record.DefaultArtist = "";
  ApplyRow(grid, row, record);
  if (record.Data().Album == mpeg::kNoTagText) record.SetAlbum("");
  if (record.Data().Comment == mpeg::kNoTagText) record.SetComment("");
  return record;
}

// On a case-insensitive file system "Abc.mp3" is found as "abc.mp3" itself: no collision.
bool OccupiedOnDisk(const PlannedRename& entry) {
  // Exists also finds the entry's own file when only the case of its name changes, so a hit is
  // checked once more before it counts as a collision.
  if (!mpeg::platform::Files().Exists(entry.newPath)) return false;
  static const mpeg::platform::RenameCalls calls = mpeg::platform::PosixRenameCalls();
  return !mpeg::platform::IsCaseOnlyRename(calls, entry.oldPath, entry.newPath);
}

}  // namespace

// For example "1.0" with "III" gives ".mp3" and with "II" ".mpa", while "2.5" with "II" gives
// ".mp2". The first character alone is compared for version 2, so that "2.0" and "2.5" share one
// branch.
std::string ExtensionFor(const std::string& versionText, const std::string& layerText) {
  // Layer III is ".mp3" in every version: players and the MIME database read ".mp2" as Layer II.
  if (versionText == "1.0") return layerText == "III" ? ".mp3" : ".mpa";
  if (!versionText.empty() && versionText[0] == '2') return layerText == "III" ? ".mp3" : ".mp2";
  return ".mpa";
}

std::string NewFileName(const std::string& oldPath, const std::string& artist,
                        const std::string& title, const std::string& extension) {
  return mpeg::platform::PathPart(oldPath) + artist + kNameSeparator + title + extension;
}

// Compares what follows the folder part with its own last component. From "/m/a.mp3" to
// "/m/x/y.mp3" the rest is "x/y.mp3" but its name part is "y.mp3", so the name is refused. A zero
// byte is refused because system calls end a path there and would use a shorter name.
bool StaysInFolder(const std::string& oldPath, const std::string& newPath) {
  const std::string folder = mpeg::platform::PathPart(oldPath);
  if (newPath.compare(0, folder.size(), folder) != 0) return false;
  const std::string name = newPath.substr(folder.size());
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find('\0') != std::string::npos) return false;
  return mpeg::platform::NamePart(name) == name;
}

// With an empty pattern valid_ stays true and template_ stays unset, so For must test for the
// empty pattern before it uses the template.
NameMaker::NameMaker(const NameRule& rule) : rule_(rule) {
  if (rule_.pattern.empty()) return;
  const auto prepared = NameTemplate(rule_.pattern);
  valid_ = prepared.has_value();
  if (valid_) template_.emplace(*prepared);
  namedColumns_ = ColumnsNamedBy(rule_.pattern);
}

NameMaker::Name NameMaker::For(const TagGrid& grid, int row,
                               const mpeg::TMPEGAudio& analysed) const {
  const std::string oldPath = grid.Cell(row, kPathColumn);
  const std::string extension = ExtensionFor(analysed.VersionText(), analysed.LayerText());
  Name name;
  std::string base;
  if (rule_.pattern.empty()) {
    base = grid.Cell(row, kArtistColumn) + kNameSeparator + grid.Cell(row, kTitleColumn);
  } else if (valid_) {
    const mpeg::TMPEGAudio written = AsWritten(grid, row, analysed);
    base = ExpandName(*template_, written);
    // The written record is turned back into cells and compared with the grid: a named cell that
    // comes back different has lost something on its way through the tag. Names built without a
    // pattern skip this, as they take the cells directly.
    if (!namedColumns_.empty()) {
      const RowTexts shown = RowFromRecord(oldPath, written);
      for (const int column : namedColumns_) {
        if (shown[column] != grid.Cell(row, column)) name.lossy = true;
      }
    }
  }
  // Comes after the expansion, so that it also covers characters the cells or the pattern brought
  // in. Any difference it makes marks the name as lossy.
  if (rule_.portable) {
    std::string portable = PortableBaseName(base, extension);
    if (portable != base) name.lossy = true;
    base = std::move(portable);
  }
  name.path = mpeg::platform::PathPart(oldPath) + base + extension;
  // An empty base would leave a name made of the extension alone, such as ".mp3", which
  // StaysInFolder accepts, so it is refused here. An invalid pattern leaves the base empty too,
  // and the path is still filled in for the report.
  name.refused =
      (!rule_.pattern.empty() && base.empty()) || !valid_ || !StaysInFolder(oldPath, name.path);
  return name;
}

std::vector<mpeg::TMPEGAudio> AnalyseRows(const TagGrid& grid, const Progress& progress) {
  mpeg::TMPEGAudio probe;
  probe.OnOpenError = nullptr;
  std::vector<mpeg::TMPEGAudio> records;
  const int total = grid.FileRowCount();
  records.reserve(static_cast<std::size_t>(total));
  for (int row = 1; row <= total; ++row) {
    // A stop returns the records made so far. They still match the grid from the top, the record
    // of row r standing at index r - 1.
    if (progress.Stopped()) break;
    progress.Step(row, total);
    probe.AssignFileName(grid.Cell(row, kPathColumn));
    records.push_back(probe);
  }
  return records;
}

std::vector<PlannedRename> PlanFromRecords(const TagGrid& grid,
                                           const std::vector<mpeg::TMPEGAudio>& records,
                                           const NameRule& rule) {
  const NameMaker maker(rule);
  std::vector<PlannedRename> plan;
  // The two sets play the renames through without touching the disk. If row 1 turns a.mp3 into
  // b.mp3 and row 2 turns c.mp3 into a.mp3, row 2 is allowed, although a.mp3 is still on disk
  // while planning. In the opposite order the first of them finds a.mp3 occupied and gets kTaken.
  std::set<std::string> taken;    // names earlier rows take
  std::set<std::string> vacated;  // names earlier rows give up
  // After a stopped analysis there are fewer records than rows, and the plan ends with the last
  // record.
  const int total = std::min(grid.FileRowCount(), static_cast<int>(records.size()));
  for (int row = 1; row <= total; ++row) {
    PlannedRename entry;
    entry.row = row;
    entry.oldPath = grid.Cell(row, kPathColumn);
    const NameMaker::Name name = maker.For(grid, row, records[static_cast<std::size_t>(row - 1)]);
    entry.newPath = name.path;
    entry.lossy = name.lossy;

    if (grid.PassedOver(row)) {
      entry.outcome = RenameOutcome::kUnreadable;
      entry.error = kErrorPassedOver;
    } else if ((entry.error =
                    WriteRefusal(records[static_cast<std::size_t>(row - 1)], entry.oldPath)) != 0) {
      entry.outcome = RenameOutcome::kUnreadable;
    } else if (name.refused) {
      entry.outcome = RenameOutcome::kRefused;
    } else if (entry.newPath == entry.oldPath) {
      entry.outcome = RenameOutcome::kUnchanged;
    } else if (taken.count(entry.newPath) != 0 ||
               (vacated.count(entry.newPath) == 0 && OccupiedOnDisk(entry))) {
      entry.outcome = RenameOutcome::kTaken;
    } else {
      entry.outcome = RenameOutcome::kRename;
      // Only a row that will be renamed changes the sets; the others keep their names. A path must
      // not stand in both sets, so each insertion is paired with a removal: a name given up
      // earlier can be taken again, and a name taken earlier is freed when its holder moves on.
      taken.insert(entry.newPath);
      vacated.erase(entry.newPath);
      vacated.insert(entry.oldPath);
      taken.erase(entry.oldPath);
    }
    plan.push_back(std::move(entry));
  }
  return plan;
}

std::vector<PlannedRename> PlanRenames(const TagGrid& grid, const NameRule& rule,
                                       const Progress& progress) {
  return PlanFromRecords(grid, AnalyseRows(grid, progress), rule);
}

void RenameFiles(TagGrid& grid, mpeg::TMPEGAudio& audio, const RenameFailure& onFailure,
                 const NameRule& rule, const Progress& progress) {
  const NameMaker maker(rule);
  const int total = grid.FileRowCount();
  // Nothing is asked while the command is open: a file that cannot be read is told to onFailure.
  const mpeg::OpenErrorHandler asked = std::exchange(audio.OnOpenError, nullptr);
  // Puts the caller's handler back on every way out, the early return on a stop and an exception
  // included. It holds references, so `asked` has to be declared before it and outlive it.
  const struct Restore {
    mpeg::TMPEGAudio& audio;
    const mpeg::OpenErrorHandler& asked;
    ~Restore() { audio.OnOpenError = asked; }
  } restore{audio, asked};
  for (int row = 1; row <= total; ++row) {
    // Rows handled before a stop stay renamed; nothing is rolled back.
    if (progress.Stopped()) return;
    progress.Step(row, total);
    const std::string oldPath = grid.Cell(row, kPathColumn);
    int error = 0;
    std::string newPath;
    if (grid.PassedOver(row)) {
      error = kErrorPassedOver;
    } else {
      // Has to come before the name is made and the refusal is asked, since both read the record:
      // the extension depends on the version and layer found in this very file.
      audio.AssignFileName(oldPath);
      const NameMaker::Name name = maker.For(grid, row, audio);
      newPath = name.path;
      // Planned as failing: renaming it anyway would take a name the plan left to others.
      error = WriteRefusal(audio, oldPath);
      if (error == 0 && name.refused) {
        // The code is 0 here, which further down means success, so the loop must move on at once;
        // otherwise the row would be refreshed under a name its file never got.
        if (onFailure) onFailure(oldPath, newPath, 0);
        continue;
      }
    }
    if (error == 0 && newPath == oldPath) {
      // Renaming a file to its own name is no change; it counts as done while the file is there.
      if (!mpeg::platform::Files().Exists(oldPath)) error = ENOENT;
    } else if (error == 0) {
      // No sets are needed as in the plan, because the renames of earlier rows have already
      // changed the disk when this one is tried.
      error = mpeg::platform::Files().RenameNoReplace(oldPath, newPath);
    }
    if (error == 0) {
      // Reached for an unchanged name too, so such a row is also read anew.
      grid.RefreshRow(row, newPath);
    } else if (onFailure) {
      onFailure(oldPath, newPath, error);
    }
  }
}

}  // namespace cmds
