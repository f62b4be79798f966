/*
 * Clears up stick work that was cut short: leftover temporary copies are removed first, then each
 * abandoned folder order is taken up again from its record. Every action yields one step for the
 * caller to report.
 */
#include "StickRecovery.h"

#include "commands/CopyToStick.h"
#include "commands/OrderFolder.h"
#include "journal/Installation.h"
#include "journal/StickRecords.h"

namespace cmds {

std::vector<StickRecoveryStep> RecoverStickWork(journal::Installation& journal) {
  std::vector<StickRecoveryStep> steps;
  if (!journal.MayHaveAbandoned()) return steps;
  for (std::string& path : journal::RemoveLeftoverCopies(journal.Folder(), kTemporaryCopyPrefix)) {
    steps.push_back({StickRecoveryStep::Kind::kCopyRemoved, std::move(path), {}});
  }
  for (const auto& record : journal::OrderRecord::Abandoned(journal.Folder())) {
    const journal::FolderOrder& order = record->Order();
    FolderMove move{order.folder, order.sibling, order.names, order.rebuilt};
    std::string reason =
        MoveThroughSibling(move, true, [&record] { return record->MarkRebuilt(); });
    // The reason is tested before it is moved from, because the elements of a braced list are
    // evaluated from left to right.
    steps.push_back({reason.empty() ? StickRecoveryStep::Kind::kOrderFinished
                                    : StickRecoveryStep::Kind::kOrderUnfinished,
                     order.folder, std::move(reason)});
    // Decided by the state of the move, not by the reason, so the record is closed only once the
    // move has ended.
    if (MoveEnded(move)) record->Finish();
  }
  return steps;
}

}  // namespace cmds
