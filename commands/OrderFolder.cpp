/*
 * Puts a folder's files in a chosen order by renaming them one by one into a newly made folder, so
 * that they enter it in that order. FilesOfFolder gives the names or a refusal, PlayOrder sorts
 * them, and MoveThroughSibling does the moving. A resume relies on the rebuilt flag and on what
 * lies in the two folders. Once files have begun to move, a failure before the flag is set goes
 * through Undo; after it, the remaining files wait in the sibling.
 */
#include "commands/OrderFolder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <set>

#include "commands/NamePattern.h"
#include "commands/StickCommon.h"
#include "mpegmodel/MPEGAudio.h"
#include "mpegmodel/TextUtils.h"
#include "platform/Platform.h"
#include "platform/RenameNoReplace.h"

namespace cmds {

namespace {

using stick::Exists;
using stick::Failed;
using stick::Quoted;

// lstat does not follow links, so a link to a folder counts as a file and is renamed as one entry.
bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Every entry of a folder but "." and "..", in the order the folder lists them.
std::vector<std::string> Entries(const std::string& folder, int& error) {
  std::vector<std::string> names;
  error = 0;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    error = errno;
    return names;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

int Move(const std::string& from, const std::string& to) {
  static const mpeg::platform::RenameCalls calls = mpeg::platform::PosixRenameCalls();
  return mpeg::platform::RenameNoReplaceWith(calls, from, to);
}

// Names that differ only in case are ordered by their bytes, "A.mp3" before "a.mp3", so the result
// does not depend on the listing.
bool ByName(const std::string& a, const std::string& b) {
  const std::string la = mpeg::LowerCaseAscii(a);
  const std::string lb = mpeg::LowerCaseAscii(b);
  return la != lb ? la < lb : a < b;
}

// Moves every file of `from` into `to`, in the order of `first`, then the others by name.
std::string MoveAll(const std::string& from, const std::string& to,
                    const std::vector<std::string>& first) {
  int error = 0;
  std::vector<std::string> rest = Entries(from, error);
  if (error != 0) return Failed("cannot read " + Quoted(from), error);
  const std::set<std::string> present(rest.begin(), rest.end());
  std::vector<std::string> order;
  // On a resume some names of `first` have already moved, so only those still in the folder are
  // taken.
  for (const std::string& name : first) {
    if (present.count(name) != 0) order.push_back(name);
  }
  // Files that `first` does not name must go too, or the source folder could not be removed
  // afterwards.
  const std::set<std::string> ordered(order.begin(), order.end());
  rest.erase(std::remove_if(rest.begin(), rest.end(),
                            [&ordered](const std::string& name) { return ordered.count(name); }),
             rest.end());
  std::sort(rest.begin(), rest.end(), ByName);
  order.insert(order.end(), rest.begin(), rest.end());
  for (const std::string& name : order) {
    if (const int moved = Move(from + "/" + name, to + "/" + name); moved != 0) {
      return Failed("cannot move " + Quoted(from + "/" + name) + " to " + Quoted(to), moved);
    }
  }
  return {};
}

// Puts the files back into the folder as it stands, and removes the sibling.
std::string Undo(const FolderMove& move, const std::string& why) {
  if (!IsFolder(move.folder) && ::mkdir(move.folder.c_str(), 0755) != 0) {
    return why + "; " + Failed("cannot make " + Quoted(move.folder) + " again", errno) +
           ": the files wait in " + Quoted(move.sibling);
  }
  std::string reason = MoveAll(move.sibling, move.folder, move.names);
  if (reason.empty() && ::rmdir(move.sibling.c_str()) != 0) {
    reason = Failed("cannot remove " + Quoted(move.sibling), errno);
  }
  return why + (reason.empty() ? "; the files were put back, in their old order"
                               : "; " + reason + ": some files wait in " + Quoted(move.sibling));
}

}  // namespace

FolderFiles FilesOfFolder(const std::string& folder) {
  FolderFiles files;
  int error = 0;
  for (const std::string& name : Entries(folder, error)) {
    if (IsFolder(folder + "/" + name)) {
      // On a refusal `names` may hold only some of the files.
      files.refusal =
          "holds folders (" + Quoted(name) +
          "): only a folder of files can be put in order; a folder moved on a FAT volume "
          "through FUSE may lose its files";
      return files;
    }
    files.names.push_back(name);
  }
  if (error != 0) files.refusal = Failed("cannot read it", error);
  return files;
}

std::vector<std::string> PlayOrder(const std::string& folder, std::vector<std::string> names,
                                   const std::optional<mpeg::TMacroTemplate>& by) {
  if (!by) {
    std::sort(names.begin(), names.end(), ByName);
    return names;
  }
  std::vector<std::pair<std::string, std::string>> keyed;
  mpeg::TMPEGAudio probe;
  probe.OnOpenError = nullptr;
  for (const std::string& name : names) {
    probe.AssignFileName(folder + "/" + name);
    // Each key is made once, before sorting, so that no comparison has to analyse a file again.
    keyed.emplace_back(ExpandName(*by, probe), name);
  }
  // Keys compare byte by byte, so "10" comes before "9" unless the pattern pads its numbers.
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : ByName(a.second, b.second);
  });
  names.clear();
  for (auto& [key, name] : keyed) names.push_back(std::move(name));
  return names;
}

bool MoveEnded(const FolderMove& move) {
  return !Exists(move.sibling);
}

std::string SiblingFolder(const std::string& folder) {
  static std::atomic<int> counter{0};
  // The process id and the counter keep names apart: the second call in process 812 ends in
  // "812-2".
  return mpeg::platform::PathPart(folder) + kOrderSiblingPrefix + std::to_string(::getpid()) + "-" +
         std::to_string(++counter);
}

std::string MoveThroughSibling(FolderMove& move, bool resume,
                               const std::function<int()>& markRebuilt) {
  if (!resume) {
    if (::mkdir(move.sibling.c_str(), 0755) != 0) {
      return Failed("cannot make the folder " + Quoted(move.sibling), errno);
    }
  } else if (!IsFolder(move.sibling)) {
    // Never made, or removed at the very end: the folder holds every file.
    return {};
  }
  if (!move.rebuilt) {
    // A resume may find the folder half emptied, and then moves what is left, or already gone, and
    // then goes straight to making it.
    if (IsFolder(move.folder)) {
      if (std::string reason = MoveAll(move.folder, move.sibling, {}); !reason.empty()) {
        return Undo(move, reason);
      }
      // rmdir removes only an empty folder: a file that arrived after the listing makes it fail,
      // and is not lost.
      if (::rmdir(move.folder.c_str()) != 0) {
        return Undo(move, Failed("cannot remove " + Quoted(move.folder), errno));
      }
    }
    if (::mkdir(move.folder.c_str(), 0755) != 0 && !(errno == EEXIST && IsFolder(move.folder))) {
      return Undo(move, Failed("cannot make " + Quoted(move.folder) + " anew", errno));
    }
    // This must come before the first file returns, as a resume without the record would empty the
    // folder again. After a stop between the making and this call, the resume finds the folder
    // empty, removes it and makes it once more.
    if (const int error = markRebuilt(); error != 0) {
      return Undo(move, Failed("cannot record the move in the journal", error));
    }
    move.rebuilt = true;
  } else if (!IsFolder(move.folder) && ::mkdir(move.folder.c_str(), 0755) != 0) {
    return Failed("cannot make " + Quoted(move.folder) + " anew", errno) + ": the files wait in " +
           Quoted(move.sibling);
  }
  // No undo from here on: a failure leaves the rest in the sibling, and a resume skips the names
  // already back.
  if (std::string reason = MoveAll(move.sibling, move.folder, move.names); !reason.empty()) {
    return reason + ": the others wait in " + Quoted(move.sibling);
  }
  if (::rmdir(move.sibling.c_str()) != 0 && Exists(move.sibling)) {
    return Failed("cannot remove " + Quoted(move.sibling), errno);
  }
  return {};
}

}  // namespace cmds
