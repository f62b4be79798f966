#include <filesystem>

#include "Platform.h"

namespace mpeg::platform {

std::string FullPath(const std::string& path) {
  if (path.empty()) return {};
  std::filesystem::path full(path);
  if (full.is_relative()) {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (!error) full = current / full;
  }
  return full.lexically_normal().string();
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

}  // namespace mpeg::platform
