#pragma once

#include <QUndoCommand>
#include <vector>

#include "GridModel.h"

// Undo of cell changes: each entry names its rows by id, so sorting or removing rows never sends
// it to another row. Pushed after the change is made, so the first redo does nothing.
class TCellChangeCommand : public QUndoCommand {
 public:
  TCellChangeCommand(TGridModel& model, std::vector<TGridModel::CellChange> changes,
                     QUndoCommand* parent);
  void undo() override;
  void redo() override;

 private:
  TGridModel& model_;
  std::vector<TGridModel::CellChange> changes_;
  bool done_ = true;
};

// Undo of "Retirer de la liste": the rows go back where they stood, with their ids.
class TRowRemovalCommand : public QUndoCommand {
 public:
  TRowRemovalCommand(TGridModel& model, std::vector<TGridModel::Removed> removed);
  void undo() override;
  void redo() override;

 private:
  TGridModel& model_;
  std::vector<TGridModel::Removed> removed_;
  bool done_ = true;
};
