#pragma once

#include <memory>
#include <string>

#include "journal/Journal.h"
#include "journal/JournalingFileSystem.h"

namespace journal {

// Set to "off" only by benchmarks, to measure what the journal costs: the programs then write
// without it.
inline constexpr const char* kSwitchVariable = "MERLIVAID3_JOURNAL";

// The journaling file system, installed for the model by a program's main for its whole life
// over the file system installed before, so that every write of every command passes through
// it. Gone, it puts that file system back.
class Installation {
 public:
  explicit Installation(const std::string& folder = DefaultFolder());
  ~Installation();
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;

  // The journal, opened at the first ask; nullptr when it is switched off or could not be
  // opened.
  Journal* Get();
  // Why the journal could not be opened; empty when it could (or is switched off).
  const std::string& Error() {
    Get();
    return error_;
  }
  // Whether an interrupted command may wait to be put back. Without opening the journal: a
  // command holds a lock file from before it is written in the journal until it is closed.
  bool MayHaveAbandoned();
  // Told of a change that could not be made after its batch was recorded (the file is as it
  // was): the command that made it has already gone on.
  void OnFailure(JournalingFileSystem::FailureHandler handler) {
    if (files_) files_->SetFailureHandler(std::move(handler));
  }
  // The folder the journal lives in.
  const std::string& Folder() const { return folder_; }
  // Files changed from now on keep their modification time (--preserve-times). Without the
  // journal (switched off) times are not kept.
  void KeepModificationTimes(bool keep) {
    if (files_) files_->KeepModificationTimes(keep);
  }
  // Whether the last command could not be recorded as finished: it is not, whatever its files
  // said, and the next start puts them back.
  bool LastCommandUnfinished() const { return files_ && files_->LastCommandUnfinished(); }
  // The file system beneath the journal, for recovery and undo.
  mpeg::platform::FileSystem& Inner() { return inner_; }

 private:
  mpeg::platform::FileSystem& inner_;
  std::string folder_;
  bool switchedOff_ = false;
  bool opened_ = false;
  std::unique_ptr<Journal> journal_;
  std::unique_ptr<JournalingFileSystem> files_;
  std::string error_;
};

// The installation of the running program; nullptr before main made it or once it is gone.
Installation* Installed();

}  // namespace journal
