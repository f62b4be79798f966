#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "commands/RowCells.h"
#include "commands/TagGrid.h"
#include "mpegmodel/Id3v1.h"
#include "mpegmodel/MPEGAudio.h"

namespace cmds {

// A copy is written under a name of this prefix in its target folder, then renamed: a stick
// pulled meanwhile holds no half file under a real name, and only names of this prefix are
// ever removed as leftovers.
inline constexpr const char* kTemporaryCopyPrefix = ".merliva-copy-";

// Where and under which names the rows' files are copied.
struct CopyRule {
  std::string destination;  // an existing folder, e.g. a mounted stick
  // Folders below the destination, a template per level with "/" between levels, e.g.
  // "%A%/%ALB%"; empty: the copies go into the destination itself.
  std::string folders;
  std::string pattern;      // a name template; empty: each source's own name
  bool portable = false;    // names and folders that FAT, exFAT and NTFS accept
  bool ignoreCase = false;  // names differing only in letter case are one (FAT, exFAT, NTFS)
};

// The rule for copying into `destination`: names made portable where its volume wants them or
// `portable` asks, and compared without letter case where its volume does.
CopyRule StickRule(const std::string& destination, const std::string& folders,
                   const std::string& pattern, bool portable);

enum class CopyOutcome {
  kCopy,
  kTaken,       // the target exists, or an earlier row takes it
  kRefused,     // the templates give no usable name
  kUnreadable,  // the source is missing, unreadable or holds no MPEG audio
};

struct PlannedCopy {
  int row = 0;
  std::string source;
  std::string target;  // full path
  CopyOutcome outcome = CopyOutcome::kCopy;
  std::string reason;  // kTaken, kRefused, kUnreadable
  int error = 0;       // kUnreadable: the system's error number, 0 when the file is no audio
  // The copy: the source's bytes before its ID3v1 tag, then `tag`.
  std::int64_t audioBytes = 0;
  mpeg::TagImage tag{};
  // The source as planned, so that a file changed since is not copied.
  std::int64_t sourceSize = 0;
  std::int64_t sourceModifiedNs = 0;
  std::int64_t CopySize() const { return audioBytes + static_cast<std::int64_t>(mpeg::kTagSize); }
};

struct CopyPlan {
  std::string destination;
  std::vector<PlannedCopy> copies;      // one per row, in row order
  std::vector<std::string> newFolders;  // folders to make, in the order they will be made
  std::int64_t bytesNeeded = 0;         // what the copies take on the volume, rounded to blocks
  std::int64_t bytesFree = -1;          // free for the user on the volume; -1 unknown
  bool Fits() const { return bytesFree < 0 || bytesNeeded <= bytesFree; }
};

// Empties the record's tag fields: empty texts, genre 255, track 0, never the no-tag values.
void StartEmptyTag(mpeg::TMPEGAudio& audio);

// The cells of a row for copying an analysed file: its tag as the list shows it, and for a file
// without a tag empty texts rather than the no-tag values.
RowTexts CopyRowFromRecord(const std::string& path, const mpeg::TMPEGAudio& audio);

// What CopyFiles would do with the rows: each file analysed once, its target named from the
// cells laid over its tag, as the copy's tag will be. A target that `earlier` (a plan of the
// same rows a moment before) found free is not looked for again.
CopyPlan PlanCopies(const TagGrid& grid, const CopyRule& rule, const Progress& progress = {},
                    const CopyPlan* earlier = nullptr);

// PlanCopies, and with `number` each target folder's copies numbered 1..n in row order: the
// tracks go into the grid's cells and the rows are planned again, since the numbers may decide
// the names. A row whose number no tag can hold is refused.
CopyPlan PlanNumberedCopies(TagGrid& grid, const CopyRule& rule, bool number,
                            const Progress& progress = {});

struct CopySteps {
  // Told, before the first temporary copy in a folder is made, the path every temporary name of
  // this command in that folder starts with, so that a journal can remove them if the command
  // is cut short; a non-zero error number stops that copy.
  std::function<int(const std::string& temporaryStem)> beforeTemporary;
  std::function<void(const PlannedCopy& copy, const std::string& reason)> onFailure;
  std::function<void(const PlannedCopy& copy)> onCopied;
};

// Copies the planned files in row order, making each target folder as its first copy needs
// it: each copy written under a temporary name, synced, read back and compared with its source
// and tag, then renamed without replacing anything, before the next. Sources are only read.
void CopyFiles(const CopyPlan& plan, const CopySteps& steps, const Progress& progress = {});

}  // namespace cmds
