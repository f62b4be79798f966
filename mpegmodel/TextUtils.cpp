#include "TextUtils.h"

namespace mpeg {

std::string TrimTagEnd(std::string text) {
  if (auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace mpeg
