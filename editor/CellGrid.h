#pragma once

#include <QStringList>
#include <QTableView>
#include <memory>
#include <vector>

#include "GridModel.h"

// A text grid whose cells cannot be typed into. Tells when the user asks to change a cell: a
// mouse click on it, or Enter or F2 on the current cell; Tab, Shift+Tab and the arrows only move
// between cells, and Tab leaves the grid after its last cell (Ctrl+Tab at once). When asked to,
// it tells which local files were dropped on it, in order, and which column title was clicked.
class TCellGrid : public QTableView {
  Q_OBJECT

 public:
  explicit TCellGrid(QWidget* parent = nullptr);

  TGridModel* Model() const { return model_; }

  int rowCount() const { return model_->rowCount(); }
  void setRowCount(int count) { model_->SetRowCount(count); }
  int columnCount() const { return model_->columnCount(); }
  void setColumnCount(int count) { model_->SetColumnCount(count); }
  void setHorizontalHeaderLabels(const QStringList& titles) { model_->SetTitles(titles); }

  // Texts by row and column counted from 0.
  QString Text(int row, int column) const { return model_->Text(row, column); }
  void SetText(int row, int column, const QString& text) { model_->SetText(row, column, text); }
  void ClearRow(int row) { model_->ClearRow(row); }
  void SetRow(int row, const QStringList& texts,
              std::shared_ptr<const TId3v2Note> id3v2 = nullptr) {
    model_->SetRow(row, texts, std::move(id3v2));
  }

  // Row numbers at the left; clicking them selects whole rows (Shift and Ctrl extend).
  void SetRowHeadersShown(bool shown);
  void SetAcceptFileDrops(bool accept);
  // The cells of `column` are cut in their middle where they are too long, not at their end.
  void SetMiddleElidedColumn(int column);
  // The rows whose every cell is selected, in increasing order.
  std::vector<int> SelectedRows() const;

 signals:
  void cellSelected(int row, int column);
  void filesDropped(const QStringList& paths);
  void titleClicked(int column);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyboardSearch(const QString& search) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  bool IsSelectable(const QModelIndex& index) const;
  // Moves the current cell one step along the rows; false past the last (or first) cell.
  bool StepAlong(bool forward);

  TGridModel* model_;
  bool acceptFileDrops_ = false;
};
