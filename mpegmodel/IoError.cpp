/*
 * Builds the exception text from path and system message, keeping both inputs retrievable.
 */
#include "IoError.h"

#include <cstring>

namespace mpeg {

EInOutError::EInOutError(int errorCode, const std::string& path)
    : std::runtime_error(path + ": " + std::strerror(errorCode)),
      errorCode_(errorCode),
      path_(path) {}

}  // namespace mpeg
