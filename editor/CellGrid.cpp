#include "CellGrid.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QUrl>

namespace {

// A cell that holds its text and nothing else: one allocation fewer per cell than the general
// item, which keeps a list of roles, so that long lists fill faster and take less memory.
class TextCell : public QTableWidgetItem {
 public:
  explicit TextCell(const QString& text)
      : QTableWidgetItem(QTableWidgetItem::UserType), text_(text) {}

  QVariant data(int role) const override {
    if (role == Qt::DisplayRole || role == Qt::EditRole) return text_;
    return QTableWidgetItem::data(role);
  }
  void setData(int role, const QVariant& value) override {
    if (role != Qt::DisplayRole && role != Qt::EditRole) {
      QTableWidgetItem::setData(role, value);
      return;
    }
    text_ = value.toString();
    if (QTableWidget* grid = tableWidget()) {
      const QModelIndex index = grid->model()->index(row(), column());
      emit grid->model()->dataChanged(index, index);
    }
  }
  QTableWidgetItem* clone() const override { return new TextCell(*this); }

 private:
  QString text_;
};

// Shows a cell's text without its zero characters (a year of four zero bytes reads as empty, not
// as four boxes); the text itself keeps them, so that writing puts them back.
class CellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QString displayText(const QVariant& value, const QLocale& locale) const override {
    QString text = QStyledItemDelegate::displayText(value, locale);
    text.remove(QChar(u'\0'));
    return text;
  }
};

}  // namespace

TCellGrid::TCellGrid(QWidget* parent) : QTableWidget(parent) {
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setItemDelegate(new CellDelegate(this));
  setTabKeyNavigation(true);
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
}

QString TCellGrid::Text(int row, int column) const {
  const QTableWidgetItem* cell = item(row, column);
  return cell ? cell->text() : QString();
}

void TCellGrid::SetText(int row, int column, const QString& text) {
  QTableWidgetItem* cell = item(row, column);
  if (text.isEmpty()) {
    if (cell) delete takeItem(row, column);
    return;
  }
  if (cell) {
    cell->setText(text);
  } else {
    setItem(row, column, new TextCell(text));
  }
}

void TCellGrid::ClearRow(int row) {
  for (int column = 0; column < columnCount(); ++column) {
    if (item(row, column)) delete takeItem(row, column);
  }
}

void TCellGrid::SetRow(int row, const QStringList& texts) {
  {
    const QSignalBlocker quiet(model());
    for (int column = 0; column < columnCount(); ++column) {
      SetText(row, column, column < texts.size() ? texts[column] : QString());
    }
  }
  emit model()->dataChanged(model()->index(row, 0), model()->index(row, columnCount() - 1));
}

void TCellGrid::SetAcceptFileDrops(bool accept) {
  acceptFileDrops_ = accept;
  setAcceptDrops(accept);
  viewport()->setAcceptDrops(accept);
}

bool TCellGrid::IsSelectable(const QModelIndex& index) const {
  return index.isValid() && (model()->flags(index) & Qt::ItemIsSelectable) &&
         (model()->flags(index) & Qt::ItemIsEnabled);
}

void TCellGrid::ReportIfMoved(const QModelIndex& before) {
  const QModelIndex now = currentIndex();
  if (now != before && IsSelectable(now)) emit cellSelected(now.row(), now.column());
}

void TCellGrid::keyPressEvent(QKeyEvent* event) {
  const QPersistentModelIndex before = currentIndex();
  QTableWidget::keyPressEvent(event);
  ReportIfMoved(before);
}

bool TCellGrid::focusNextPrevChild(bool next) {
  const QPersistentModelIndex before = currentIndex();
  const bool handled = QTableWidget::focusNextPrevChild(next);
  if (handled && hasFocus()) ReportIfMoved(before);
  return handled;
}

// Typing a letter must not jump to a matching cell: that would select it.
void TCellGrid::keyboardSearch(const QString&) {}

namespace {

bool HasLocalFiles(const QMimeData* data) {
  if (!data || !data->hasUrls()) return false;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) return true;
  }
  return false;
}

}  // namespace

void TCellGrid::dragEnterEvent(QDragEnterEvent* event) {
  if (acceptFileDrops_ && HasLocalFiles(event->mimeData())) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TCellGrid::dragMoveEvent(QDragMoveEvent* event) {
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
  event->acceptProposedAction();
  emit filesDropped(paths);
}
