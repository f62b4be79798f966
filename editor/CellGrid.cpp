/*
 * Shows a table of texts that is changed only from outside, and turns the user's gestures into
 * signals. A click and the Enter or F2 key both pass through IsSelectable and end in cellSelected,
 * with row and column counted from 0; the receiver decides what to do with the cell. Dropped files
 * leave as one list of local paths in filesDropped, once drops have been switched on. The texts
 * and the flags of the cells live in the model, while CellDelegate alters only how they are drawn.
 */
#include "CellGrid.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QStyledItemDelegate>
#include <QUrl>
#include <algorithm>

namespace {

// Shows a cell's text without its zero characters (a year of four zero bytes reads as empty, not
// as four boxes); the text itself keeps them, so that writing puts them back. One column may be
// cut in its middle rather than at its end.
class CellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QString displayText(const QVariant& value, const QLocale& locale) const override {
    QString text = QStyledItemDelegate::displayText(value, locale);
    text.remove(QChar(u'\0'));
    return text;
  }
  // The column cut in its middle; -1 matches no column, so until one is set all of them keep the
  // view's own way of cutting.
  int middleElided = -1;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() == middleElided) option->textElideMode = Qt::ElideMiddle;
  }
};

// One local file among the URLs is enough to accept a drag; dropEvent leaves the others out.
bool HasLocalFiles(const QMimeData* data) {
  if (!data || !data->hasUrls()) return false;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) return true;
  }
  return false;
}

}  // namespace

TCellGrid::TCellGrid(QWidget* parent) : QTableView(parent), model_(new TGridModel(this)) {
  setModel(model_);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The view does not take ownership of its delegate, so the grid is given as its parent to delete
  // it.
  setItemDelegate(new CellDelegate(this));
  // Tab leaves the grid (199 rows took 1,800 presses to leave); arrows move inside it.
  setTabKeyNavigation(false);
  setShowGrid(true);
  setWordWrap(false);
  setDragDropMode(QAbstractItemView::NoDragDrop);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(24);
  verticalHeader()->setMinimumSectionSize(24);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setStretchLastSection(false);
  connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    if (IsSelectable(index)) emit cellSelected(index.row(), index.column());
  });
  // A header reports clicks only while its sections are clickable, which was turned off above:
  // titleClicked stays silent until the header is made clickable.
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TCellGrid::titleClicked);
}

void TCellGrid::SetRowHeadersShown(bool shown) {
  model_->SetRowNumbersShown(shown);
  verticalHeader()->setVisible(shown);
  verticalHeader()->setSectionsClickable(shown);
  verticalHeader()->setHighlightSections(shown);
}

void TCellGrid::SetMiddleElidedColumn(int column) {
  // The cast relies on the delegate installed by the constructor; a delegate of another class set
  // on this grid would make it invalid.
  static_cast<CellDelegate*>(itemDelegate())->middleElided = column;
}

void TCellGrid::SetAcceptFileDrops(bool accept) {
  acceptFileDrops_ = accept;
  setAcceptDrops(accept);
  // In a scroll area the drag events arrive through the viewport, so it must accept drops as well
  // as the grid itself.
  viewport()->setAcceptDrops(accept);
}

std::vector<int> TCellGrid::SelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
  // The selection model promises no order: rows picked with Ctrl may come as they were clicked.
  std::sort(rows.begin(), rows.end());
  return rows;
}

bool TCellGrid::IsSelectable(const QModelIndex& index) const {
  return index.isValid() && (model_->flags(index) & Qt::ItemIsSelectable) &&
         (model_->flags(index) & Qt::ItemIsEnabled);
}

bool TCellGrid::StepAlong(bool forward) {
  const int columns = columnCount();
  const int cells = rowCount() * columns;
  const QModelIndex current = currentIndex();
  // Cells are numbered row by row: with 3 columns, row 1 column 2 is 5, and the next, 6, is row 2
  // column 0. Without a current cell the count starts just outside the grid, at -1 or at the
  // number of cells, so that the first step lands on an end cell. An empty grid never enters the
  // loop, which also avoids dividing by zero columns.
  int at = current.isValid() ? current.row() * columns + current.column() : (forward ? -1 : cells);
  for (at += forward ? 1 : -1; at >= 0 && at < cells; at += forward ? 1 : -1) {
    const QModelIndex next = model_->index(at / columns, at % columns);
    if (IsSelectable(next)) {
      setCurrentIndex(next);
      return true;
    }
  }
  return false;
}

void TCellGrid::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool control = event->modifiers() & Qt::ControlModifier;
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
    const bool forward = key == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier);
    if (control || !StepAlong(forward)) QAbstractScrollArea::focusNextPrevChild(forward);
    event->accept();
    return;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2) {
    const QModelIndex current = currentIndex();
    if (IsSelectable(current)) emit cellSelected(current.row(), current.column());
    // Accepted even when no cell could be announced, so that the key does not travel on to a
    // parent, where Enter could press a dialog's default button.
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

// Typing a letter must not jump to a matching cell.
void TCellGrid::keyboardSearch(const QString&) {}

void TCellGrid::dragEnterEvent(QDragEnterEvent* event) {
  if (acceptFileDrops_ && HasLocalFiles(event->mimeData())) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TCellGrid::dragMoveEvent(QDragMoveEvent* event) {
  // Qt asks again as the drag moves, so the answer must be the same as on entering.
  if (acceptFileDrops_ && HasLocalFiles(event->mimeData())) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TCellGrid::dropEvent(QDropEvent* event) {
  if (!acceptFileDrops_ || !HasLocalFiles(event->mimeData())) {
    event->ignore();
    return;
  }
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  // Always a copy: a source told the files were moved may delete them.
  event->setDropAction(Qt::CopyAction);
  // Plain accept keeps the copy action just set; acceptProposedAction would put the source's
  // proposed action back.
  event->accept();
  emit filesDropped(paths);
}
