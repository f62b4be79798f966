#pragma once

#include <memory>
#include <string>
#include <vector>

#include "journal/CommandLock.h"

namespace journal {

// What copying to a stick and ordering a folder leave in the journal's folder while they run,
// beside the lock of their command: files of their own, so that the next command, after a kill
// or a pulled stick, removes the half-written copies and finishes the moves of a folder. These
// changes make files anew and move them between folders, which the journal's store of byte
// changes and renames does not describe.

// The temporary copies of a running copy command: for each folder, the path its temporary names
// start with (unique to the command), listed and synced before the first is made.
class TemporaryCopies {
 public:
  // Starts the list in the journal's `folder`, which exists; Error() says why it could not.
  explicit TemporaryCopies(const std::string& folder);
  // The command ended: the list goes.
  ~TemporaryCopies();
  TemporaryCopies(const TemporaryCopies&) = delete;
  TemporaryCopies& operator=(const TemporaryCopies&) = delete;

  const std::string& Error() const { return error_; }
  // Lists `stem` on the disk; 0 or the system's error number.
  int Add(const std::string& stem);

 private:
  CommandLock lock_;
  std::string list_;
  int fd_ = -1;
  std::string error_;
};

// Removes what copy commands whose process died left: in each listed folder, the files whose
// names start with the listed stem, which must itself start with `prefix`; then the list. A
// folder that cannot be read (a stick no longer mounted) keeps its files. The paths removed.
std::vector<std::string> RemoveLeftoverCopies(const std::string& folder, const std::string& prefix);

// A folder put in play order through a sibling folder: the files wait in `sibling` while
// `folder` is made anew, and go back in the order of `names`.
struct FolderOrder {
  std::string folder;
  std::string sibling;
  std::vector<std::string> names;  // play order
  bool rebuilt = false;            // `folder` was made anew: files only go back into it
};

// The record of one folder's move, on the disk from before its first change.
class OrderRecord {
 public:
  // Writes the record of a move about to start in the journal's `folder`; nullptr and a
  // reason when it cannot be made durable.
  static std::unique_ptr<OrderRecord> Start(const std::string& folder, const FolderOrder& order,
                                            std::string& error);
  // The records of moves whose command died, taken over by the caller to finish them.
  static std::vector<std::unique_ptr<OrderRecord>> Abandoned(const std::string& folder);
  ~OrderRecord();
  OrderRecord(const OrderRecord&) = delete;
  OrderRecord& operator=(const OrderRecord&) = delete;

  const FolderOrder& Order() const { return order_; }
  // The folder was made anew (synced to the record before any file goes back); 0 or errno.
  int MarkRebuilt();
  // The move ended: the record goes.
  void Finish();

 private:
  OrderRecord(std::string path, std::string lockPath, FolderOrder order)
      : path_(std::move(path)), lockPath_(std::move(lockPath)), order_(std::move(order)) {}

  std::string path_;
  std::string lockPath_;  // a dead command's lock file, removed with the record
  std::unique_ptr<CommandLock> lock_;
  FolderOrder order_;
};

}  // namespace journal
