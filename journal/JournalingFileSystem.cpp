#include "journal/JournalingFileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "journal/Revert.h"
#include "platform/RenameNoReplace.h"

namespace journal {

namespace {

using mpeg::platform::File;
using mpeg::platform::FileStamp;

// An open file whose writes and cuts join the batch instead of reaching the file, and whose
// reads show the file with the batch's changes made.
class JournaledFile final : public File {
 public:
  JournaledFile(std::unique_ptr<File> inner, std::string path, bool writable,
                JournalingFileSystem& files)
      : inner_(std::move(inner)), path_(std::move(path)), writable_(writable), files_(files) {}

  std::int64_t Size() override {
    const auto* pending = files_.PendingFor(path_);
    return pending != nullptr ? pending->changes.back().newSize : inner_->Size();
  }
  bool Seek(std::int64_t position) override {
    if (position < 0) {
      errno = EINVAL;
      return false;
    }
    position_ = position;
    return true;
  }
  std::int64_t Read(void* buffer, std::int64_t count) override {
    const std::int64_t got = ReadAt(position_, static_cast<char*>(buffer), count);
    if (got > 0 && got <= kKeptRead) {
      lastRead_.assign(static_cast<const char*>(buffer), static_cast<std::size_t>(got));
      lastReadAt_ = position_;
    }
    if (got > 0) position_ += got;
    return got;
  }
  std::int64_t Write(const void* buffer, std::int64_t count) override {
    Change change;
    if (!Describe(position_, count, change)) return -1;
    change.newBytes.assign(static_cast<const char*>(buffer), static_cast<std::size_t>(count));
    change.newSize = std::max(change.before.size, position_ + count);
    if (!Add(std::move(change))) return -1;
    position_ += count;
    return count;
  }
  bool Truncate(std::int64_t length) override {
    Change change;
    if (!Describe(length, -1, change)) return false;
    change.newSize = length;
    return Add(std::move(change));
  }
  std::int32_t DosDate() override { return inner_->DosDate(); }
  std::int64_t ModifiedSeconds() override { return inner_->ModifiedSeconds(); }
  bool SetModified(const mpeg::platform::FileTime& modified) override {
    return inner_->SetModified(modified);
  }
  bool Close() override {
    if (inner_ == nullptr) return true;
    bool closed = true;
    if (writable_ && files_.PendingFor(path_) != nullptr) {
      // Its changes are made with the batch, through the same open file, still locked.
      files_.Hold(path_, std::move(inner_));
    } else {
      closed = inner_->Close();
      inner_.reset();
    }
    if (writable_) files_.WriterClosed();
    return closed;
  }
  void ReleaseLock() override { inner_->ReleaseLock(); }
  int TakeLock() override { return inner_->TakeLock(); }
  bool Stamp(FileStamp& stamp) override {
    if (!inner_->Stamp(stamp)) return false;
    stamp.size = Size();
    return true;
  }

 private:
  // The bytes as they will be once the batch is made: the file's, then each change in turn.
  std::int64_t ReadAt(std::int64_t at, char* out, std::int64_t count) {
    const auto* pending = files_.PendingFor(path_);
    if (pending == nullptr) {
      if (!inner_->Seek(at)) return -1;
      return inner_->Read(out, count);
    }
    const std::int64_t n = std::clamp<std::int64_t>(Size() - at, 0, count);
    std::int64_t got = 0;
    if (n > 0) {
      if (!inner_->Seek(at) || (got = inner_->Read(out, n)) < 0) return -1;
    }
    std::memset(out + got, 0, static_cast<std::size_t>(n - got));
    for (const Change& change : pending->changes) {
      if (change.newBytes.empty()) {  // a cut: what follows reads as nothing, then as zeros
        const std::int64_t from = std::max(change.newSize, at);
        if (from < at + n)
          std::memset(out + (from - at), 0, static_cast<std::size_t>(at + n - from));
        continue;
      }
      const std::int64_t end = change.offset + static_cast<std::int64_t>(change.newBytes.size());
      const std::int64_t from = std::max(change.offset, at);
      const std::int64_t to = std::min(end, at + n);
      if (from < to) {
        std::memcpy(out + (from - at), change.newBytes.data() + (from - change.offset),
                    static_cast<std::size_t>(to - from));
      }
    }
    return n;
  }

  // The change of up to `limit` bytes (-1: to the end) at `offset`: the file as it stands,
  // and the bytes there.
  bool Describe(std::int64_t offset, std::int64_t limit, Change& change) {
    if (!writable_) {
      errno = EBADF;
      return false;
    }
    change.path = path_;
    change.offset = offset;
    if (!Stamp(change.before)) return false;
    std::int64_t count = std::max<std::int64_t>(0, change.before.size - offset);
    if (limit >= 0) count = std::min(count, limit);
    change.oldBytes.resize(static_cast<std::size_t>(count));
    const std::int64_t keptEnd = lastReadAt_ + static_cast<std::int64_t>(lastRead_.size());
    if (lastReadAt_ >= 0 && offset >= lastReadAt_ && offset + count <= keptEnd) {
      // A writer reads what it overwrites first (the tag at the end): those bytes serve.
      lastRead_.copy(change.oldBytes.data(), static_cast<std::size_t>(count),
                     static_cast<std::size_t>(offset - lastReadAt_));
    } else if (count > 0 && ReadAt(offset, change.oldBytes.data(), count) != count) {
      if (errno == 0) errno = EIO;
      return false;
    }
    return true;
  }
  bool Add(Change change) {
    lastReadAt_ = -1;  // the file reads otherwise from now on
    const int error = files_.Add(std::move(change));
    if (error == 0) return true;
    errno = error;
    return false;
  }

  std::unique_ptr<File> inner_;
  std::string path_;
  bool writable_;
  JournalingFileSystem& files_;
  std::int64_t position_ = 0;
  // The last small read, since the file was last changed.
  static constexpr std::int64_t kKeptRead = 4096;
  std::string lastRead_;
  std::int64_t lastReadAt_ = -1;
};

}  // namespace

JournalingFileSystem::~JournalingFileSystem() {
  // Changes of a command that never ended are not made, nor said done: it was cut short.
  if (journal_ != nullptr) journal_->DropBatch();
}

void JournalingFileSystem::NameErrors() {
  mpeg::platform::SetErrorText(kErrorNoJournal,
                               "the journal cannot record the change; nothing written");
}

JournalingFileSystem::SyncMode JournalingFileSystem::SyncModeFromEnvironment() {
  const char* value = std::getenv(kSyncVariable);
  if (value != nullptr && std::strcmp(value, "file") == 0) return SyncMode::kPerFile;
  if (value != nullptr && std::strcmp(value, "none") == 0) return SyncMode::kNone;
  return SyncMode::kPerFileSystem;
}

Journal* JournalingFileSystem::Recording() {
  if (!opened_) {
    opened_ = true;
    journal_ = open_();
  }
  return journal_;
}

const JournalingFileSystem::Pending* JournalingFileSystem::PendingFor(
    const std::string& path) const {
  const auto it = batch_.find(path);
  return it != batch_.end() ? &it->second : nullptr;
}

std::unique_ptr<File> JournalingFileSystem::Open(const std::string& path, bool writable,
                                                 int& error) {
  if (writable && Recording() == nullptr) {
    error = kErrorNoJournal;
    return nullptr;
  }
  // A full batch is made before the next file is opened, when no file of it is open.
  if (batchChanges_ >= kBatchSize || heldFiles_ >= kHeldFiles) FlushBatch();
  if (!writable) {
    auto file = inner_.Open(path, false, error);
    if (!file || PendingFor(path) == nullptr) return file;
    return std::make_unique<JournaledFile>(std::move(file), path, false, *this);
  }
  std::unique_ptr<File> file;
  const auto pending = batch_.find(path);
  if (pending != batch_.end() && pending->second.file != nullptr) {
    // The same file again (read again after its write): it is still to be read as the batch
    // will leave it, so its held file waits for its write without its lock, and so do all the
    // batch's files, now and until it is made: this open may wait, and the batch's write then
    // takes their locks one at a time. Nobody waits while holding a lock.
    JoinSync();
    for (auto& entry : batch_) {
      if (entry.second.file != nullptr) entry.second.file->ReleaseLock();
    }
    batchUnlocked_ = true;
    file = inner_.Open(path, true, error);
  } else if (heldFiles_ > 0 || !syncing_.files.empty()) {
    // The files the batch holds keep their locks until it is made, and those of the last
    // batch until they are synced. Where this file's lock is taken (by one of them under
    // another name, or by another process, which may be waiting for one of them), both are
    // made first: nobody waits while holding a lock.
    file = inner_.OpenWriterWithoutWaiting(path, error);
    if (file == nullptr && error == EWOULDBLOCK) {
      Flush();
      file = inner_.Open(path, true, error);
    }
  } else {
    file = inner_.Open(path, true, error);
  }
  if (!file) return nullptr;
  return std::make_unique<JournaledFile>(std::move(file), path, true, *this);
}

int JournalingFileSystem::Add(Change change) {
  if (Recording() == nullptr) return kErrorNoJournal;
  try {
    journal_->Record(change);
  } catch (const StoreError&) {
    AbandonBatch(change.path);
    return kErrorNoJournal;
  }
  Pending& pending = batch_[change.path];
  if (pending.changes.empty()) pending.before = change.before;
  pending.changes.push_back(std::move(change));
  ++batchChanges_;
  return 0;
}

void JournalingFileSystem::AbandonBatch(const std::string& refused) {
  // The journal forgot the whole batch: none of its changes may be made. The file whose change
  // was refused is told by its writer.
  journal_->DropBatch();
  std::unordered_map<std::string, Pending> batch;
  batch.swap(batch_);
  batchChanges_ = 0;
  heldFiles_ = 0;
  batchUnlocked_ = false;
  std::vector<std::string> paths;
  for (const auto& entry : batch) {
    if (entry.first != refused) paths.push_back(entry.first);
  }
  std::sort(paths.begin(), paths.end());
  for (const std::string& path : paths) Fail(path, kErrorNoJournal);
}

void JournalingFileSystem::Hold(const std::string& path, std::unique_ptr<File> file) {
  const auto it = batch_.find(path);
  if (it == batch_.end() || it->second.file != nullptr) return;  // closes it
  if (batchUnlocked_) file->ReleaseLock();
  it->second.file = std::move(file);
  ++heldFiles_;
}

void JournalingFileSystem::Flush() {
  FlushBatch();
  JoinSync();
}

void JournalingFileSystem::FlushBatch() {
  if (batch_.empty()) return;
  std::unordered_map<std::string, Pending> batch;
  batch.swap(batch_);
  batchUnlocked_ = false;
  // Made, and failures told, in the order of the names.
  std::vector<std::pair<const std::string, Pending>*> files;
  files.reserve(batch.size());
  for (auto& entry : batch) files.push_back(&entry);
  std::sort(files.begin(), files.end(),
            [](const auto* a, const auto* b) { return a->first < b->first; });
  batchChanges_ = 0;
  heldFiles_ = 0;
  try {
    journal_->MakeDurable();
  } catch (const StoreError&) {
    journal_->DropBatch();
    for (const auto* entry : files) Fail(entry->first, kErrorNoJournal);
    return;
  }
  // The last batch's sync went on while this batch was read, recorded and made durable; its
  // files are said done once it is over, with the next records.
  JoinSync();
  std::vector<Change> done;
  std::vector<Synced> synced;
  for (auto* entry : files) Apply(entry->first, entry->second, done, synced);
  journal_->Done(std::move(done));
  if (!synced.empty()) StartSync(std::move(synced));
}

void JournalingFileSystem::StartSync(std::vector<Synced> files) {
  std::unordered_map<std::uint64_t, mpeg::platform::File*> fileSystems;  // device -> one file
  bool anyThread = true;
  for (const Synced& file : files) {
    fileSystems.emplace(file.device, file.file.get());
    anyThread = anyThread && file.file->SyncsOnAnyThread();
  }
  auto sync = [fileSystems] {
    std::unordered_map<std::uint64_t, int> errors;
    for (const auto& [device, file] : fileSystems) {
      errno = 0;
      errors[device] = file->SyncFileSystem() ? 0 : (errno != 0 ? errno : EIO);
    }
    return errors;
  };
  syncing_.files = std::move(files);
  syncing_.errors = std::async(anyThread ? std::launch::async : std::launch::deferred, sync);
}

void JournalingFileSystem::JoinSync() {
  if (!syncing_.errors.valid()) return;
  const std::unordered_map<std::uint64_t, int> errors = syncing_.errors.get();
  std::vector<Synced> files = std::move(syncing_.files);
  syncing_.files.clear();
  // The files are on the disk before the journal may say they are done.
  std::vector<Change> done;
  for (Synced& file : files) {
    errno = 0;
    int error = errors.at(file.device);
    if (error == 0 && !file.file->Close()) error = errno != 0 ? errno : EIO;
    if (error != 0) {
      file.file.reset();
      RevertChanges(file.changes, inner_, RevertMode::kRecover);
      Fail(file.path, error);
      continue;
    }
    for (Change& change : file.changes) done.push_back(std::move(change));
  }
  journal_->Done(std::move(done));
}

// Makes a file's changes of the batch, if it is still the file they were decided on.
void JournalingFileSystem::Apply(const std::string& path, Pending& pending,
                                 std::vector<Change>& done, std::vector<Synced>& synced) {
  int error = 0;
  std::unique_ptr<File> file = std::move(pending.file);
  if (file != nullptr) {
    if ((error = file->TakeLock()) != 0) return Fail(path, error);
  } else if (!(file = inner_.Open(path, true, error))) {
    return Fail(path, error);
  }
  FileStamp now;
  if (!file->Stamp(now)) return Fail(path, errno != 0 ? errno : EIO);
  if (!(now == pending.before)) return Fail(path, mpeg::platform::kErrorFileChanged);
  for (std::size_t i = 0; i < pending.changes.size(); ++i) {
    const Change& change = pending.changes[i];
    errno = 0;
    const auto length = static_cast<std::int64_t>(change.newBytes.size());
    const bool made =
        change.newBytes.empty()
            ? file->Truncate(change.newSize)
            : file->Seek(change.offset) && file->Write(change.newBytes.data(), length) == length;
    if (!made) {
      error = errno != 0 ? errno : EIO;
      file.reset();
      // Part of it may be made: the file goes back as it was.
      const std::vector<Change> tried(pending.changes.begin(), pending.changes.begin() + i + 1);
      RevertChanges(tried, inner_, RevertMode::kRecover);
      return Fail(path, error);
    }
  }
  // The tag is written either way: a time that cannot be set back is no failure of the change.
  if (keepTimes_) (void)file->SetModified(pending.before.modified);
  FileStamp after;
  if (!file->Stamp(after)) after = FileStamp{};
  for (Change& change : pending.changes) change.after = after;
  if (syncMode_ == SyncMode::kPerFileSystem) {
    synced.push_back({path, after.device, std::move(file), std::move(pending.changes)});
    return;
  }
  errno = 0;
  if ((syncMode_ != SyncMode::kNone && !file->Sync()) || !file->Close()) {
    error = errno != 0 ? errno : EIO;
    file.reset();
    RevertChanges(pending.changes, inner_, RevertMode::kRecover);
    return Fail(path, error);
  }
  for (Change& change : pending.changes) done.push_back(std::move(change));
}

void JournalingFileSystem::WriterClosed() {
  // A change outside any command scope is a command of its own, made at once.
  if (depth_ > 0 || batch_.empty()) return;
  Flush();
  Finish();
}

void JournalingFileSystem::Finish() {
  try {
    journal_->FinishCommand();
  } catch (const StoreError&) {
    // Left open, the command is put back at the next start: its files return as they were.
    unfinished_ = true;
  }
}

void JournalingFileSystem::Fail(const std::string& path, int error) {
  if (onFailure_) onFailure_(path, error);
}

int JournalingFileSystem::RenameNoReplace(const std::string& from, const std::string& to) {
  if (Recording() == nullptr) return kErrorNoJournal;
  Flush();  // the file's own changes come first
  Change change;
  change.kind = Change::Kind::kRename;
  change.path = from;
  change.newPath = to;
  if (mpeg::platform::DiffersOnlyInCase(from, to)) {
    change.temporaryPath = mpeg::platform::CaseRenameTemporary(to);
  }
  int error = 0;
  if (auto file = inner_.Open(from, false, error)) {
    file->Stamp(change.before);
  } else {
    return error;  // only regular files are renamed
  }
  change.newSize = change.before.size;
  try {
    journal_->Record(change);
    journal_->MakeDurable();
  } catch (const StoreError&) {
    journal_->DropBatch();
    return kErrorNoJournal;
  }
  int result = inner_.RenameNoReplace(from, to);
  if (result == 0) {
    // Both names on the disk before the journal may say the rename is done.
    const std::string toFolder = mpeg::platform::PathPart(to);
    const std::string fromFolder = mpeg::platform::PathPart(from);
    result = inner_.SyncFolder(toFolder);
    if (result == 0 && fromFolder != toFolder) result = inner_.SyncFolder(fromFolder);
    if (result != 0) {
      // Not known to be on the disk: the rename is taken back (what it said fails).
      inner_.RenameNoReplace(to, from);
      inner_.SyncFolder(fromFolder);
    }
  }
  if (result != 0) {
    // A change not made is not recorded: undo must not take it for the last one.
    try {
      journal_->Forget(change);
    } catch (const StoreError&) {
    }
    return result;
  }
  change.after = change.before;
  journal_->Done({change});
  return 0;
}

void JournalingFileSystem::CommandStarts(const std::string& name) {
  if (Recording() == nullptr || depth_++ != 0) return;
  unfinished_ = false;
  journal_->StartCommand(name);
}

void JournalingFileSystem::CommandEnds() {
  if (journal_ == nullptr || depth_ == 0) return;
  if (--depth_ > 0) return;
  Flush();
  Finish();
}

}  // namespace journal
