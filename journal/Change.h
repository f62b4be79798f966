#pragma once

#include <cstdint>
#include <string>

#include "platform/Platform.h"

namespace journal {

// One change a command makes to one file, as the journal keeps it.
struct Change {
  enum class Kind : int { kBytes = 0, kRename = 1 };

  std::int64_t id = 0;
  Kind kind = Kind::kBytes;
  std::string path;     // the file; for a rename its old name
  std::string newPath;  // a rename's new name
  // A rename's name on the way, where it passes through one (a case-only rename on file
  // systems that ignore case); a rename cut short may leave the file there.
  std::string temporaryPath;
  mpeg::platform::FileStamp before;
  // kBytes: from `offset`, the bytes up to the old end of the file (oldBytes) were replaced by
  // newBytes, and the file's size became newSize (a cut writes nothing).
  std::int64_t offset = 0;
  std::string oldBytes;
  std::string newBytes;
  std::int64_t newSize = 0;
  bool done = false;
  mpeg::platform::FileStamp after;  // the file as the change left it
};

// A command as the history lists it.
struct CommandSummary {
  std::int64_t id = 0;
  std::string name;
  std::int64_t startedAt = 0;  // seconds since the epoch
  int fileCount = 0;
  bool renames = false;  // at least one of its changes is a rename
  enum class State : int { kRunning = 0, kFinished = 1, kReverted = 2 } state = State::kRunning;
};

}  // namespace journal
