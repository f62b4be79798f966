#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/AudioFile.h"
#include "cli/Reporter.h"

namespace cli {

// Loads each file for a command that walks its whole stream (the analysis spares its own walk)
// and hands the record, its file left open, to `work`. A file that does not load, or whose read
// or write fails in `work` (detail::ReadFailure, EInOutError), is that file's failure.
void ForEachStream(const std::vector<std::string>& files, AudioFile::Use use, Reporter& reporter,
                   const std::function<void(const std::string& path, mpeg::TMPEGAudio&)>& work);

}  // namespace cli
