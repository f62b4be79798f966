#include "commands/DeduceTags.h"

#include "commands/RowCells.h"
#include "commands/WriteTags.h"
#include "mpegmodel/Platform.h"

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
  if (const auto dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  return name;
}

void DeduceRow(TagGrid& grid, int row, const mpeg::TMPEGAudio& audio, bool allFiles) {
  const std::string base = BaseName(grid.Cell(row, kPathColumn));
  // As in writing, the tests are crossed: the title decides the artist cell and the other way.
  if (allFiles || audio.TitleText() == mpeg::kDefaultTitle) {
    grid.SetCell(row, kArtistColumn, TextBefore(kNameSeparator, base));
  }
  if (allFiles || audio.ArtistText() == mpeg::kDefaultArtist) {
    grid.SetCell(row, kTitleColumn, TextAfter(kNameSeparator, base));
  }
}

bool DeduceRow(TagGrid& grid, int row, const mpeg::TMPEGAudio& audio, bool allFiles,
               const DeducePattern& pattern) {
  if (pattern.IsDefault()) {
    DeduceRow(grid, row, audio, allFiles);
    return true;
  }
  const auto values = pattern.Match(BaseName(grid.Cell(row, kPathColumn)));
  if (!values) return false;
  const std::vector<int> columns = pattern.Columns();
  std::vector<std::string> cells = *values;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i] != kTrackColumn) continue;
    const std::optional<int> track = TrackValue(cells[i]);
    if (!track) return false;  // more than a tag can hold
    cells[i] = TrackText(*track);
  }

  const bool showsNoTag =
      audio.TitleText() == mpeg::kDefaultTitle && audio.ArtistText() == mpeg::kDefaultArtist;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    bool fill = allFiles || showsNoTag;
    if (columns[i] == kArtistColumn) fill = allFiles || audio.TitleText() == mpeg::kDefaultTitle;
    if (columns[i] == kTitleColumn) fill = allFiles || audio.ArtistText() == mpeg::kDefaultArtist;
    if (fill) grid.SetCell(row, columns[i], cells[i]);
  }
  return true;
}

void DeduceTags(TagGrid& grid, mpeg::TMPEGAudio& audio, bool allFiles, const Progress& progress) {
  std::string error;
  DeduceTags(grid, audio, allFiles, *DeducePattern::Parse(kDefaultDeducePattern, error), nullptr,
             progress);
}

void DeduceTags(TagGrid& grid, mpeg::TMPEGAudio& audio, bool allFiles, const DeducePattern& pattern,
                const DeduceMismatch& onMismatch, const Progress& progress) {
  const int total = grid.FileRowCount();
  for (int row = 1; row <= total; ++row) {
    if (progress.Stopped()) return;
    progress.Step(row, total);
    const std::string path = grid.Cell(row, kPathColumn);
    audio.AssignFileName(path);
    if (!DeduceRow(grid, row, audio, allFiles, pattern) && onMismatch) onMismatch(row, path);
  }
}

}  // namespace cmds
