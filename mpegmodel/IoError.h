#pragma once

#include <stdexcept>
#include <string>

namespace mpeg {

// A failure after a file was opened for writing. Carries the system's error number; the
// caller that started the command shows the system's message.
class EInOutError : public std::runtime_error {
 public:
  EInOutError(int errorCode, const std::string& path);
  int ErrorCode() const { return errorCode_; }
  const std::string& Path() const { return path_; }

 private:
  int errorCode_;
  std::string path_;
};

}  // namespace mpeg
