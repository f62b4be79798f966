#pragma once

class QWidget;
class TF_princ;

// "Annuler la dernière écriture" and "Annuler le dernier renommage", after a separator in the
// menu Édition (made when the window has none).
void AddJournalActions(TF_princ& window);

// Inside the window's work: asks, through the message-box seam, whether to revert the newest
// finished command of that kind, reverts it, tells what could not be put back, and reloads the
// rows (renamed files under their old names).
void UndoFromJournal(TF_princ& window, bool renames);

// A change the journal could not make after its batch was recorded goes to the window, which
// adds it to the summary of the command that made it.
void ReportLateFailures(TF_princ& window);

// At start: one message for the files put back after an interrupted command, if any.
void RecoverFromJournal(QWidget* parent);
