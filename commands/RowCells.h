#pragma once

#include <array>
#include <string>

#include "commands/TagGrid.h"
#include "mpegmodel/MPEGAudio.h"

namespace cmds {

using RowTexts = std::array<std::string, kColumnCount>;

// The cells of a file row for the record right after the analysis of `path`: the path as given,
// then the tag texts as UTF-8. Album and comment stay empty when they hold the no-tag marker.
RowTexts RowFromRecord(const std::string& path, const mpeg::TMPEGAudio& audio);

}  // namespace cmds
