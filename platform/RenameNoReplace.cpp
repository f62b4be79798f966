#include "platform/RenameNoReplace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/Paths.h"

namespace mpeg::platform {

namespace {

int Result(int returned) {
  return returned == 0 ? 0 : errno;
}

char FoldAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameButForCase(const std::string& a, const std::string& b) {
  if (a == b || a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

// Some file systems take a rename between two spellings of one file as done without changing
// anything; a temporary name in the same folder gets round that.
int RenameCase(const RenameCalls& calls, const std::string& from, const std::string& to) {
  if (calls.rename(from, to) == 0 && calls.holdsExactly(PathPart(to), NamePart(to))) return 0;
  const std::string temporary = CaseRenameTemporary(to);
  if (const int error = calls.look(temporary); error != ENOENT) return error == 0 ? EEXIST : error;
  if (const int error = calls.rename(from, temporary); error != 0) return error;
  if (const int error = calls.rename(temporary, to); error != 0) {
    calls.rename(temporary, from);
    return error;
  }
  return 0;
}

}  // namespace

// Device and inode cannot tell two spellings of one file apart (FUSE exFAT gives them afresh);
// the names can.
bool DiffersOnlyInCase(const std::string& from, const std::string& to) {
  return PathPart(from) == PathPart(to) && SameButForCase(NamePart(from), NamePart(to));
}

bool IsCaseOnlyRename(const RenameCalls& calls, const std::string& from, const std::string& to) {
  return DiffersOnlyInCase(from, to) && !calls.holdsExactly(PathPart(to), NamePart(to));
}

std::string CaseRenameTemporary(const std::string& to) {
  // Short whatever the name's length: a hash (FNV-1a) of it.
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char c : NamePart(to))
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return PathPart(to) + ".merliva-rename-" + hex;
}

RenameCalls PosixRenameCalls() {
  RenameCalls calls;
  calls.renameNoReplace = [](const std::string& from, const std::string& to) {
    return Result(::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE));
  };
  calls.link = [](const std::string& from, const std::string& to) {
    return Result(::link(from.c_str(), to.c_str()));
  };
  calls.unlink = [](const std::string& path) { return Result(::unlink(path.c_str())); };
  calls.rename = [](const std::string& from, const std::string& to) {
    return Result(::rename(from.c_str(), to.c_str()));
  };
  calls.look = [](const std::string& path) {
    struct stat info {};
    return Result(::lstat(path.c_str(), &info));
  };
  calls.holdsExactly = [](const std::string& folder, const std::string& name) {
    const std::unique_ptr<DIR, int (*)(DIR*)> entries(
        ::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
    if (!entries) return true;  // cannot tell: count it as taken
    while (const dirent* entry = ::readdir(entries.get())) {
      if (name == entry->d_name) return true;
    }
    return false;
  };
  return calls;
}

int RenameNoReplaceWith(const RenameCalls& calls, const std::string& from, const std::string& to) {
  int error = calls.renameNoReplace(from, to);
  if (error == 0) return 0;
  if (error == EEXIST && IsCaseOnlyRename(calls, from, to)) return RenameCase(calls, from, to);
  if (error != EINVAL && error != ENOSYS) return error;

  // A file system without the flag: a hard link never replaces either.
  error = calls.link(from, to);
  if (error == 0) {
    error = calls.unlink(from);
    if (error != 0) calls.unlink(to);
    return error;
  }
  if (error == EEXIST && IsCaseOnlyRename(calls, from, to)) return RenameCase(calls, from, to);
  if (error != EPERM && error != EOPNOTSUPP && error != ENOSYS) return error;

  // Neither the flag nor hard links: look, then rename. Another program could still create
  // `to` between the look and the rename; this file system offers nothing to close that gap.
  error = calls.look(to);
  if (error == 0) return IsCaseOnlyRename(calls, from, to) ? RenameCase(calls, from, to) : EEXIST;
  if (error != ENOENT) return error;
  return calls.rename(from, to);
}

}  // namespace mpeg::platform
