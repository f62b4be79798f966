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

// Fills the artist and title cells of file row `row` from its file name. Unless `allFiles`, only
// where the row's cells, as they stand, show a placeholder: a title cell "Sans Titre" lets the
// artist be deduced, an artist cell "Artiste Inconnu" the title. The file is not read.
void DeduceRow(TagGrid& grid, int row, bool allFiles);

// The same with a pattern: fills the cells the pattern names. A name that does not match leaves
// the row unchanged and gives false. In the untagged-only mode the artist and title cells follow
// the rule above, the other cells are filled when the row shows both placeholders.
bool DeduceRow(TagGrid& grid, int row, bool allFiles, const DeducePattern& pattern);

// Called for a row whose base name does not match the pattern (for the default pattern: a name
// without the separator, whose cells are filled all the same).
using DeduceMismatch = std::function<void(int row, const std::string& path)>;

// "Deduire les Tags": every file row in order, after the caller has asked which mode to use.
void DeduceTags(TagGrid& grid, bool allFiles, const Progress& progress = {});
void DeduceTags(TagGrid& grid, bool allFiles, const DeducePattern& pattern,
                const DeduceMismatch& onMismatch, const Progress& progress = {});

}  // namespace cmds
