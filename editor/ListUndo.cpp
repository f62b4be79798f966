/*
 * Undoes and redoes list edits through the grid model. QUndoStack calls redo as a command is
 * pushed; `done_` starts true so that this call changes nothing, and each undo clears it so that
 * the next redo acts.
 */
#include "ListUndo.h"

TCellChangeCommand::TCellChangeCommand(TGridModel& model,
                                       std::vector<TGridModel::CellChange> changes,
                                       QUndoCommand* parent)
    : QUndoCommand(parent), model_(model), changes_(std::move(changes)) {}

void TCellChangeCommand::undo() {
  model_.Apply(changes_, false);
  done_ = false;
}

void TCellChangeCommand::redo() {
  if (!done_) model_.Apply(changes_, true);
  done_ = true;
}

TRowRemovalCommand::TRowRemovalCommand(TGridModel& model, std::vector<TGridModel::Removed> removed)
    : QUndoCommand(QStringLiteral("Retirer de la liste")),
      model_(model),
      removed_(std::move(removed)) {}

void TRowRemovalCommand::undo() {
  model_.PutBack(removed_);
  done_ = false;
}

void TRowRemovalCommand::redo() {
  // The rows are found again by id, since they may stand elsewhere now, and what this removal
  // returns replaces the old record for the next undo.
  if (!done_) removed_ = model_.RemoveRows(model_.RowsOf(model_.IdsOf(removed_)));
  done_ = true;
}
