#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/Files.h"
#include "platform/Paths.h"

namespace mpeg::platform {

namespace {

// Drops "." parts and repeated slashes, which the kernel ignores too. ".." stays: through a
// symlinked folder it does not lead where the text suggests.
std::string DropEmptyAndDotParts(const std::string& path) {
  std::string out;
  out.reserve(path.size());
  std::size_t at = 0;
  while (at <= path.size()) {
    const std::size_t slash = path.find('/', at);
    const std::size_t end = slash == std::string::npos ? path.size() : slash;
    const std::string_view part(path.data() + at, end - at);
    const bool last = slash == std::string::npos;
    if (!part.empty() && part != ".") {
      if (!out.empty() && out.back() != '/') out += '/';
      out += part;
    }
    if (last) break;
    if (out.empty()) out += '/';
    at = slash + 1;
  }
  // A folder named with a trailing slash keeps it.
  if (!path.empty() && (path.back() == '/' || path.ends_with("/.")) && out.back() != '/') {
    out += '/';
  }
  return out;
}

// True when DropEmptyAndDotParts gives the path back as it is: every path made absolute once is
// made absolute again, and a file name written out in full is the common case.
bool HasNoEmptyOrDotPart(std::string_view path) {
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    if (path[i] != '/') continue;
    const char next = path[i + 1];
    if (next == '/' || (next == '.' && (i + 2 == path.size() || path[i + 2] == '/'))) return false;
  }
  return true;
}

}  // namespace

std::string FullPath(const std::string& path) {
  if (path.empty()) return {};
  if (path.front() == '/') return HasNoEmptyOrDotPart(path) ? path : DropEmptyAndDotParts(path);
  std::error_code error;
  const std::string current = std::filesystem::current_path(error).string();
  if (error) return DropEmptyAndDotParts(path);
  return DropEmptyAndDotParts(current + '/' + path);
}
std::string NamePart(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string PathPart(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool ShortPathName(const std::string& path, std::string& shortPath) {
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
  // Climbing to the root says less than the folder itself. Paths keep their ".." parts, and
  // no "../" climbs back out of one: the folder as it is then.
  if (common == 0) return to;
  for (std::size_t i = common; i < fromNames.size(); ++i) {
    if (fromNames[i] == "..") return to;
  }
  std::string way;
  for (std::size_t i = common; i < fromNames.size(); ++i) way += "../";
  for (std::size_t i = common; i < toNames.size(); ++i) way += toNames[i] + "/";
  return way;
}

}  // namespace mpeg::platform
