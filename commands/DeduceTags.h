#pragma once

#include <string>

#include "commands/TagGrid.h"
#include "mpegmodel/MPEGAudio.h"

namespace cmds {

// Artist and title in a file name are joined by this separator.
inline constexpr const char* kNameSeparator = " - ";

// The text before the first `separator`; empty when it does not occur.
std::string TextBefore(const std::string& separator, const std::string& text);
// The text after the first `separator`; the whole text when it does not occur.
std::string TextAfter(const std::string& separator, const std::string& text);

// The file name part of `path` without its last extension (from its last dot on).
std::string BaseName(const std::string& path);

// Fills the artist and title cells of file row `row` from its file name. The record has just
// analysed the row's file; unless `allFiles`, only the cells its placeholders show are replaced.
void DeduceRow(TagGrid& grid, int row, const mpeg::TMPEGAudio& audio, bool allFiles);

// "Deduire les Tags": every file row in order, after the caller has asked which mode to use.
void DeduceTags(TagGrid& grid, mpeg::TMPEGAudio& audio, bool allFiles,
                const Progress& progress = {});

}  // namespace cmds
