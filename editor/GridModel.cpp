/*
 * Keeps a grid's rows in one vector whose last element is the empty trailing row, and answers the
 * view from it, working out the ID3v2 mark and the repeated path on request instead of storing
 * them. Inserting, removing and sorting rows goes through the model's begin/end and layout
 * signals, so that views and their persistent indexes stay in step. Row ids come from a counter
 * that only grows, and RowOfId finds their places through a map rebuilt on the first lookup after
 * it goes stale. Undo rests on those ids: SetText records changes by id, Apply replays them, and
 * RemoveRows and PutBack carry whole rows.
 */
#include "GridModel.h"

#include <QApplication>
#include <QBrush>
#include <QCollator>
#include <QCollatorSortKey>
#include <QColor>
#include <QLocale>
#include <QStyle>
#include <algorithm>
#include <numeric>

#include "Id3v2Note.h"
#include "Reasons.h"

// The trailing row exists from the start but has no cells while columns_ is 0; SetColumnCount
// gives it its cells, so that call must come before any cell is read or set.
TGridModel::TGridModel(QObject* parent) : QAbstractTableModel(parent) {
  rows_.push_back(NewRow());
}

// Ids start at 1 and are not reused, so an id kept for a row that is gone cannot come to mean
// another row.
TGridModel::Row TGridModel::NewRow() {
  Row row;
  row.id = nextId_++;
  row.cells.resize(static_cast<std::size_t>(columns_));
  return row;
}

int TGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : columns_;
}

QVariant TGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const Row& row = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return Shown(index.row(), index.column());
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
      if (index.column() == id3v2Column_ && row.id3v2) return row.id3v2->ToolTip();
      if (index.column() == fileNameColumn_ && !row.cells.front().isEmpty()) {
        return row.cells.front();
      }
      if (index.column() == 0) return RowNote(row);
      return {};
    case Qt::DecorationRole:
      if (index.column() != 0) return {};
      // Passed over wins over marked, and marked over the stream's state, in the same order as
      // RowNote, so that icon and tooltip tell the same story. The red colours below depend on
      // `marked` alone.
      if (row.passedOver != 0) {
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
      }
      if (row.marked) return QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical);
      if (row.stream == Row::Stream::kSound) {
        return QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
      }
      if (row.stream == Row::Stream::kDamaged) {
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
      }
      return {};
    case Qt::TextAlignmentRole:
      if (index.column() == id3v2Column_) return int(Qt::AlignCenter);
      return {};
    case Qt::BackgroundRole:
      if (row.marked) return QBrush(QColor(255, 205, 205));
      return {};
    case Qt::ForegroundRole:
      if (row.marked) return QBrush(QColor(170, 0, 0));
      return {};
    default:
      return {};
  }
}

QVariant TGridModel::RowNote(const Row& row) {
  if (row.passedOver != 0) {
    return QStringLiteral("Passé au chargement (%1) : aucune commande n'écrit ce fichier.")
        .arg(FrenchLoadReason(row.passedOver));
  }
  if (row.marked) return QStringLiteral("La dernière commande a échoué sur ce fichier.");
  if (row.stream != Row::Stream::kUnchecked) return QStringLiteral("État : ") + row.streamNote;
  return {};
}

// Sections past the last title get an empty header. Row headers count from 1 when numbers are
// shown, so section 0 reads "1".
QVariant TGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  if (orientation == Qt::Horizontal) {
    return section < titles_.size() ? titles_[section] : QString();
  }
  return rowNumbers_ ? QVariant(section + 1) : QVariant(QString());
}

// data and SortFileRows both read cells through here, so sorting by the mark or by the file name
// follows what the user sees, not the empty cells stored under those columns.
QString TGridModel::Shown(int row, int column) const {
  const Row& shown = rows_[static_cast<std::size_t>(row)];
  if (column == fileNameColumn_) return shown.cells.front();
  if (column != id3v2Column_) return shown.cells[static_cast<std::size_t>(column)];
  if (row == rowCount() - 1) return {};  // the trailing row lists no file
  return Id3v2Mark(shown.id3v2.get(), [&shown](int cell) -> const QString& {
    return shown.cells[static_cast<std::size_t>(cell)];
  });
}

Qt::ItemFlags TGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid() || std::find(fixedColumns_.begin(), fixedColumns_.end(), index.column()) !=
                              fixedColumns_.end()) {
    return Qt::NoItemFlags;
  }
  if (index.column() == id3v2Column_ || index.column() == fileNameColumn_) {
    return Qt::ItemIsEnabled;  // for its tooltip
  }
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

// A full reset, since every row changes width: a smaller count drops the cells beyond it, a larger
// one adds empty cells. Rows keep their ids and places, so the id map stays valid.
void TGridModel::SetColumnCount(int count) {
  beginResetModel();
  columns_ = count;
  for (Row& row : rows_) row.cells.resize(static_cast<std::size_t>(count));
  endResetModel();
}

void TGridModel::SetTitles(const QStringList& titles) {
  titles_ = titles;
  emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
}

// `count` includes the trailing row. Growing adds empty rows at the end, the last of which becomes
// the trailing row; shrinking drops rows from the bottom.
void TGridModel::SetRowCount(int count) {
  const int now = rowCount();
  if (count > now) {
    beginInsertRows(QModelIndex(), now, count - 1);
    while (static_cast<int>(rows_.size()) < count) rows_.push_back(NewRow());
    // Set before endInsertRows, whose signal may run a slot that looks up an id.
    placesStale_ = true;
    endInsertRows();
  } else if (count < now) {
    beginRemoveRows(QModelIndex(), count, now - 1);
    rows_.resize(static_cast<std::size_t>(count));
    placesStale_ = true;
    endRemoveRows();
  }
}

QString TGridModel::Text(int row, int column) const {
  return rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)];
}

// An unchanged text returns before anything is recorded or signalled, so undo holds real changes
// only.
void TGridModel::SetText(int row, int column, const QString& text) {
  QString& cell = rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)];
  if (cell == text) return;
  // Must come before the assignment: `cell` refers to the stored text, which is still the old one
  // here.
  if (recording_) recorded_.push_back({IdOfRow(row), column, cell, text});
  cell = text;
  // The row's ID3v2 mark compares its cells, and the file name repeats the path: both are shown
  // again with them.
  int last = std::max(column, id3v2Column_);
  // With the mark in column 8 and the file name in column 9, a change in column 2 signals columns
  // 2 to 8, and a change of the path signals 0 to 9.
  if (column == 0) last = std::max(last, fileNameColumn_);
  emit dataChanged(index(row, column), index(row, last), {Qt::DisplayRole});
}

void TGridModel::SetRow(int row, const QStringList& texts,
                        std::shared_ptr<const TId3v2Note> id3v2) {
  Row content;
  content.cells.assign(texts.begin(), texts.end());
  content.id3v2 = std::move(id3v2);
  SetRow(row, std::move(content));
}

// The id inside `content` is ignored and nothing is recorded for undo. Cells are cut or padded to
// the column count. `fileCells` is taken as given, so content without it makes FileText return
// null until SetSaved is called.
void TGridModel::SetRow(int row, Row content) {
  Row& target = rows_[static_cast<std::size_t>(row)];
  content.cells.resize(static_cast<std::size_t>(columns_));
  target.cells = std::move(content.cells);
  target.id3v2 = std::move(content.id3v2);
  target.passedOver = content.passedOver;
  target.fileCells = std::move(content.fileCells);
  target.marked = false;
  target.stream = Row::Stream::kUnchecked;  // the file may have changed since its check
  target.streamNote.clear();
  EmitRowChanged(row);
}

void TGridModel::AppendRows(std::vector<Row> rows) {
  if (rows.empty()) return;
  const int trailing = rowCount() - 1;
  const int added = static_cast<int>(rows.size());
  // The old trailing row takes the first entry, so the insertion covers the other entries plus the
  // new trailing row. Three entries added to a list of 4 rows fill places 3 to 5; rows 4 to 6 are
  // inserted and row 6 is the new trailing row.
  beginInsertRows(QModelIndex(), trailing + 1, trailing + added);
  rows_.reserve(rows_.size() + rows.size());
  for (std::size_t i = 1; i < rows.size(); ++i) {
    rows[i].id = nextId_++;
    rows[i].cells.resize(static_cast<std::size_t>(columns_));
    rows_.push_back(std::move(rows[i]));
  }
  rows_.push_back(NewRow());
  placesStale_ = true;
  endInsertRows();
  // The trailing row existed before and undo may know its id; a new one keeps old entries from
  // writing into the file that now fills it.
  RenewId(trailing);
  SetRow(trailing, std::move(rows.front()));
}

void TGridModel::ClearRow(int row) {
  SetRow(row, Row{});
}

void TGridModel::SetMarked(int row, bool marked) {
  Row& target = rows_[static_cast<std::size_t>(row)];
  if (target.marked == marked) return;
  target.marked = marked;
  EmitRowChanged(row);
}

void TGridModel::SetStreamState(int row, Row::Stream state, const QString& note) {
  Row& target = rows_[static_cast<std::size_t>(row)];
  target.stream = state;
  target.streamNote = note;
  EmitRowChanged(row);
}

void TGridModel::ClearMarks() {
  for (int row = 0; row < rowCount(); ++row) SetMarked(row, false);
}

void TGridModel::EmitRowChanged(int row) {
  emit dataChanged(index(row, 0), index(row, columns_ - 1));
}

void TGridModel::RenewId(int row) {
  rows_[static_cast<std::size_t>(row)].id = nextId_++;
  placesStale_ = true;
}

// Rebuilding on demand means a run of moves costs one pass over the rows, at the next lookup. Any
// code that moves rows or changes an id must set placesStale_, or lookups answer with old places.
int TGridModel::RowOfId(RowId id) const {
  if (placesStale_) {
    placeOfId_.clear();
    for (std::size_t row = 0; row < rows_.size(); ++row) {
      placeOfId_[rows_[row].id] = static_cast<int>(row);
    }
    placesStale_ = false;
  }
  const auto found = placeOfId_.find(id);
  return found == placeOfId_.end() ? -1 : found->second;
}

void TGridModel::StartRecording() {
  recording_ = true;
  recorded_.clear();
}

std::vector<TGridModel::CellChange> TGridModel::StopRecording() {
  recording_ = false;
  // StartRecording clears the list before it is used again, so the state the move leaves it in
  // does not matter.
  return std::move(recorded_);
}

// Undo runs the changes backwards because one cell may appear twice: after A to B, then B to C,
// going back restores B and then A, while forward order would end on B. Changes whose row is gone
// are skipped.
void TGridModel::Apply(const std::vector<CellChange>& changes, bool forward) {
  auto apply = [this, forward](const CellChange& change) {
    const int row = RowOfId(change.id);
    if (row >= 0) SetText(row, change.column, forward ? change.after : change.before);
  };
  if (forward) {
    std::for_each(changes.begin(), changes.end(), apply);
  } else {
    std::for_each(changes.rbegin(), changes.rend(), apply);
  }
}

// Accepts places in any order, with duplicates; those out of range, and the trailing row, are
// dropped first. The result is in increasing order, which PutBack relies on.
std::vector<TGridModel::Removed> TGridModel::RemoveRows(std::vector<int> rows) {
  const int trailing = rowCount() - 1;
  rows.erase(std::remove_if(rows.begin(), rows.end(),
                            [trailing](int row) { return row < 0 || row >= trailing; }),
             rows.end());
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

  std::vector<Removed> removed;
  removed.reserve(rows.size());
  // Copied before any erasing, so each place is the one the row had in the full list. The copy
  // keeps the row's id, and recorded changes reach the row again once it is put back.
  for (int row : rows) removed.push_back({row, rows_[static_cast<std::size_t>(row)]});
  // From the bottom up, one contiguous stretch at a time.
  for (auto last = rows.rbegin(); last != rows.rend();) {
    // Going upwards keeps the smaller places valid after each erase. For 2, 3 and 5, row 5 goes
    // first, then 2 and 3 together as one removal.
    auto first = last;
    while (std::next(first) != rows.rend() && *std::next(first) == *first - 1) ++first;
    beginRemoveRows(QModelIndex(), *first, *last);
    rows_.erase(rows_.begin() + *first, rows_.begin() + *last + 1);
    endRemoveRows();
    last = std::next(first);
  }
  placesStale_ = true;
  return removed;
}

void TGridModel::PutBack(const std::vector<Removed>& removed) {
  // In increasing order of place, each row goes back where it stood.
  for (const Removed& entry : removed) {
    // Rows 2 and 5 go back as 2, then 5: once row 2 is in, place 5 is right again. The cap keeps a
    // row from landing below the trailing row when the list has become shorter since.
    const int place = std::min(entry.place, rowCount() - 1);
    beginInsertRows(QModelIndex(), place, place);
    rows_.insert(rows_.begin() + place, entry.row);
    endInsertRows();
  }
  placesStale_ = true;
}

std::vector<TGridModel::RowId> TGridModel::IdsOf(const std::vector<Removed>& removed) const {
  std::vector<RowId> ids;
  for (const Removed& entry : removed) ids.push_back(entry.row.id);
  return ids;
}

// Follows the order of `ids` and skips those with no row left, so the result can be shorter than
// the input.
std::vector<int> TGridModel::RowsOf(const std::vector<RowId>& ids) const {
  std::vector<int> rows;
  for (RowId id : ids) {
    if (const int row = RowOfId(id); row >= 0) rows.push_back(row);
  }
  return rows;
}

void TGridModel::SortFileRows(int column, Qt::SortOrder order) {
  const int files = rowCount() - 1;
  if (files < 2 || column < 0 || column >= columns_) return;

  QCollator collator{QLocale(QLocale::French, QLocale::France)};
  collator.setNumericMode(true);
  // One key per row, compared as bytes: far cheaper than comparing texts at every step.
  std::vector<QCollatorSortKey> keys;
  keys.reserve(static_cast<std::size_t>(files));
  for (int row = 0; row < files; ++row) {
    QString text = Shown(row, column);
    // Shown returns a copy, so removing the null characters for the key leaves the cell as it is.
    keys.push_back(collator.sortKey(text.remove(QChar(u'\0'))));
  }
  std::vector<int> order_(static_cast<std::size_t>(files));
  std::iota(order_.begin(), order_.end(), 0);
  std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
    const int compared =
        keys[static_cast<std::size_t>(a)].compare(keys[static_cast<std::size_t>(b)]);
    // Both directions use a strict comparison, as stable_sort requires, so rows with equal keys
    // keep their current order in descending sorts too.
    return order == Qt::AscendingOrder ? compared < 0 : compared > 0;
  });

  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<int> newPlace(static_cast<std::size_t>(files));
  std::vector<Row> sorted;
  sorted.reserve(rows_.size());
  for (int place = 0; place < files; ++place) {
    const int from = order_[static_cast<std::size_t>(place)];
    // order_ gives the old row for each new place; newPlace is its inverse, needed to move the
    // indexes. If order_ is 2, 0, 1, then newPlace is 1, 2, 0.
    newPlace[static_cast<std::size_t>(from)] = place;
    sorted.push_back(std::move(rows_[static_cast<std::size_t>(from)]));
  }
  sorted.push_back(std::move(rows_.back()));
  rows_ = std::move(sorted);
  placesStale_ = true;

  // Read after layoutAboutToBeChanged, because views may create persistent indexes in answer to
  // that signal. Without the remapping, selection and current cell would stay at their old places
  // and point to other files.
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& index : before) {
    // An index on the trailing row has no entry in newPlace and stays where it is.
    const int row =
        index.row() < files ? newPlace[static_cast<std::size_t>(index.row())] : index.row();
    after << this->index(row, index.column());
  }
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// A row filled without file cells has a shorter or empty list, hence the size check.
QString TGridModel::FileText(int row, int column) const {
  const std::vector<QString>& cells = rows_[static_cast<std::size_t>(row)].fileCells;
  return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)]
                                                         : QString();
}

void TGridModel::SetSaved(int row) {
  Row& target = rows_[static_cast<std::size_t>(row)];
  target.fileCells = target.cells;
}
