/*
 * Keeps the replaceable parts of the platform layer: the file system, the message pump and the
 * error box. Each sits in a function-local static, built at first use, so installing one does not
 * depend on the order in which static objects are built. Calls look the part up anew and fall back
 * to a default when none is installed.
 */
#include "Platform.h"

#include <cstring>
#include <utility>

namespace mpeg::platform {

// The POSIX file system lives in PosixFiles.cpp.
FileSystem& RealFiles();

namespace {

FileSystem*& InstalledFiles() {
  static FileSystem* installed = nullptr;
  return installed;
}

std::function<void()>& PumpHook() {
  static std::function<void()> hook;
  return hook;
}

ErrorBoxHook& ErrorBox() {
  static ErrorBoxHook hook;
  return hook;
}

}  // namespace

std::string ErrorText(int error) {
  switch (error) {
    case kErrorFileChanged:
      return "the file changed since it was read";
    case kErrorNoJournal:
      return "the journal cannot record the change; nothing written";
    default:
      return std::strerror(error);
  }
}

FileSystem& Files() {
  FileSystem* installed = InstalledFiles();
  return installed != nullptr ? *installed : RealFiles();
}

void SetFileSystem(FileSystem* fileSystem) {
  // Only the pointer is kept, so the caller owns the object and must keep it alive while
  // installed.
  InstalledFiles() = fileSystem;
}

void SetPumpHook(std::function<void()> hook) {
  PumpHook() = std::move(hook);
}

void PumpMessages() {
  if (PumpHook()) PumpHook()();
}

void SetErrorBoxHook(ErrorBoxHook hook) {
  ErrorBox() = std::move(hook);
}

std::uint16_t ShowErrorBox(const std::string& text) {
  // Headless: nobody to ask, so the work is cancelled.
  constexpr std::uint16_t kCancel = 2;
  return ErrorBox() ? ErrorBox()(text) : kCancel;
}

}  // namespace mpeg::platform
