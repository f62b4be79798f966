#pragma once

#include <string>
#include <vector>

namespace cmds {

// Whether a file name ends in ".mp3", ".mp2" or ".mpa", in any letter case.
bool HasMpegExtension(const std::string& name);

// The MPEG files under `folder`, at any depth, sorted by path (compared part by part). Folders
// reached through a symbolic link are not entered, and hidden files and folders (a name that
// begins with a dot, such as a USB stick's ".Trash-1000") are passed over. Folders that cannot
// be read are passed over too.
std::vector<std::string> MpegFilesUnder(const std::string& folder);

}  // namespace cmds
