#include "textfit/IcuModule.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace textfit {

namespace {

// The build tree's module for a program run from it (a folder above it holds CMakeCache.txt and
// the module); else the one installed with the program. No build path is compiled in, so builds
// in different folders give the same binaries.
std::string ModulePath() {
  char self[PATH_MAX];
  const ssize_t size = ::readlink("/proc/self/exe", self, sizeof self);
  if (size <= 0 || static_cast<std::size_t>(size) >= sizeof self) return kIcuModule;
  const std::string program(self, static_cast<std::size_t>(size));
  std::string folder = program.substr(0, program.rfind('/'));
  while (!folder.empty()) {
    const std::string module = folder + "/" MERLIVA_MODULES_IN_BUILD "/" + kIcuModule;
    if (::access((folder + "/CMakeCache.txt").c_str(), F_OK) == 0 &&
        ::access(module.c_str(), F_OK) == 0) {
      return module;
    }
    folder.erase(folder.rfind('/'));
  }
  return program.substr(0, program.rfind('/') + 1) + MERLIVA_MODULES_FROM_BIN "/" + kIcuModule;
}

void* Symbol(void* module, const char* name) {
  void* found = ::dlsym(module, name);
  if (found == nullptr) throw std::runtime_error(std::string(kIcuModule) + ": " + ::dlerror());
  return found;
}

}  // namespace

const IcuFunctions& IcuModule() {
  static const IcuFunctions functions = [] {
    const std::string path = ModulePath();
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) throw std::runtime_error(std::string("cannot load ") + ::dlerror());
    return IcuFunctions{reinterpret_cast<MerlivaIcuFit>(Symbol(module, "merliva_icu_fit")),
                        reinterpret_cast<MerlivaIcuDecode>(Symbol(module, "merliva_icu_decode"))};
  }();
  return functions;
}

}  // namespace textfit
