/*
 * Takes paths apart and builds relative ones, mostly as plain text. Only FullPath, which may need
 * the current folder, and ShortPathName, which asks the installed file system whether the path
 * exists, look beyond the string. The split functions and RelativeFolder therefore also work for
 * paths that do not exist.
 */
#include <filesystem>
#include <vector>

#include "Platform.h"

namespace mpeg::platform {

std::string FullPath(const std::string& path) {
  if (path.empty()) return {};
  std::filesystem::path full(path);
  if (full.is_relative()) {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    // If the current folder cannot be determined, the path stays relative.
    if (!error) full = current / full;
  }
  return full.lexically_normal().string();
}

std::string NamePart(const std::string& path) {
  const auto slash = path.rfind('/');
  // A path ending in a slash has an empty name; PathPart and NamePart joined give the path back.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string PathPart(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool ShortPathName(const std::string& path, std::string& shortPath) {
  // On false, shortPath is left untouched.
  if (!Files().Exists(path)) return false;
  shortPath = path;
  return true;
}

// POSIX volumes have no label the model could ask for cheaply.
std::string VolumeLabelOf(const std::string&) {
  return {};
}

namespace {

// The names of an absolute folder, "/a/b/" giving {"a", "b"}.
std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  std::size_t from = 0;
  while (from < folder.size()) {
    const auto slash = folder.find('/', from);
    const auto end = slash == std::string::npos ? folder.size() : slash;
    // Skips the empty parts that a leading or doubled slash makes.
    if (end > from) names.push_back(folder.substr(from, end - from));
    from = end + 1;
  }
  return names;
}

}  // namespace

std::string RelativeFolder(const std::string& from, const std::string& to) {
  const auto fromNames = FolderNames(from);
  const auto toNames = FolderNames(to);
  std::size_t common = 0;
  while (common < fromNames.size() && common < toNames.size() &&
         fromNames[common] == toNames[common]) {
    ++common;
  }
  // Climbing to the root says less than the folder itself.
  if (common == 0) return to;
  std::string way;
  // One step up for each folder of `from` below the shared part, then down into `to`: "/m/a/b/" to
  // "/m/c/" shares "m" and gives "../../c/".
  for (std::size_t i = common; i < fromNames.size(); ++i) way += "../";
  for (std::size_t i = common; i < toNames.size(); ++i) way += toNames[i] + "/";
  return way;
}

}  // namespace mpeg::platform
