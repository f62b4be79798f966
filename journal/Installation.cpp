/*
 * Lays a journaling file system over the model's current one and puts the earlier one back on
 * destruction. The journal itself is opened by the first Get(), which the file system reaches
 * through the callback it is given.
 */
#include "journal/Installation.h"

#include <cstdlib>
#include <cstring>

#include "journal/CommandLock.h"

namespace journal {

namespace {

Installation* installed = nullptr;

}  // namespace

Installation* Installed() {
  return installed;
}

Installation::Installation(const std::string& folder)
    : inner_(mpeg::platform::Files()), folder_(folder) {
  installed = this;
  const char* value = std::getenv(kSwitchVariable);
  switchedOff_ = value != nullptr && std::strcmp(value, "off") == 0;
  if (switchedOff_) return;
  files_ = std::make_unique<JournalingFileSystem>(inner_, [this] { return Get(); });
  mpeg::platform::SetFileSystem(files_.get());
}

Journal* Installation::Get() {
  if (!opened_ && !switchedOff_) {
    // Set before the attempt, so a failed open is not tried again and error_ keeps its reason.
    opened_ = true;
    journal_ = Journal::Open(folder_, error_);
  }
  return journal_.get();
}

bool Installation::MayHaveAbandoned() {
  if (switchedOff_) return false;
  return opened_ || CommandLock::AnyIn(folder_);
}

Installation::~Installation() {
  if (installed == this) installed = nullptr;
  // A command still open here was cut short: the next start puts its files back.
  if (files_) mpeg::platform::SetFileSystem(&inner_);
}

}  // namespace journal
