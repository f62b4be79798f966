#pragma once

#include <string>

namespace mpeg::platform {

// Absolute path meaning what the kernel means: a relative name gets the current folder in front;
// "." parts and repeated slashes go, ".." and symlinks stay as they are.
std::string FullPath(const std::string& path);
// What follows the last directory separator ('/' here); the whole path without one.
std::string NamePart(const std::string& path);
// Everything up to and including the last directory separator; empty without one.
std::string PathPart(const std::string& path);
// The way from folder `from` to folder `to` (both absolute, ending with a separator), ending
// with a separator: empty for the same folder, "../x/" and the like when they share a folder
// below the root; `to` itself when they share only the root, or when the way would climb out of
// a ".." of `from`.
std::string RelativeFolder(const std::string& from, const std::string& to);
// POSIX has no 8.3 names: an existing file's short form is its path as it stands.
bool ShortPathName(const std::string& path, std::string& shortPath);
// Label of the volume that holds `path`; empty when the platform reports none.
std::string VolumeLabelOf(const std::string& path);

}  // namespace mpeg::platform
