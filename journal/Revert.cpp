#include "journal/Revert.h"

#include <map>
#include <set>
#include <utility>

#include "mpegmodel/RenameNoReplace.h"

namespace journal {

namespace {

using mpeg::platform::File;
using mpeg::platform::FileStamp;
using mpeg::platform::FileSystem;

using FileKey = std::pair<std::uint64_t, std::uint64_t>;  // device, inode

FileKey KeyOf(const Change& change) {
  return {change.before.device, change.before.inode};
}

bool SameFile(const FileStamp& a, const FileStamp& b) {
  return a.device == b.device && a.inode == b.inode;
}

// The file at `path` and its stamp, when it is the one the change was made to.
std::unique_ptr<File> OpenSame(FileSystem& files, const std::string& path, const Change& change,
                               bool writable, FileStamp& stamp) {
  int error = 0;
  auto file = files.Open(path, writable, error);
  if (!file || !file->Stamp(stamp) || !SameFile(stamp, change.before)) return nullptr;
  return file;
}

std::string ReadAt(File& file, std::int64_t offset, std::int64_t count) {
  std::string bytes(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)), '\0');
  if (!file.Seek(offset)) return {};
  const std::int64_t got = file.Read(bytes.data(), count);
  bytes.resize(static_cast<std::size_t>(std::max<std::int64_t>(got, 0)));
  return bytes;
}

// Whether the file holds what the change left: its size, its new bytes, and (for the last
// change of the file) its modification time.
bool AsLeft(File& file, const FileStamp& stamp, const Change& change, bool lastOfFile) {
  if (stamp.size != change.newSize) return false;
  if (ReadAt(file, change.offset, static_cast<std::int64_t>(change.newBytes.size())) !=
      change.newBytes) {
    return false;
  }
  return !lastOfFile || !change.done || stamp.modifiedNs == change.after.modifiedNs;
}

// Whether the file holds what it held before the change (a change that never happened).
bool AsBefore(File& file, const FileStamp& stamp, const Change& change) {
  return stamp.size == change.before.size &&
         ReadAt(file, change.offset, static_cast<std::int64_t>(change.oldBytes.size())) ==
             change.oldBytes;
}

std::string RevertBytes(FileSystem& files, const Change& change, RevertMode mode, bool lastOfFile) {
  FileStamp stamp;
  {
    const auto look = OpenSame(files, change.path, change, false, stamp);
    if (!look) return "not found as the command left it";
    if (AsBefore(*look, stamp, change)) return {};
    if (mode == RevertMode::kUndo && !AsLeft(*look, stamp, change, lastOfFile)) {
      return "changed since the command; not reverted";
    }
  }
  const auto file = OpenSame(files, change.path, change, true, stamp);
  if (!file) return "cannot be opened for writing";
  if (!file->Seek(change.offset) ||
      file->Write(change.oldBytes.data(), static_cast<std::int64_t>(change.oldBytes.size())) !=
          static_cast<std::int64_t>(change.oldBytes.size()) ||
      !file->Truncate(change.before.size) || !file->SetModified(change.before.modifiedNs) ||
      !file->Close()) {
    return "cannot be written";
  }
  return {};
}

std::string RevertRename(FileSystem& files, const Change& change, RevertMode mode) {
  // Where a file system ignores letter case, both names of a case-only rename open the file:
  // the spelling in the folder tells which one it bears.
  const bool caseOnly = mpeg::platform::DiffersOnlyInCase(change.path, change.newPath);
  const auto bears = [&](const std::string& name) {
    FileStamp stamp;
    return !name.empty() && (!caseOnly || files.HoldsExactly(name)) &&
           OpenSame(files, name, change, false, stamp) != nullptr;
  };
  const bool old = bears(change.path);
  const bool renamed = bears(change.newPath);
  if (old && renamed && mode == RevertMode::kRecover) {
    // Cut short between linking the new name and removing the old: one name too many.
    if (files.RemoveName(change.newPath) != 0) {
      return "cannot remove the new name \"" + change.newPath + "\"";
    }
    return {};
  }
  if (old) return {};  // never renamed
  std::string from = change.newPath;
  if (!renamed) {
    // Cut short halfway through a rename by way of a temporary name.
    if (mode != RevertMode::kRecover || !bears(change.temporaryPath)) {
      return "not found under \"" + change.newPath + "\"";
    }
    from = change.temporaryPath;
  }
  if (files.RenameNoReplace(from, change.path) != 0) {
    return "cannot be renamed back from \"" + from + "\"";
  }
  return {};
}

}  // namespace

std::vector<FileOutcome> RevertChanges(const std::vector<Change>& changes, FileSystem& files,
                                       RevertMode mode) {
  // One outcome per file, named as it was before the command.
  std::map<FileKey, std::size_t> outcomeOf;
  std::vector<FileOutcome> outcomes;
  for (const Change& change : changes) {
    if (outcomeOf.emplace(KeyOf(change), outcomes.size()).second) {
      outcomes.push_back({change.path, true, {}});
    }
  }
  std::set<FileKey> seen;  // files whose later changes have been reverted
  for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
    FileOutcome& outcome = outcomes[outcomeOf[KeyOf(*it)]];
    const bool lastOfFile = seen.insert(KeyOf(*it)).second;
    if (!outcome.reverted) continue;  // an earlier change of a file left alone stays too
    const std::string reason = it->kind == Change::Kind::kRename
                                   ? RevertRename(files, *it, mode)
                                   : RevertBytes(files, *it, mode, lastOfFile);
    if (!reason.empty()) {
      outcome.reverted = false;
      outcome.reason = reason;
    }
  }
  return outcomes;
}

}  // namespace journal
