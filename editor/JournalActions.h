#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "commands/StickRecovery.h"

class QMenuBar;
class QWidget;
namespace cmds {
class TagGrid;
}

// "Annuler la dernière écriture" and "Annuler le dernier renommage", after a separator in the
// menu Édition (made when the bar has none); they call `undo` with renames false and true.
void AddJournalActions(QMenuBar& bar, const std::function<void(bool renames)>& undo);

// Inside the window's work: asks, through the message-box seam, whether to revert the newest
// finished command of that kind, reverts it, tells what could not be put back, and reads every
// row of `list` again through `reload` (its name, and its position as AddFileToList counts it;
// renamed files under their old names).
void UndoFromJournal(QWidget* parent, const cmds::TagGrid& list,
                     const std::function<void(const QString& name, int position)>& reload,
                     bool renames);

// A change the journal could not make after its batch was recorded goes to `tell`, which adds it
// to the summary of the command that made it.
void ReportLateFailures(std::function<void(const std::string& path, int error)> tell);

// The stick work an interrupted command left and the start finished, one line per file or folder.
QString StickRecoveryReport(const std::vector<cmds::StickRecoveryStep>& steps);

// At start: one message for the files put back after an interrupted command and the stick work
// finished, if any.
void RecoverFromJournal(QWidget* parent);
