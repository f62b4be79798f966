#include "journal/Revert.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "platform/RenameNoReplace.h"

namespace journal {

namespace {

using mpeg::platform::File;
using mpeg::platform::FileStamp;
using mpeg::platform::FileSystem;

using FileKey = std::pair<std::uint64_t, std::uint64_t>;  // device, inode

FileKey KeyOf(const Change& change) {
  return {change.before.device, change.before.inode};
}

// Whether `stamp` may be the file `before` describes: device and inode are only hints (a stick
// plugged in again gets another device number, and on some file systems other inodes), so a
// file whose size and time are the recorded ones counts too.
bool MayBeSameFile(const FileStamp& stamp, const FileStamp& before) {
  return (stamp.device == before.device && stamp.inode == before.inode) ||
         (stamp.size == before.size && stamp.modified == before.modified);
}

std::string ReadAt(File& file, std::int64_t offset, std::int64_t count) {
  std::string bytes(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)), '\0');
  if (!file.Seek(offset)) return {};
  const std::int64_t got = file.Read(bytes.data(), count);
  bytes.resize(static_cast<std::size_t>(std::max<std::int64_t>(got, 0)));
  return bytes;
}

// What a file shows of one change.
enum class Found {
  kBefore,  // the change was never made
  kMade,    // made, or torn: each byte it wrote is its own or the old one
  kOther,   // another program's change (bytes or size no writer of the change would leave)
};

Found Classify(File& file, const FileStamp& stamp, const Change& change) {
  const std::int64_t oldSize = change.before.size;
  const std::int64_t size = stamp.size;
  if (change.newBytes.empty()) {
    // A cut is made whole or not at all; the bytes it cut tell whether it was.
    if (size == change.newSize && change.newSize != oldSize) return Found::kMade;
    if (size != oldSize) return Found::kOther;
    const std::string there =
        ReadAt(file, change.offset, static_cast<std::int64_t>(change.oldBytes.size()));
    return there == change.oldBytes ? Found::kBefore : Found::kOther;
  }
  // A write: the size is the old one, the new one, or (a torn append) in between.
  const std::int64_t low = std::min(oldSize, change.newSize);
  const std::int64_t high = std::max(oldSize, change.newSize);
  if (size < low || size > high) return Found::kOther;
  const auto length = static_cast<std::int64_t>(change.newBytes.size());
  const std::int64_t readable = std::clamp<std::int64_t>(size - change.offset, 0, length);
  const std::string there = ReadAt(file, change.offset, readable);
  if (static_cast<std::int64_t>(there.size()) != readable) return Found::kOther;
  bool allOld = size == oldSize;
  for (std::size_t i = 0; i < there.size(); ++i) {
    // Past the old end of the file, a torn append may leave zeros.
    const char old = i < change.oldBytes.size() ? change.oldBytes[i] : '\0';
    if (there[i] != old) allOld = false;
    if (there[i] != change.newBytes[i] && there[i] != old) return Found::kOther;
  }
  return allOld ? Found::kBefore : Found::kMade;
}

// Whether the file holds exactly what the change left: its size, its new bytes, and (for the
// last change of the file) its modification time.
bool AsLeft(File& file, const FileStamp& stamp, const Change& change, bool lastOfFile) {
  if (stamp.size != change.newSize) return false;
  if (ReadAt(file, change.offset, static_cast<std::int64_t>(change.newBytes.size())) !=
      change.newBytes) {
    return false;
  }
  return !lastOfFile || !change.done || stamp.modified == change.after.modified;
}

FileOutcome Failed(RevertFailure failure, std::string detail = {}) {
  FileOutcome outcome;
  outcome.failure = failure;
  outcome.detail = std::move(detail);
  return outcome;
}

// Decided and written under the file's lock (a writer's open takes it), so no other writer of
// ours comes in between.
// The files put back wait for one sync of each file system (syncfs): one file of each is kept
// open for it, and the outcomes that depend on it are noted.
struct PendingSyncs {
  std::map<std::uint64_t, std::unique_ptr<File>> files;  // by device
  std::map<std::uint64_t, std::vector<std::size_t>> outcomes;
};

FileOutcome RevertBytes(FileSystem& files, const Change& change, RevertMode mode, bool lastOfFile,
                        PendingSyncs& syncs, std::size_t outcome) {
  int error = 0;
  // A look first: the platform refuses a writer of a file that changed since its last read
  // (the command's own analysis, on this thread).
  if (!files.Open(change.path, false, error)) return Failed(RevertFailure::kNotFound);
  auto file = files.Open(change.path, true, error);
  FileStamp stamp;
  if (!file) {
    return Failed(error == ENOENT ? RevertFailure::kNotFound : RevertFailure::kCannotOpen);
  }
  if (!file->Stamp(stamp)) return Failed(RevertFailure::kNotFound);
  const Found found = Classify(*file, stamp, change);
  if (found == Found::kBefore) return {};
  if (found == Found::kOther ||
      (mode == RevertMode::kUndo && !AsLeft(*file, stamp, change, lastOfFile))) {
    return Failed(RevertFailure::kChangedByOther);
  }
  if (!file->Seek(change.offset) ||
      file->Write(change.oldBytes.data(), static_cast<std::int64_t>(change.oldBytes.size())) !=
          static_cast<std::int64_t>(change.oldBytes.size()) ||
      !file->Truncate(change.before.size) || !file->SetModified(change.before.modified)) {
    return Failed(RevertFailure::kCannotWrite);
  }
  syncs.outcomes[stamp.device].push_back(outcome);
  std::unique_ptr<File>& kept = syncs.files[stamp.device];
  if (kept == nullptr) {
    kept = std::move(file);
    kept->ReleaseLock();  // kept for the sync alone: the next change of the file opens it again
  } else if (!file->Close()) {
    return Failed(RevertFailure::kCannotWrite);
  }
  return {};
}

FileOutcome RevertRename(FileSystem& files, const Change& change, RevertMode mode) {
  // Where a file system ignores letter case, both names of a case-only rename open the file:
  // the spelling in the folder tells which one it bears.
  const bool caseOnly = mpeg::platform::DiffersOnlyInCase(change.path, change.newPath);
  const auto bears = [&](const std::string& name) {
    if (name.empty() || (caseOnly && !files.HoldsExactly(name))) return false;
    int error = 0;
    const auto file = files.Open(name, false, error);
    FileStamp stamp;
    return file != nullptr && file->Stamp(stamp) && MayBeSameFile(stamp, change.before);
  };
  const bool old = bears(change.path);
  const bool renamed = bears(change.newPath);
  if (old && renamed && mode == RevertMode::kRecover) {
    // Cut short between linking the new name and removing the old: one name too many.
    if (files.RemoveName(change.newPath) != 0) {
      return Failed(RevertFailure::kCannotRemoveName, change.newPath);
    }
    files.SyncFolder(mpeg::platform::PathPart(change.newPath));
    return {};
  }
  if (old) return {};  // never renamed
  std::string from = change.newPath;
  if (!renamed) {
    // Cut short halfway through a rename by way of a temporary name.
    if (mode != RevertMode::kRecover || !bears(change.temporaryPath)) {
      return Failed(RevertFailure::kNotFound, change.newPath);
    }
    from = change.temporaryPath;
  }
  if (files.RenameNoReplace(from, change.path) != 0) {
    return Failed(RevertFailure::kCannotRenameBack, from);
  }
  // The old name is on the disk before the journal says so.
  const std::string oldFolder = mpeg::platform::PathPart(change.path);
  const std::string newFolder = mpeg::platform::PathPart(from);
  if (files.SyncFolder(oldFolder) != 0 ||
      (newFolder != oldFolder && files.SyncFolder(newFolder) != 0)) {
    return Failed(RevertFailure::kCannotWrite);
  }
  return {};
}

}  // namespace

std::string EnglishReason(RevertFailure failure, const std::string& detail) {
  switch (failure) {
    case RevertFailure::kNone:
      return {};
    case RevertFailure::kChangedByOther:
      return "changed by another program since; left as it is";
    case RevertFailure::kNotFound:
      return detail.empty() ? "not found as the command left it"
                            : "not found under \"" + detail + "\"";
    case RevertFailure::kCannotOpen:
      return "cannot be opened for writing";
    case RevertFailure::kCannotWrite:
      return "cannot be written";
    case RevertFailure::kCannotRenameBack:
      return "cannot be renamed back from \"" + detail + "\"";
    case RevertFailure::kCannotRemoveName:
      return "cannot remove the new name \"" + detail + "\"";
  }
  return {};
}

std::vector<FileOutcome> RevertChanges(const std::vector<Change>& changes, FileSystem& files,
                                       RevertMode mode) {
  // One outcome per file, named as it was before the command.
  std::map<FileKey, std::size_t> outcomeOf;
  std::vector<FileOutcome> outcomes;
  for (const Change& change : changes) {
    if (outcomeOf.emplace(KeyOf(change), outcomes.size()).second) {
      FileOutcome outcome;
      outcome.path = change.path;
      outcome.reverted = true;
      outcomes.push_back(std::move(outcome));
    }
  }
  const auto fail = [](FileOutcome& outcome, const FileOutcome& result) {
    outcome.reverted = false;
    outcome.failure = result.failure;
    outcome.detail = result.detail;
    outcome.reason = EnglishReason(result.failure, result.detail);
  };
  std::set<FileKey> seen;  // files whose later changes have been reverted
  PendingSyncs syncs;
  for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
    const std::size_t index = outcomeOf[KeyOf(*it)];
    FileOutcome& outcome = outcomes[index];
    const bool lastOfFile = seen.insert(KeyOf(*it)).second;
    if (!outcome.reverted) continue;  // an earlier change of a file left alone stays too
    const FileOutcome result = it->kind == Change::Kind::kRename
                                   ? RevertRename(files, *it, mode)
                                   : RevertBytes(files, *it, mode, lastOfFile, syncs, index);
    if (result.failure != RevertFailure::kNone) fail(outcome, result);
  }
  // What was put back is on the disk before anyone is told so.
  for (auto& [device, file] : syncs.files) {
    if (file->SyncFileSystem() && file->Close()) continue;
    for (const std::size_t index : syncs.outcomes[device]) {
      if (outcomes[index].reverted) fail(outcomes[index], Failed(RevertFailure::kCannotWrite));
    }
  }
  return outcomes;
}

}  // namespace journal
