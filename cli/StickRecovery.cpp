#include <iostream>

#include "cli/Reporter.h"
#include "cli/StickCommands.h"
#include "cli/TagText.h"
#include "commands/CopyToStick.h"
#include "commands/OrderFolder.h"
#include "journal/StickRecords.h"

namespace cli {

void RecoverStickWork(journal::Installation& journal) {
  if (!journal.MayHaveAbandoned()) return;
  for (const std::string& path :
       journal::RemoveLeftoverCopies(journal.Folder(), cmds::kTemporaryCopyPrefix)) {
    std::cerr << kProgramName << ": " << EscapeControls(path)
              << ": removed, a copy the interrupted copy command left unfinished\n";
  }
  for (const auto& record : journal::OrderRecord::Abandoned(journal.Folder())) {
    const journal::FolderOrder& order = record->Order();
    cmds::FolderMove move{order.folder, order.sibling, order.names, order.rebuilt};
    const std::string reason =
        cmds::MoveThroughSibling(move, true, [&record] { return record->MarkRebuilt(); });
    std::cerr << kProgramName << ": " << EscapeControls(order.folder) << ": "
              << (reason.empty() ? "the interrupted order command was finished"
                                 : "the interrupted order command could not be finished: " +
                                       EscapeControls(reason))
              << '\n';
    if (cmds::MoveEnded(move)) record->Finish();
  }
}

}  // namespace cli
