#pragma once

#include <functional>
#include <string>

#include "commands/DeducePattern.h"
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

// The same with a pattern: fills the cells the pattern names. A name that does not match leaves
// the row unchanged and gives false. In the untagged-only mode the artist and title cells follow
// the rule above, the other cells are filled when the row shows both placeholders.
bool DeduceRow(TagGrid& grid, int row, const mpeg::TMPEGAudio& audio, bool allFiles,
               const DeducePattern& pattern);

// Called for a row whose base name does not match the pattern.
using DeduceMismatch = std::function<void(int row, const std::string& path)>;

// "Deduire les Tags": every file row in order, after the caller has asked which mode to use.
void DeduceTags(TagGrid& grid, mpeg::TMPEGAudio& audio, bool allFiles,
                const Progress& progress = {});
void DeduceTags(TagGrid& grid, mpeg::TMPEGAudio& audio, bool allFiles, const DeducePattern& pattern,
                const DeduceMismatch& onMismatch, const Progress& progress = {});

}  // namespace cmds
