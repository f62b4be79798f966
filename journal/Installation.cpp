#include "journal/Installation.h"

#include <cstdlib>
#include <cstring>

namespace journal {

namespace {

Installation* installed = nullptr;

}  // namespace

Installation* Installed() {
  return installed;
}

Installation::Installation(const std::string& folder) : inner_(mpeg::platform::Files()) {
  installed = this;
  const char* value = std::getenv(kSwitchVariable);
  if (value != nullptr && std::strcmp(value, "off") == 0) return;
  journal_ = Journal::Open(folder, error_);
  files_ = std::make_unique<JournalingFileSystem>(inner_, journal_.get());
  mpeg::platform::SetFileSystem(files_.get());
}

Installation::~Installation() {
  if (installed == this) installed = nullptr;
  // A command still open here was cut short: the next start puts its files back.
  if (files_) mpeg::platform::SetFileSystem(&inner_);
}

}  // namespace journal
