#pragma once

#include <string>
#include <vector>

namespace cmds {

// Track numbers for files in the given order, from `start` on: over the whole list, or, with
// `perFolder`, counted apart in each folder (files of one folder need not stand together).
// Numbers go past 255 when the list is longer; the caller refuses those.
std::vector<int> TrackNumbers(const std::vector<std::string>& paths, int start, bool perFolder);

}  // namespace cmds
