#pragma once

#include <functional>
#include <string>

#include "commands/TagGrid.h"
#include "mpegmodel/MPEGAudio.h"

namespace cmds {

// Lays the cells of file row `row` over the record, which has just analysed the row's file.
void ApplyRow(const TagGrid& grid, int row, mpeg::TMPEGAudio& audio);

// A file row whose file could not be written or read back: its row, its path and the system's
// error number.
using WriteFailure = std::function<void(int row, const std::string& path, int error)>;

// Writes every file row into the tag of its file, in row order ("Ecriture des Tags").
// Without `onFailure`, a file that cannot be opened is passed over in silence and
// mpeg::EInOutError from a failure on an opened file leaves here and stops the walk at that row.
// With it, every failure is told there, that of an opened file included, and the walk goes on;
// `onSuccess`, when given, hears of every row whose tag was written and read back.
void WriteTags(const TagGrid& grid, mpeg::TMPEGAudio& audio, const Progress& progress = {},
               const WriteFailure& onFailure = {},
               const std::function<void(int row)>& onSuccess = {});

}  // namespace cmds
