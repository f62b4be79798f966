#pragma once

#include "commands/TagGrid.h"
#include "mpegmodel/MPEGAudio.h"

namespace cmds {

// The texts the list shows for a file without a tag.
inline constexpr const char* kUntitled = "Sans Titre";
inline constexpr const char* kUnknownArtist = "Artiste Inconnu";

// Lays the cells of file row `row` over the record, which has just analysed the row's file.
void ApplyRow(const TagGrid& grid, int row, mpeg::TMPEGAudio& audio);

// Writes every file row into the tag of its file, in row order ("Ecriture des Tags"). A file that
// cannot be opened is passed over; mpeg::EInOutError from a failure on an opened file leaves here
// and stops the walk at that row.
void WriteTags(const TagGrid& grid, mpeg::TMPEGAudio& audio, const Progress& progress = {});

}  // namespace cmds
