/*
 * Walks a folder tree, keeps the regular files whose last four characters form a known extension,
 * and sorts them before turning them into strings. A walk error is not reported: the search ends
 * there and the files found by then are returned.
 */
#include "commands/FolderFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace cmds {

namespace fs = std::filesystem;

bool HasMpegExtension(const std::string& name) {
  // In a shorter name the unsigned subtraction would wrap and substr would throw.
  if (name.size() < 4) return false;
  std::string extension = name.substr(name.size() - 4);
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c);
  });
  return extension == ".mp3" || extension == ".mp2" || extension == ".mpa";
}

std::vector<std::string> MpegFilesUnder(const std::string& folder) {
  std::vector<fs::path> found;
  std::error_code error;
  // Without follow_directory_symlink the walk never enters a linked folder, so it cannot loop.
  fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied,
                                        error);
  for (const fs::recursive_directory_iterator end; !error && walk != end; walk.increment(error)) {
    const fs::directory_entry& entry = *walk;
    const std::string name = entry.path().filename().string();
    if (!name.empty() && name.front() == '.') {
      if (entry.is_directory(error)) walk.disable_recursion_pending();
      error.clear();
      continue;
    }
    std::error_code kind;
    if (entry.is_regular_file(kind) && HasMpegExtension(name)) found.push_back(entry.path());
  }
  // Compared as paths, "a/b" comes before "a-b/c"; as strings it would come after, since '-' sorts
  // before '/'.
  std::sort(found.begin(), found.end());
  std::vector<std::string> paths;
  paths.reserve(found.size());
  for (const fs::path& path : found) paths.push_back(path.string());
  return paths;
}

}  // namespace cmds
