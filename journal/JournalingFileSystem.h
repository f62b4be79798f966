#pragma once

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "journal/Journal.h"
#include "platform/Files.h"

namespace journal {

// Writes are refused: the journal cannot record them.
inline constexpr int kErrorNoJournal = mpeg::platform::kFirstLayerError;

// A file system that records every change in the journal before making it on the file system
// beneath: bytes written or cut, renames. Changes to files are gathered in batches: their
// records reach the disk together (one sync for many files), and only then are the files
// changed; until then, reading a file shows it as if they were made. Without a journal (it could
// not be opened), every change is refused and reads still work.
class JournalingFileSystem final : public mpeg::platform::FileSystem {
 public:
  // How many changes a batch gathers at most before they are made: each batch costs a sync of
  // the journal, which on a busy machine costs more than all else a file's change does.
  static constexpr std::size_t kBatchSize = 4096;
  // How many files of a batch it keeps open, to write them without opening them again; the
  // batch is made when it holds this many, well below the usual limit of open files.
  static constexpr std::size_t kHeldFiles = 256;

  JournalingFileSystem(mpeg::platform::FileSystem& inner, Journal* journal)
      : JournalingFileSystem(inner, [journal] { return journal; }) {}
  // The journal is opened when first needed, by `open` (nullptr: it could not be): a program
  // that only reads files never opens it.
  JournalingFileSystem(mpeg::platform::FileSystem& inner, std::function<Journal*()> open)
      : inner_(inner), open_(std::move(open)), syncMode_(SyncModeFromEnvironment()) {
    NameErrors();
  }
  ~JournalingFileSystem() override;

  bool Exists(const std::string& path) override { return inner_.Exists(path); }
  std::unique_ptr<mpeg::platform::File> Open(const std::string& path, bool writable,
                                             int& error) override;
  int RenameNoReplace(const std::string& from, const std::string& to) override;
  bool HoldsExactly(const std::string& path) override { return inner_.HoldsExactly(path); }

  // A command starts or ends (see CommandScope): its changes are recorded as one.
  void CommandStarts(const std::string& name);
  void CommandEnds();

  // A change that could not be made once its batch was written: the file is as before it.
  using FailureHandler = std::function<void(const std::string& path, int error)>;
  void SetFailureHandler(FailureHandler handler) { onFailure_ = std::move(handler); }
  // Each changed file then keeps the modification time it had before the batch.
  void KeepModificationTimes(bool keep) { keepTimes_ = keep; }

  // Makes the changes gathered so far, their files synced and the failures told.
  void Flush();

  // Whether the last command could not be recorded as finished (see Journal::FinishCommand):
  // it is not finished, and the next start puts its files back.
  bool LastCommandUnfinished() const { return unfinished_; }

  // How the files of a batch reach the disk before the journal says they are done: their file
  // systems' sync once per batch (syncfs, the default: on 2,000 files some 30 times cheaper
  // than a sync each), or each file's own (fdatasync, MERLIVAID3_SYNC=file). =none syncs no
  // file (the journal as it was before files were synced): only for the benchmarks to compare.
  enum class SyncMode { kPerFile, kPerFileSystem, kNone };
  static constexpr const char* kSyncVariable = "MERLIVAID3_SYNC";
  void SetSyncMode(SyncMode mode) { syncMode_ = mode; }

  // For the files it opens ----------------------------------------------------------------
  struct Pending {
    mpeg::platform::FileStamp before;  // the file as it was before the batch
    std::vector<Change> changes;
    // The file as its writer had it open, with its lock unless a file of the batch was opened
    // again; nullptr when it is to be opened.
    std::unique_ptr<mpeg::platform::File> file;
  };
  // The batch's changes to `path`, nullptr when it has none.
  const Pending* PendingFor(const std::string& path) const;
  // Records a change and adds it to the batch; 0, or the error that refuses it.
  int Add(Change change);
  // A writer whose changes joined the batch hands its open file over for making them.
  void Hold(const std::string& path, std::unique_ptr<mpeg::platform::File> file);
  void WriterClosed();

 private:
  static void NameErrors();
  Journal* Recording();
  void Fail(const std::string& path, int error);
  // A file written, waiting for its file system's sync.
  struct Synced {
    std::string path;
    std::uint64_t device = 0;
    std::unique_ptr<mpeg::platform::File> file;
    std::vector<Change> changes;
  };
  // The sync of a batch's file systems, started once its files are written; the journal says
  // they are done only once it is over (JoinSync). Meanwhile the command reads, records and
  // makes durable the next batch: the disk and the processor work at once.
  struct Syncing {
    std::vector<Synced> files;
    // Declared after the files: destroyed first, it waits for the sync before they close.
    std::future<std::unordered_map<std::uint64_t, int>> errors;  // device -> errno, 0: synced
  };
  void StartSync(std::vector<Synced> files);
  void JoinSync();
  // Makes the batch, leaving its sync running.
  void FlushBatch();
  static SyncMode SyncModeFromEnvironment();
  void Apply(const std::string& path, Pending& pending, std::vector<Change>& done,
             std::vector<Synced>& synced);
  void AbandonBatch(const std::string& refused);
  void Finish();

  mpeg::platform::FileSystem& inner_;
  Journal* journal_ = nullptr;
  bool opened_ = false;
  std::function<Journal*()> open_;
  int depth_ = 0;  // nested command scopes form one command
  std::unordered_map<std::string, Pending> batch_;
  std::size_t batchChanges_ = 0;
  std::size_t heldFiles_ = 0;
  bool batchUnlocked_ = false;  // its held files wait without their locks
  FailureHandler onFailure_;
  bool keepTimes_ = false;
  SyncMode syncMode_;
  bool unfinished_ = false;
  Syncing syncing_;
};

}  // namespace journal
