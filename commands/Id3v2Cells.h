#pragma once

#include <string>
#include <utility>
#include <vector>

#include "commands/TagGrid.h"
#include "id3v2/Id3v2Reader.h"

namespace cmds {

// The cells of a row as "sync --from-v2" would write its tag: one entry per field the ID3v2 tag
// gives (an absent or empty frame gives none and the cell keeps its text), as the list shows
// it: UTF-8 texts, the genre by its name, the track as its cell. `keptTrack` is the row's track
// when the tag has none; it decides the room of the comment.
std::vector<std::pair<Column, std::string>> CellsFromId3v2(const id3v2::TextFields& v2,
                                                           int keptTrack);

}  // namespace cmds
