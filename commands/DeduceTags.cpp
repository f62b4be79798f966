/*
 * Fills tag cells of the grid from file names, by the fixed artist and title rule or by a
 * DeducePattern. DeduceTags walks the file rows and calls DeduceRow for each, which cuts the base
 * name and writes the cells that the mode and the placeholders allow. Only the grid is read and
 * changed, so the outcome depends on what its cells hold at that moment.
 */
#include "commands/DeduceTags.h"

#include "commands/RowCells.h"
#include "commands/WriteTags.h"
#include "platform/Platform.h"

namespace cmds {

std::string TextBefore(const std::string& separator, const std::string& text) {
  const auto at = text.find(separator);
  return at == std::string::npos ? std::string() : text.substr(0, at);
}

std::string TextAfter(const std::string& separator, const std::string& text) {
  const auto at = text.find(separator);
  return at == std::string::npos ? text : text.substr(at + separator.size());
}

std::string BaseName(const std::string& path) {
  std::string name = mpeg::platform::NamePart(path);
  // Only the last dot counts: "a.b.mp3" gives "a.b", and a name whose only dot comes first gives
  // an empty text.
  if (const auto dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  return name;
}

namespace {

// The rule is applied to the cells as they stand (loaded, typed or imported), not to the file.
// As in writing, the tests are crossed: the title decides the artist cell and the other way.
bool TitleIsPlaceholder(const TagGrid& grid, int row) {
  return grid.Cell(row, kTitleColumn) == mpeg::kDefaultTitle;
}
bool ArtistIsPlaceholder(const TagGrid& grid, int row) {
  return grid.Cell(row, kArtistColumn) == mpeg::kDefaultArtist;
}

}  // namespace

void DeduceRow(TagGrid& grid, int row, bool allFiles) {
  const std::string base = BaseName(grid.Cell(row, kPathColumn));
  // Both tests are made before either cell is written, since filling the artist cell would change
  // the answer of the title's test.
  const bool artist = allFiles || TitleIsPlaceholder(grid, row);
  const bool title = allFiles || ArtistIsPlaceholder(grid, row);
  if (artist) grid.SetCell(row, kArtistColumn, TextBefore(kNameSeparator, base));
  if (title) grid.SetCell(row, kTitleColumn, TextAfter(kNameSeparator, base));
}

bool DeduceRow(TagGrid& grid, int row, bool allFiles, const DeducePattern& pattern) {
  if (pattern.IsDefault()) {
    DeduceRow(grid, row, allFiles);
    return true;
  }
  const auto values = pattern.Match(BaseName(grid.Cell(row, kPathColumn)));
  if (!values) return false;
  const std::vector<int> columns = pattern.Columns();
  std::vector<std::string> cells = *values;
  // Tracks are checked and rewritten before any cell is set, so a number that does not fit leaves
  // the whole row as it was.
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i] != kTrackColumn) continue;
    const std::optional<int> track = TrackValue(cells[i]);
    if (!track) return false;  // more than a tag can hold
    cells[i] = TrackText(*track);
  }

  // Taken once before the loop, whose own writes replace the placeholders; otherwise the result
  // would depend on the order of fields in the pattern.
  const bool titlePlaceholder = TitleIsPlaceholder(grid, row);
  const bool artistPlaceholder = ArtistIsPlaceholder(grid, row);
  const bool showsNoTag = titlePlaceholder && artistPlaceholder;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    bool fill = allFiles || showsNoTag;
    if (columns[i] == kArtistColumn) fill = allFiles || titlePlaceholder;
    if (columns[i] == kTitleColumn) fill = allFiles || artistPlaceholder;
    if (fill) grid.SetCell(row, columns[i], cells[i]);
  }
  return true;
}

void DeduceTags(TagGrid& grid, bool allFiles, const Progress& progress) {
  std::string error;
  // The dereference relies on the default pattern always parsing; a change to that constant must
  // keep it valid.
  DeduceTags(grid, allFiles, *DeducePattern::Parse(kDefaultDeducePattern, error), nullptr,
             progress);
}

void DeduceTags(TagGrid& grid, bool allFiles, const DeducePattern& pattern,
                const DeduceMismatch& onMismatch, const Progress& progress) {
  const int total = grid.FileRowCount();
  for (int row = 1; row <= total; ++row) {
    // Stopping keeps the rows already filled; nothing is rolled back.
    if (progress.Stopped()) return;
    progress.Step(row, total);
    const std::string path = grid.Cell(row, kPathColumn);
    if (pattern.IsDefault()) {
      // The fixed rule fills the cells whatever the name; a name without the separator is told,
      // since its artist comes out empty.
      const bool deduces =
          allFiles || TitleIsPlaceholder(grid, row) || ArtistIsPlaceholder(grid, row);
      // `deduces` has to be worked out before this call, which may overwrite the placeholders it
      // looks at. Rows where nothing is to be deduced are not reported.
      DeduceRow(grid, row, allFiles);
      if (deduces && onMismatch && BaseName(path).find(kNameSeparator) == std::string::npos) {
        onMismatch(row, path);
      }
    } else if (!DeduceRow(grid, row, allFiles, pattern) && onMismatch) {
      // DeduceRow stands first in the condition, so the cells are filled even without a callback.
      // Matching comes before the placeholder tests, so a row that would not be filled is reported
      // too, as is one whose track is too large.
      onMismatch(row, path);
    }
  }
}

}  // namespace cmds
