#pragma once

#include <functional>
#include <string>

#include "commands/TagGrid.h"
#include "mpegmodel/MPEGAudio.h"

namespace cmds {

// Lays the cells of file row `row` over the record, which has just analysed the row's file.
void ApplyRow(const TagGrid& grid, int row, mpeg::TMPEGAudio& audio);

// A file row whose file was not written or could not be read back: its row, its path and why,
// as a reason code (see ReadCheck.h: the system's error number or one of the commands').
using WriteFailure = std::function<void(int row, const std::string& path, int reason)>;

// Writes every file row into the tag of its file, in row order ("Ecriture des Tags"). A file that
// WriteRefusal refuses (no MPEG audio, unreadable) and a row passed over at load are never
// written.
// Without `onFailure`, such files are passed over in silence and mpeg::EInOutError from a
// failure on an opened file leaves here and stops the walk at that row.
// With it, every failure is told there, that of an opened file included, and the walk goes on
// without asking anything through the record's OnOpenError (so that no box waits while the
// command is open); `onSuccess`, when given, hears of every row whose tag was written and read
// back.
void WriteTags(const TagGrid& grid, mpeg::TMPEGAudio& audio, const Progress& progress = {},
               const WriteFailure& onFailure = {},
               const std::function<void(int row)>& onSuccess = {});

}  // namespace cmds
