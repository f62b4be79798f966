#pragma once

#include <string>

namespace journal {

// Held for a whole recovery or undo pass (flock on a file of the journal's folder): two programs
// starting at once put back each interrupted command once.
class RevertLock {
 public:
  explicit RevertLock(const std::string& folder);
  ~RevertLock();
  RevertLock(const RevertLock&) = delete;
  RevertLock& operator=(const RevertLock&) = delete;

 private:
  int fd_ = -1;
};

// A lock file that a running command holds for its whole life (flock): when its process dies,
// the kernel frees it, and the command is known to be abandoned.
class CommandLock {
 public:
  // Creates and takes a lock file of a new name in `folder`; Name() is empty on failure.
  explicit CommandLock(const std::string& folder);
  ~CommandLock();
  CommandLock(const CommandLock&) = delete;
  CommandLock& operator=(const CommandLock&) = delete;

  const std::string& Name() const { return name_; }
  // Removes the lock file and frees the lock: the command is closed.
  void Release();
  // Renames the lock file to say that its command finished, where the journal could not record
  // it (a full disk, a journal kept busy): a rename needs no room. The next recovery reads it
  // and closes the command as finished. False when even that failed.
  bool MarkFinished();
  // The name MarkFinished gives the lock file `name`.
  static std::string FinishedName(const std::string& name);

  // Whether a live process holds the lock of that name in `folder`.
  static bool IsHeld(const std::string& folder, const std::string& name);
  // Whether `folder` holds a lock file, held or left behind.
  static bool AnyIn(const std::string& folder);

 private:
  std::string folder_;
  std::string name_;
  int fd_ = -1;
};

}  // namespace journal
