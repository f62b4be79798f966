#include "commands/DeduceTags.h"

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

void DeduceTags(TagGrid& grid, mpeg::TMPEGAudio& audio, bool allFiles, const Progress& progress) {
  const int total = grid.FileRowCount();
  for (int row = 1; row <= total; ++row) {
    if (progress.Stopped()) return;
    progress.Step(row, total);
    audio.AssignFileName(grid.Cell(row, kPathColumn));
    DeduceRow(grid, row, audio, allFiles);
  }
}

}  // namespace cmds
