#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/Platform.h"

// Small pieces that copying to a stick and ordering a folder on it share.
namespace cmds::stick {

inline std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// "what: the system's message", the form of every failure these commands report.
inline std::string Failed(const std::string& what, int error) {
  return what + ": " + mpeg::platform::ErrorText(error);
}

// Whether anything, a dangling link included, stands under `path`.
inline bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace cmds::stick
