/*
 * Writes small record files into the journal's folder, each sharing its stem with the lock of the
 * command that made it. A running command syncs its record before acting on it and removes it at
 * the end. If it dies, the record stays, and RemoveLeftoverCopies or OrderRecord::Abandoned
 * recognises it by its lock no longer being held. Zero bytes end the entries, so a reader can tell
 * a whole entry from one cut short.
 */
#include "journal/StickRecords.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

namespace journal {

namespace {

constexpr std::string_view kLockSuffix = ".lock";
constexpr std::string_view kCopiesSuffix = ".copies";
constexpr std::string_view kOrderSuffix = ".order";
constexpr std::string_view kOrderHeader = "merlivaid3 order 1\n";
constexpr char kRebuiltMark = 'R';

// The name must end in the lock suffix, which is not checked here: "x.lock" gives "x".
std::string Stem(const std::string& lockName) {
  return lockName.substr(0, lockName.size() - kLockSuffix.size());
}

// Strictly longer, so a file named just like the suffix, with no stem, does not match.
bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() > end.size() && text.substr(text.size() - end.size()) == end;
}

// Records of `suffix` in the folder whose command's lock is no longer held: record and lock
// file names.
std::vector<std::pair<std::string, std::string>> DeadRecords(const std::string& folder,
                                                             std::string_view suffix) {
  // Collected first and returned, so callers delete files only after the folder scan is over. A
  // folder that cannot be opened looks like one without records.
  std::vector<std::pair<std::string, std::string>> dead;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return dead;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (!EndsWith(name, suffix)) continue;
    const std::string lock = name.substr(0, name.size() - suffix.size()) + std::string(kLockSuffix);
    if (!CommandLock::IsHeld(folder, lock)) dead.emplace_back(name, lock);
  }
  ::closedir(dir);
  return dead;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Returns 0 or an error number. A write may take only part of the bytes, so the loop goes on from
// `done`; a write of zero bytes sets no errno and is reported as EIO. Success means the data has
// been synced too.
int WriteSynced(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return put == 0 ? EIO : errno;
    done += static_cast<std::size_t>(put);
  }
  return ::fdatasync(fd) == 0 ? 0 : errno;
}

// A new or renamed file survives a power cut only once its folder entry is synced as well. Failure
// is not reported, so callers cannot depend on it.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Fields between zero bytes; an empty field ends the list of names.
std::string Encoded(const FolderOrder& order) {
  // Folder "/m/A", sibling "/m/B" and names "1", "2" become the header, then /m/A, /m/B, 1 and 2,
  // each followed by a zero byte, then one more zero byte. MarkRebuilt appends its mark after
  // that.
  std::string bytes(kOrderHeader);
  for (const std::string* field : {&order.folder, &order.sibling}) bytes += *field + '\0';
  for (const std::string& name : order.names) bytes += name + '\0';
  bytes += '\0';
  return bytes;
}

bool Decoded(const std::string& bytes, FolderOrder& order) {
  if (bytes.compare(0, kOrderHeader.size(), kOrderHeader) != 0) return false;
  std::vector<std::string> fields;
  std::size_t start = kOrderHeader.size();
  for (;;) {
    const std::size_t end = bytes.find('\0', start);
    if (end == std::string::npos) return false;  // cut short: never made durable
    // The first two fields are folder and sibling, so an empty one there is stored and refused at
    // the end, not taken for the end of the list. With two names, the stop comes when `fields`
    // holds four.
    if (end == start && fields.size() >= 2) {
      order.rebuilt = bytes.find(kRebuiltMark, end + 1) != std::string::npos;
      break;
    }
    fields.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  order.folder = fields[0];
  order.sibling = fields[1];
  order.names.assign(fields.begin() + 2, fields.end());
  return !order.folder.empty() && !order.sibling.empty();
}

}  // namespace

TemporaryCopies::TemporaryCopies(const std::string& folder) : lock_(folder) {
  if (lock_.Name().empty()) {
    error_ = folder + ": cannot create a lock file: " + std::strerror(errno);
    return;
  }
  list_ = folder + "/" + Stem(lock_.Name()) + std::string(kCopiesSuffix);
  // O_EXCL refuses a list that already exists instead of adding to it. On failure `fd_` stays
  // negative, which makes Add return EBADF.
  fd_ = ::open(list_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    error_ = list_ + ": " + std::strerror(errno);
    return;
  }
  SyncFolder(folder);
}

// The list goes while the lock is still held; released first, the lock would let another command
// take the list for a dead one's.
TemporaryCopies::~TemporaryCopies() {
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(list_.c_str());
  }
  lock_.Release();
}

// The caller may make the copy only after this returns 0, or a kill could leave a copy no list
// mentions. The path needs a slash, since RemoveLeftoverCopies skips entries without one.
int TemporaryCopies::Add(const std::string& path) {
  if (fd_ < 0) return EBADF;
  return WriteSynced(fd_, path + '\0');
}

std::vector<std::string> RemoveLeftoverCopies(const std::string& folder,
                                              const std::string& prefix) {
  std::vector<std::string> removed;
  for (const auto& [list, lock] : DeadRecords(folder, kCopiesSuffix)) {
    const std::string bytes = ReadWhole(folder + "/" + list);
    for (std::size_t start = 0; start < bytes.size();) {
      const std::size_t end = bytes.find('\0', start);
      // Only a whole entry counts: one cut short was never followed by a copy.
      if (end == std::string::npos) break;
      const std::string stem = bytes.substr(start, end - start);
      start = end + 1;
      const std::size_t slash = stem.rfind('/');
      if (slash == std::string::npos) continue;
      const std::string where = stem.substr(0, slash);
      const std::string name = stem.substr(slash + 1);
      // The bare prefix is refused as well, since it would match the temporary files of other
      // commands. With prefix "tmp-", the stem "/s/A/tmp-7" passes and "/s/A/song" does not.
      if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
      DIR* dir = ::opendir(where.c_str());
      if (dir == nullptr) continue;
      // Gathered before any unlink, because deleting during readdir can affect which entries it
      // still returns.
      std::vector<std::string> found;
      while (const dirent* entry = ::readdir(dir)) {
        const std::string_view entryName = entry->d_name;
        if (entryName.substr(0, name.size()) == name) found.push_back(where + "/" + entry->d_name);
      }
      ::closedir(dir);
      for (const std::string& path : found) {
        if (::unlink(path.c_str()) == 0) removed.push_back(path);
      }
    }
    ::unlink((folder + "/" + list).c_str());
    ::unlink((folder + "/" + lock).c_str());
  }
  return removed;
}

std::unique_ptr<OrderRecord> OrderRecord::Start(const std::string& folder, const FolderOrder& order,
                                                std::string& error) {
  // Taken before the record exists: its name supplies the stem, and while it is held no other
  // command counts the record as abandoned.
  auto lock = std::make_unique<CommandLock>(folder);
  if (lock->Name().empty()) {
    error = folder + ": cannot create a lock file: " + std::strerror(errno);
    return nullptr;
  }
  const std::string path = folder + "/" + Stem(lock->Name()) + std::string(kOrderSuffix);
  // Written whole under another name, then renamed: a record is complete or absent.
  const std::string fresh = path + "-new";
  const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  int code = fd < 0 ? errno : WriteSynced(fd, Encoded(order));
  if (fd >= 0) ::close(fd);
  // Renamed only after the contents are synced, so the final name never stands for a partly
  // written record.
  if (code == 0 && ::rename(fresh.c_str(), path.c_str()) != 0) code = errno;
  if (code != 0) {
    ::unlink(fresh.c_str());
    error = path + ": " + std::strerror(code);
    lock->Release();
    return nullptr;
  }
  SyncFolder(folder);
  // The lock path stays empty because this command owns its lock and releases it through `lock_`;
  // records from Abandoned have the path and no `lock_`.
  std::unique_ptr<OrderRecord> record(new OrderRecord(path, std::string(), order));
  record->lock_ = std::move(lock);
  return record;
}

std::vector<std::unique_ptr<OrderRecord>> OrderRecord::Abandoned(const std::string& folder) {
  std::vector<std::unique_ptr<OrderRecord>> records;
  for (const auto& [name, lock] : DeadRecords(folder, kOrderSuffix)) {
    const std::string path = folder + "/" + name;
    FolderOrder order;
    if (!Decoded(ReadWhole(path), order)) {
      // Never complete, so no file was moved for it.
      ::unlink(path.c_str());
      ::unlink((folder + "/" + lock).c_str());
      continue;
    }
    // The dead command's lock file is left until Finish, so the record can be found again if this
    // command dies too.
    records.emplace_back(new OrderRecord(path, folder + "/" + lock, std::move(order)));
  }
  // Leftovers of records that never got their final name.
  DIR* dir = ::opendir(folder.c_str());
  if (dir != nullptr) {
    std::vector<std::string> fresh;
    // These names end in "-new", so the search for the plain suffix above passes them by.
    const std::string suffix = std::string(kOrderSuffix) + "-new";
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (!EndsWith(name, suffix)) continue;
      const std::string lock =
          name.substr(0, name.size() - suffix.size()) + std::string(kLockSuffix);
      // A held lock means its command may still be between writing the file and renaming it.
      if (!CommandLock::IsHeld(folder, lock)) fresh.push_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : fresh) ::unlink((folder + "/" + name).c_str());
  }
  return records;
}

// Leaves the record on the disk; without Finish, a later Abandoned can find it once its lock is no
// longer held.
OrderRecord::~OrderRecord() = default;

// Appends one byte instead of rewriting, so the record stays readable whether or not the mark
// arrives. The flag in memory changes only after the sync, so a failed call can be repeated; once
// set, further calls do nothing.
int OrderRecord::MarkRebuilt() {
  if (order_.rebuilt) return 0;
  const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return errno;
  const int code = WriteSynced(fd, std::string(1, kRebuiltMark));
  ::close(fd);
  if (code == 0) order_.rebuilt = true;
  return code;
}

// The record goes before its lock, so it is never on the disk as an unlocked record of a finished
// move.
void OrderRecord::Finish() {
  ::unlink(path_.c_str());
  if (!lockPath_.empty()) ::unlink(lockPath_.c_str());
  if (lock_) lock_->Release();
}

}  // namespace journal
