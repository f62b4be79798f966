#pragma once

#include <QStringList>
#include <QTableWidget>

// A text grid whose cells cannot be typed into. Tells when the user selects a cell, by mouse or
// keyboard (not when the program moves the current cell), and, when asked to, which local files
// were dropped on it, in order.
class TCellGrid : public QTableWidget {
  Q_OBJECT

 public:
  explicit TCellGrid(QWidget* parent = nullptr);

  // Texts by Qt row and column; a cell without an item is empty.
  QString Text(int row, int column) const;
  // An empty text removes the cell's item, so empty cells cost nothing.
  void SetText(int row, int column, const QString& text);
  void ClearRow(int row);
  // Replaces every cell of a row (missing texts leave their cells empty) and tells the view once,
  // not once per cell: filling a long list row by row stays cheap.
  void SetRow(int row, const QStringList& texts);

  void SetAcceptFileDrops(bool accept);

 signals:
  void cellSelected(int row, int column);
  void filesDropped(const QStringList& paths);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void keyboardSearch(const QString& search) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void ReportIfMoved(const QModelIndex& before);
  bool IsSelectable(const QModelIndex& index) const;

  bool acceptFileDrops_ = false;
};
