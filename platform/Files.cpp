/*
 * Keeps two process-wide settings: the file system the model works on, and the texts of error
 * numbers that the system does not know.
 */
#include "platform/Files.h"

#include <cstring>
#include <map>
#include <mutex>

namespace mpeg::platform {

// The POSIX file system lives in PosixFiles.cpp.
FileSystem& RealFiles();

namespace {

// Null means that nothing is installed, and Files then falls back to RealFiles.
FileSystem*& InstalledFiles() {
  static FileSystem* installed = nullptr;
  return installed;
}

struct LayerErrors {
  std::mutex mutex;
  std::map<int, std::string> texts;
};

LayerErrors& LayerErrorTexts() {
  static LayerErrors errors;
  return errors;
}

}  // namespace

std::string ErrorText(int error) {
  if (error == kErrorFileChanged) return "the file changed since it was read";
  if (error >= kFirstLayerError) {
    LayerErrors& errors = LayerErrorTexts();
    const std::lock_guard<std::mutex> lock(errors.mutex);
    const auto it = errors.texts.find(error);
    // The text is copied out while the lock is still held.
    if (it != errors.texts.end()) return it->second;
  }
  return std::strerror(error);
}

void SetErrorText(int error, const std::string& text) {
  LayerErrors& errors = LayerErrorTexts();
  const std::lock_guard<std::mutex> lock(errors.mutex);
  errors.texts[error] = text;
}

FileSystem& Files() {
  FileSystem* installed = InstalledFiles();
  return installed != nullptr ? *installed : RealFiles();
}

void SetFileSystem(FileSystem* fileSystem) {
  // Only the pointer is kept: the caller owns the object and must keep it alive while installed.
  InstalledFiles() = fileSystem;
}

}  // namespace mpeg::platform
