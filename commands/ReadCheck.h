#pragma once

#include <string>

namespace cmds {

// 0 when the file can be opened for reading, else the system's error number (ENOENT for a
// missing file, EISDIR for a folder).
int ReadError(const std::string& path);

}  // namespace cmds
