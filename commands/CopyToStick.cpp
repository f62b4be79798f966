#include "commands/CopyToStick.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <vector>

#include "commands/NamePattern.h"
#include "commands/ReadCheck.h"
#include "commands/RenameFiles.h"
#include "commands/StickCommon.h"
#include "commands/TrackNumbers.h"
#include "commands/VolumeType.h"
#include "commands/WriteTags.h"
#include "mpegmodel/TextUtils.h"
#include "mpegmodel/macros/MacroTemplate.h"
#include "platform/Platform.h"
#include "platform/RenameNoReplace.h"

namespace cmds {

namespace {

using stick::Exists;
using stick::Failed;
using stick::Quoted;

constexpr std::size_t kChunk = 1 << 20;

std::string WithoutTrailingSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::int64_t ModifiedNs(const struct stat& info) {
  return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

// The record as the copy's tag will be: the cells laid over the source's tag.
mpeg::TMPEGAudio CopyRecord(const TagGrid& grid, int row, const mpeg::TMPEGAudio& analysed) {
  mpeg::TMPEGAudio record = analysed;
  record.OnOpenError = nullptr;
  record.DefaultTitle = "";
  record.DefaultArtist = "";
  if (!record.HasTag()) StartEmptyTag(record);
  ApplyRow(grid, row, record);
  return record;
}

// One level of folders: a single name, never "." or "..".
struct FolderLevel {
  mpeg::TMacroTemplate nameTemplate;
};

std::optional<std::vector<FolderLevel>> FolderLevels(const std::string& folders) {
  std::vector<FolderLevel> levels;
  if (folders.empty()) return levels;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = folders.find('/', start);
    const std::string level = folders.substr(start, slash - start);
    if (!level.empty()) {
      const auto prepared = NameTemplate(level);
      if (!prepared) return std::nullopt;
      levels.push_back({mpeg::TMacroTemplate(*prepared)});
    }
    if (slash == std::string::npos) return levels;
    start = slash + 1;
  }
}

// A value of a folder template as one folder's name; empty when it gives none.
std::string FolderName(const std::string& value, bool portable) {
  std::string name = portable ? PortableBaseName(value, "") : value;
  std::replace(name.begin(), name.end(), '/', '-');
  if (name == "." || name == "..") return {};
  return name;
}

std::string SourceName(const std::string& path, bool portable) {
  const std::string name = mpeg::platform::NamePart(path);
  if (!portable) return name;
  const std::size_t dot = name.rfind('.');
  const std::string extension = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
  return PortableBaseName(name.substr(0, name.size() - extension.size()), extension) + extension;
}

std::string Folded(const std::string& path, bool ignoreCase) {
  return ignoreCase ? mpeg::LowerCaseAscii(path) : path;
}

bool ReadAll(int fd, char* buffer, std::size_t count, std::int64_t position) {
  while (count > 0) {
    const ssize_t got = ::pread(fd, buffer, count, position);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got == 0) errno = EIO;
      return false;
    }
    buffer += got;
    count -= static_cast<std::size_t>(got);
    position += got;
  }
  return true;
}

bool WriteAll(int fd, const char* buffer, std::size_t count) {
  while (count > 0) {
    const ssize_t put = ::write(fd, buffer, count);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = EIO;
      return false;
    }
    buffer += put;
    count -= static_cast<std::size_t>(put);
  }
  return true;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Writes the copy into `out`, synced; the reason on failure. The tag goes out with the last
// bytes of audio: on FUSE every write is a round trip to the daemon.
std::string WriteCopy(int source, const PlannedCopy& copy, int out) {
  std::vector<char> buffer(kChunk + copy.tag.size());
  for (std::int64_t done = 0; done < copy.audioBytes || done == 0;) {
    const auto count = static_cast<std::size_t>(
        std::min<std::int64_t>(copy.audioBytes - done, static_cast<std::int64_t>(kChunk)));
    if (count > 0 && !ReadAll(source, buffer.data(), count, done)) {
      return Failed("cannot read it", errno);
    }
    done += static_cast<std::int64_t>(count);
    std::size_t outCount = count;
    if (done == copy.audioBytes) {
      std::copy(copy.tag.begin(), copy.tag.end(),
                buffer.begin() + static_cast<std::ptrdiff_t>(count));
      outCount += copy.tag.size();
    }
    if (!WriteAll(out, buffer.data(), outCount)) return Failed("cannot write the copy", errno);
    if (done == copy.audioBytes) break;
  }
  if (::fsync(out) != 0) return Failed("cannot write the copy", errno);
  return {};
}

// Reads the copy back from the volume through `in`, the descriptor that wrote and synced it (on
// FUSE an open is a round trip), and compares it with the source and the tag.
std::string CheckCopy(int source, const PlannedCopy& copy, int in) {
  // What is cached was written by us: drop it, so that the volume's bytes are read.
  ::posix_fadvise(in, 0, 0, POSIX_FADV_DONTNEED);
  std::vector<char> expected(kChunk);
  std::vector<char> got(kChunk);
  for (std::int64_t done = 0; done < copy.CopySize();) {
    const auto count = static_cast<std::size_t>(
        std::min<std::int64_t>(copy.CopySize() - done, static_cast<std::int64_t>(kChunk)));
    if (!ReadAll(in, got.data(), count, done)) {
      return Failed("cannot read the copy back", errno);
    }
    // The part that is audio comes from the source, the rest from the tag.
    const auto fromSource = static_cast<std::size_t>(
        std::clamp<std::int64_t>(copy.audioBytes - done, 0, static_cast<std::int64_t>(count)));
    if (fromSource > 0 && !ReadAll(source, expected.data(), fromSource, done)) {
      return Failed("cannot read it", errno);
    }
    for (std::size_t i = fromSource; i < count; ++i) {
      expected[i] = static_cast<char>(copy.tag[static_cast<std::size_t>(
          done + static_cast<std::int64_t>(i) - copy.audioBytes)]);
    }
    if (!std::equal(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(count),
                    expected.begin())) {
      return "the copy read back differs from the source";
    }
    done += static_cast<std::int64_t>(count);
  }
  // Nothing more behind it.
  char extra = 0;
  if (::pread(in, &extra, 1, copy.CopySize()) != 0) return "the copy read back is longer";
  return {};
}

// Writes the copy under `temporary`, synced, and reads it back: a copy that differs never takes
// its real name.
std::string WriteAndCheck(int source, const PlannedCopy& copy, const std::string& temporary) {
  Descriptor out(::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (out.Get() < 0) return Failed("cannot make " + Quoted(temporary), errno);
  std::string reason = WriteCopy(source, copy, out.Get());
  if (reason.empty()) reason = CheckCopy(source, copy, out.Get());
  if (reason.empty() && !out.Close()) reason = Failed("cannot write the copy", errno);
  return reason;
}

void SyncFolder(const std::string& folder) {
  // Some file systems (FUSE ones among them) cannot sync a folder; the rename stands anyway.
  const Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() >= 0) ::fsync(dir.Get());
}

// The copies of one command: what it learnt of the volume, kept from one copy to the next,
// since on FUSE every call is a round trip to the daemon.
class Copier {
 public:
  ~Copier() {
    if (!lastFolder_.empty()) SyncFolder(lastFolder_);
  }
  Copier(const Copier&) = delete;
  Copier& operator=(const Copier&) = delete;
  Copier(const std::string& destination, const CopySteps& steps)
      : destination_(destination), steps_(steps), calls_(mpeg::platform::PosixRenameCalls()) {
    // Once refused, a call is not tried again: FAT through FUSE has neither.
    const auto remember = [](auto call, std::shared_ptr<int> refusal) {
      return [call, refusal](const std::string& from, const std::string& to) {
        if (*refusal != 0) return *refusal;
        const int error = call(from, to);
        if (error == EINVAL || error == ENOSYS || error == EPERM || error == EOPNOTSUPP) {
          *refusal = error;
        }
        return error;
      };
    };
    calls_.renameNoReplace = remember(calls_.renameNoReplace, std::make_shared<int>(0));
    calls_.link = remember(calls_.link, std::make_shared<int>(0));
    std::random_device random;
    token_ = std::to_string(::getpid()) + "-" + std::to_string(random() % 1000000) + "-";
  }

  std::string Copy(const PlannedCopy& copy) {
    const std::string folder = mpeg::platform::PathPart(copy.target);
    std::string reason = MakeFolders(WithoutTrailingSlash(folder));
    if (!reason.empty()) return reason;

    Descriptor source(::open(copy.source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (source.Get() < 0 || ::fstat(source.Get(), &info) != 0) {
      return Failed("cannot read it", errno);
    }
    if (info.st_size != copy.sourceSize || ModifiedNs(info) != copy.sourceModifiedNs) {
      return "changed since it was read; not copied";
    }

    // The journal learns each folder's temporary names once: they share this command's token.
    const std::string stem = folder + kTemporaryCopyPrefix + token_;
    if (steps_.beforeTemporary && recorded_.insert(folder).second) {
      if (const int error = steps_.beforeTemporary(stem); error != 0) {
        recorded_.erase(folder);
        return Failed("cannot record the copy in the journal", error);
      }
    }
    const std::string temporary = stem + std::to_string(++number_);
    reason = WriteAndCheck(source.Get(), copy, temporary);
    if (reason.empty()) {
      const int error = mpeg::platform::RenameNoReplaceWith(calls_, temporary, copy.target);
      if (error == EEXIST) {
        reason = Quoted(copy.target) + " already exists; not copied";
      } else if (error != 0) {
        reason = Failed("cannot name the copy " + Quoted(copy.target), error);
      }
    }
    if (!reason.empty()) {
      ::unlink(temporary.c_str());
      return reason;
    }
    // A rename lost to a pulled stick leaves a temporary name, which the journal removes: the
    // folder is synced once, when the copies move on to another one or end.
    if (!lastFolder_.empty() && lastFolder_ != folder) SyncFolder(lastFolder_);
    lastFolder_ = folder;
    return {};
  }

 private:
  // Makes the folders of `folder` below the destination that are missing; the reason on failure.
  std::string MakeFolders(const std::string& folder) {
    if (made_.count(folder) != 0) return {};
    for (std::size_t slash = folder.find('/', destination_.size() + 1);;
         slash = folder.find('/', slash + 1)) {
      const std::string part = folder.substr(0, slash);
      if (made_.count(part) == 0 && ::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
        return Failed("cannot make the folder " + Quoted(part), errno);
      }
      made_.insert(part);
      if (slash == std::string::npos) return {};
    }
  }

  std::string destination_;
  const CopySteps& steps_;
  mpeg::platform::RenameCalls calls_;
  std::string token_;
  int number_ = 0;
  std::set<std::string> made_;
  std::set<std::string> recorded_;
  std::string lastFolder_;
};

// Whether an earlier plan found the same target free: on FUSE each look is a round trip.
bool FreeEarlier(const CopyPlan* earlier, const PlannedCopy& copy) {
  const auto index = static_cast<std::size_t>(copy.row - 1);
  if (earlier == nullptr || index >= earlier->copies.size()) return false;
  const PlannedCopy& before = earlier->copies[index];
  return before.row == copy.row && before.outcome == CopyOutcome::kCopy &&
         before.target == copy.target;
}

}  // namespace

CopyRule StickRule(const std::string& destination, const std::string& folders,
                   const std::string& pattern, bool portable) {
  const bool wanted = WantsPortableNames(VolumeKindOf(destination));
  CopyRule rule;
  rule.destination = destination;
  rule.folders = folders;
  rule.pattern = pattern;
  rule.portable = portable || wanted;
  rule.ignoreCase = wanted;
  return rule;
}

void StartEmptyTag(mpeg::TMPEGAudio& audio) {
  audio.SetTitle("");
  audio.SetArtist("");
  audio.SetAlbum("");
  audio.SetYear("");
  audio.SetComment("");
  audio.SetGenreNr(mpeg::kNoGenre);
  audio.SetTrack(0);
}

RowTexts CopyRowFromRecord(const std::string& path, const mpeg::TMPEGAudio& audio) {
  if (audio.HasTag()) return RowFromRecord(path, audio);
  mpeg::TMPEGAudio empty = audio;
  empty.OnOpenError = nullptr;
  empty.DefaultTitle = "";
  empty.DefaultArtist = "";
  StartEmptyTag(empty);
  RowTexts row = RowFromRecord(path, empty);
  row[kTitleColumn].clear();
  row[kArtistColumn].clear();
  return row;
}

CopyPlan PlanCopies(const TagGrid& grid, const CopyRule& rule, const Progress& progress,
                    const CopyPlan* earlier) {
  CopyPlan plan;
  const std::string destination = WithoutTrailingSlash(rule.destination);
  plan.destination = destination;
  const auto levels = FolderLevels(rule.folders);
  const NameMaker names(NameRule{rule.pattern, rule.portable});
  struct statvfs volume {};
  std::int64_t block = 4096;
  // A volume that reports no blocks at all (fusefat on FAT32) does not know its free space.
  if (::statvfs(destination.c_str(), &volume) == 0 && volume.f_blocks > 0) {
    plan.bytesFree =
        static_cast<std::int64_t>(volume.f_bavail) * static_cast<std::int64_t>(volume.f_frsize);
    block = std::max<std::int64_t>(static_cast<std::int64_t>(volume.f_frsize), 512);
  }
  const auto onVolume = [block](std::int64_t bytes) { return (bytes + block - 1) / block * block; };

  std::set<std::string> taken;
  std::set<std::string> folders;
  // Whether a folder below the destination stands already. Nothing is looked for inside one
  // that does not: on FUSE each look is a round trip.
  std::map<std::string, bool> existing;
  std::function<bool(const std::string&)> folderExists = [&](const std::string& path) {
    if (path.size() <= destination.size()) return true;
    const std::string key = Folded(path, rule.ignoreCase);
    if (const auto known = existing.find(key); known != existing.end()) return known->second;
    const bool found =
        folderExists(WithoutTrailingSlash(mpeg::platform::PathPart(path))) && Exists(path);
    existing[key] = found;
    return found;
  };
  mpeg::TMPEGAudio probe;
  probe.OnOpenError = nullptr;
  const int total = grid.FileRowCount();
  for (int row = 1; row <= total; ++row) {
    if (progress.Stopped()) break;
    progress.Step(row, total);
    PlannedCopy copy;
    copy.row = row;
    copy.source = grid.Cell(row, kPathColumn);
    // The file is looked at once more only when it cannot be analysed, to say why.
    struct stat info {};
    const bool found = ::stat(copy.source.c_str(), &info) == 0;
    if (found) probe.AssignFileName(copy.source);
    if (!found || !probe.IsValid()) {
      copy.error = ReadError(copy.source);
      copy.outcome = CopyOutcome::kUnreadable;
      copy.reason = copy.error != 0 ? mpeg::platform::ErrorText(copy.error)
                                    : "no MPEG audio found; not copied";
      plan.copies.push_back(std::move(copy));
      continue;
    }
    copy.sourceSize = info.st_size;
    copy.sourceModifiedNs = ModifiedNs(info);
    const mpeg::TMPEGAudio record = CopyRecord(grid, row, probe);
    copy.audioBytes =
        probe.FileSize() - (probe.HasTag() ? static_cast<std::int64_t>(mpeg::kTagSize) : 0);
    copy.tag = mpeg::BuildTagImage(record.Data());

    std::string folder = destination + "/";
    if (!levels) {
      copy.outcome = CopyOutcome::kRefused;
      copy.reason = "the folder template has an item that is not closed";
    }
    for (std::size_t i = 0; levels && i < levels->size() && copy.reason.empty(); ++i) {
      const std::string name =
          FolderName(ExpandName((*levels)[i].nameTemplate, record), rule.portable);
      if (name.empty()) {
        copy.outcome = CopyOutcome::kRefused;
        copy.reason = "the folder template gives no folder name for it; not copied";
      }
      folder += name + "/";
    }
    if (copy.reason.empty()) {
      std::string name = SourceName(copy.source, rule.portable);
      if (!rule.pattern.empty()) {
        const NameMaker::Name made = names.For(grid, row, probe);
        name = made.refused ? std::string() : mpeg::platform::NamePart(made.path);
      }
      if (name.empty() || name == "." || name == "..") {
        copy.outcome = CopyOutcome::kRefused;
        copy.reason = "the name template gives no usable name for it; not copied";
      }
      copy.target = folder + name;
    }
    if (copy.reason.empty()) {
      const std::string key = Folded(copy.target, rule.ignoreCase);
      if (taken.count(key) != 0) {
        copy.outcome = CopyOutcome::kTaken;
        copy.reason = "an earlier file is copied to " + Quoted(copy.target) + "; not copied";
      } else if (!FreeEarlier(earlier, copy) && folderExists(WithoutTrailingSlash(folder)) &&
                 Exists(copy.target)) {
        copy.outcome = CopyOutcome::kTaken;
        copy.reason = Quoted(copy.target) + " already exists; not copied";
      } else {
        taken.insert(key);
        plan.bytesNeeded += onVolume(copy.CopySize());
        for (std::size_t slash = folder.find('/', destination.size() + 1);
             slash != std::string::npos; slash = folder.find('/', slash + 1)) {
          const std::string part = folder.substr(0, slash);
          if (folders.insert(Folded(part, rule.ignoreCase)).second && !folderExists(part)) {
            plan.newFolders.push_back(part);
            plan.bytesNeeded += block;
          }
        }
      }
    }
    plan.copies.push_back(std::move(copy));
  }
  return plan;
}

CopyPlan PlanNumberedCopies(TagGrid& grid, const CopyRule& rule, bool number,
                            const Progress& progress) {
  CopyPlan plan = PlanCopies(grid, rule, progress);
  if (!number || progress.Stopped()) return plan;
  std::vector<std::string> targets;
  std::vector<int> rows;
  // A taken target counts too: the numbers may tell the names apart.
  for (const PlannedCopy& copy : plan.copies) {
    if (copy.outcome != CopyOutcome::kCopy && copy.outcome != CopyOutcome::kTaken) continue;
    targets.push_back(copy.target);
    rows.push_back(copy.row);
  }
  std::map<int, int> refused;  // row, its track
  const std::vector<int> tracks = TrackNumbers(targets, 1, true);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (tracks[i] > 255) {
      refused[rows[i]] = tracks[i];
    } else {
      grid.SetCell(rows[i], kTrackColumn, TrackText(tracks[i]));
    }
  }
  plan = PlanCopies(grid, rule, progress, &plan);
  for (PlannedCopy& copy : plan.copies) {
    const auto track = refused.find(copy.row);
    if (track == refused.end()) continue;
    copy.outcome = CopyOutcome::kRefused;
    copy.reason =
        "track " + std::to_string(track->second) + " is more than a tag holds (255); not copied";
  }
  return plan;
}

void CopyFiles(const CopyPlan& plan, const CopySteps& steps, const Progress& progress) {
  const int total = static_cast<int>(plan.copies.size());
  Copier copier(plan.destination, steps);
  for (const PlannedCopy& copy : plan.copies) {
    if (progress.Stopped()) return;
    progress.Step(copy.row, total);
    if (copy.outcome != CopyOutcome::kCopy) continue;
    const std::string reason = copier.Copy(copy);
    if (!reason.empty()) {
      if (steps.onFailure) steps.onFailure(copy, reason);
    } else if (steps.onCopied) {
      steps.onCopied(copy);
    }
  }
}

}  // namespace cmds
