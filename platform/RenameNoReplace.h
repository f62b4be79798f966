#pragma once

#include <functional>
#include <string>

namespace mpeg::platform {

// The system calls a rename without replace is made of, each returning 0 or an error number, so
// that tests can stand in for file systems that refuse some of them.
struct RenameCalls {
  std::function<int(const std::string& from, const std::string& to)> renameNoReplace;
  std::function<int(const std::string& from, const std::string& to)> link;
  std::function<int(const std::string& path)> unlink;
  std::function<int(const std::string& from, const std::string& to)> rename;
  // 0 when anything exists under the path (as the file system resolves it), else ENOENT or
  // another error number.
  std::function<int(const std::string& path)> look;
  // Whether the folder holds an entry spelled exactly `name`, letter case included.
  std::function<bool(const std::string& folder, const std::string& name)> holdsExactly;
};

RenameCalls PosixRenameCalls();

// Whether the two paths name one folder and differ only in the letter case of the last part.
bool DiffersOnlyInCase(const std::string& from, const std::string& to);

// Whether `to` names `from` itself, only spelled in other letter case: same folder, names equal
// but for case, and no entry spelled exactly like the new name. On a case-insensitive file system
// such a `to` "exists", and is still no collision.
bool IsCaseOnlyRename(const RenameCalls& calls, const std::string& from, const std::string& to);

// The name a case-only rename to `to` passes through on the file systems that need one (a
// hidden name in the same folder), fixed in advance so that a caller can know it before the rename.
std::string CaseRenameTemporary(const std::string& to);

// Renames `from` to `to` without ever replacing another file: with the no-replace flag; where
// the file system lacks it, through a hard link; where it refuses hard links too (FAT, exFAT
// through FUSE, some network shares), by looking first. A rename that changes only the letter
// case of the name is no collision on a case-insensitive file system. 0 or an error number.
int RenameNoReplaceWith(const RenameCalls& calls, const std::string& from, const std::string& to);

}  // namespace mpeg::platform
