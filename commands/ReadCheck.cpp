#include "commands/ReadCheck.h"

#include <cerrno>

#include "mpegmodel/Platform.h"

namespace cmds {

int ReadError(const std::string& path) {
  auto& files = mpeg::platform::Files();
  if (!files.Exists(path)) return ENOENT;
  int error = 0;
  if (files.Open(path, false, error) == nullptr) return error != 0 ? error : EIO;
  return 0;
}

}  // namespace cmds
