#include "textfit/FitText.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "textfit/IcuFit.h"
#include "textfit/Language.h"

namespace textfit {

namespace {

void DropTrailingSpaces(std::string& text) {
  text.erase(text.find_last_not_of(' ') + 1);
}

// One space between words, none at the ends: what a dropped character leaves.
void TidySpaces(std::string& text) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ' && (kept == 0 || text[kept - 1] == ' ')) continue;
    text[kept++] = text[i];
  }
  if (kept > 0 && text[kept - 1] == ' ') --kept;
  text.resize(kept);
}

// At a space in the last 8 bytes of the room (or just past it), else at the room itself.
std::string Cut(const std::string& text, std::size_t room) {
  constexpr std::size_t kWordReach = 8;
  const std::size_t from = room > kWordReach ? room - kWordReach : 0;
  std::size_t end = room;
  const std::size_t space = text.rfind(' ', room);
  if (space != std::string::npos && space >= from) end = space;
  std::string out = text.substr(0, end);
  DropTrailingSpaces(out);
  return out;
}

// Printable ASCII is its own Latin-1 and NFC form: nothing to map, no need of ICU.
bool PlainAscii(std::string_view text) {
  for (const char ch : text) {
    if (ch < 0x20 || ch > 0x7E) return false;
  }
  return true;
}

// The build tree's module for a program run from it; else the one installed with the program.
std::string ModulePath() {
  char self[PATH_MAX];
  const ssize_t size = ::readlink("/proc/self/exe", self, sizeof self);
  if (size <= 0 || static_cast<std::size_t>(size) >= sizeof self) return kIcuModule;
  const std::string program(self, static_cast<std::size_t>(size));
  if (program.rfind(MERLIVA_BUILD_DIR "/", 0) == 0) {
    return std::string(MERLIVA_MODULE_DIR "/") + kIcuModule;
  }
  return program.substr(0, program.rfind('/') + 1) + MERLIVA_MODULES_FROM_BIN "/" + kIcuModule;
}

MerlivaIcuFit IcuFit() {
  static const MerlivaIcuFit fit = [] {
    const std::string path = ModulePath();
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) throw std::runtime_error(std::string("cannot load ") + ::dlerror());
    auto* found = reinterpret_cast<MerlivaIcuFit>(::dlsym(module, "merliva_icu_fit"));
    if (found == nullptr) throw std::runtime_error(std::string(kIcuModule) + ": " + ::dlerror());
    return found;
  }();
  return fit;
}

}  // namespace

Fitted FitLatin1(std::string_view utf8, std::size_t room, std::string_view language) {
  Fitted fitted;
  if (PlainAscii(utf8)) {
    fitted.latin1 = utf8;
  } else {
    const std::string chosen = language.empty() ? TextLanguage({utf8}) : std::string(language);
    IcuFit()(utf8.data(), utf8.size(), chosen.c_str(), &fitted.latin1, &fitted.changed);
  }
  // Only where fitting took something out: a text stored as typed keeps its spaces (a year of
  // four blanks is a tag's own value).
  if (fitted.changed) TidySpaces(fitted.latin1);
  if (fitted.latin1.size() > room) {
    fitted.latin1 = Cut(fitted.latin1, room);
    fitted.cut = true;
  }
  return fitted;
}

std::size_t CommentRoom(int track) {
  return track != 0 ? kCommentRoomWithTrack : kTextRoom;
}

}  // namespace textfit
