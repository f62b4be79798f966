#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class TId3v2Note;

// The texts of a grid, row by row. Every row carries an id that stays with it when rows are
// sorted or removed, so that what refers to a row by its id (undo) always finds the same row.
// Rows are counted from 0 here; the last row of the list is its empty trailing row.
class TGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using RowId = std::uint64_t;

  struct Row {
    RowId id = 0;
    std::vector<QString> cells;
    bool marked = false;  // shown in red, with an icon: the last command failed on its file
    // Not 0: the file was passed over at load, for this reason code (commands/ReadCheck.h); no
    // command writes it. Shown with an icon and a tooltip.
    int passedOver = 0;
    std::shared_ptr<const TId3v2Note> id3v2;  // what the file's ID3v2 tag gives; none without
    // What "Vérifier les fichiers" found of the file's stream: nothing until it is asked, never
    // at load; an icon, and the findings in the tooltip.
    enum class Stream : std::uint8_t { kUnchecked, kSound, kDamaged };
    Stream stream = Stream::kUnchecked;
    QString streamNote;
    std::vector<QString> fileCells;  // the cells as the file held them when last read or written
  };

  // A cell change, as undo keeps it.
  struct CellChange {
    RowId id;
    int column;
    QString before, after;
  };

  explicit TGridModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  void SetColumnCount(int count);
  void SetTitles(const QStringList& titles);
  void SetRowNumbersShown(bool shown) { rowNumbers_ = shown; }
  // Columns that show nothing and cannot be selected (column 0 of the new values).
  void SetFixedColumns(std::vector<int> columns) { fixedColumns_ = std::move(columns); }
  // The column that shows each row's ID3v2 mark, with the tag's values as its tooltip. It holds
  // no text of its own and cannot be selected.
  void SetId3v2Column(int column) { id3v2Column_ = column; }
  // The column that shows each row's path (column 0) again, whole in its tooltip and accessible
  // description, where the view may cut it in the middle. It holds no text of its own.
  void SetFileNameColumn(int column) { fileNameColumn_ = column; }
  void SetRowCount(int count);

  QString Text(int row, int column) const;
  void SetText(int row, int column, const QString& text);
  // Replaces every cell of a row and what its ID3v2 tag gives, and tells the view once (missing
  // texts leave cells empty).
  void SetRow(int row, const QStringList& texts, std::shared_ptr<const TId3v2Note> id3v2 = nullptr);
  // The same from a row's content; the row keeps its id.
  void SetRow(int row, Row content);
  // Fills the trailing row, then as many rows after it, with `rows` in order, and ends the list
  // with a new empty trailing row; the view hears of it all at once. Every filled row starts a new
  // life (RenewId). Nothing happens for no rows.
  void AppendRows(std::vector<Row> rows);
  const TId3v2Note* Id3v2Of(int row) const { return rows_[row].id3v2.get(); }
  void ClearRow(int row);
  bool Marked(int row) const { return rows_[row].marked; }
  int PassedOver(int row) const { return rows_[row].passedOver; }
  void SetMarked(int row, bool marked);
  Row::Stream StreamState(int row) const { return rows_[row].stream; }
  void SetStreamState(int row, Row::Stream state, const QString& note);
  void ClearMarks();
  // What a cell held when the row's file was last read or written; null for a row read from no
  // file.
  QString FileText(int row, int column) const;
  // The row's cells are now what its file holds.
  void SetSaved(int row);

  RowId IdOfRow(int row) const { return rows_[row].id; }
  // A new id for a row that starts a new life (a file appended into the trailing row): undo
  // entries of what it held before no longer reach it.
  void RenewId(int row);
  // -1 when no row has that id any more.
  int RowOfId(RowId id) const;

  // While recording, SetText notes every change it makes.
  void StartRecording();
  std::vector<CellChange> StopRecording();
  void Apply(const std::vector<CellChange>& changes, bool forward);

  // Takes rows out (the trailing row never) and gives them back with their places, for undo.
  struct Removed {
    int place;
    Row row;
  };
  std::vector<Removed> RemoveRows(std::vector<int> rows);
  void PutBack(const std::vector<Removed>& removed);
  std::vector<RowId> IdsOf(const std::vector<Removed>& removed) const;
  std::vector<int> RowsOf(const std::vector<RowId>& ids) const;

  // Sorts the rows above the trailing row by one column, stably, in the order a French reader
  // expects ("2" before "10", "Élodie" before "Zoé").
  void SortFileRows(int column, Qt::SortOrder order);

 private:
  Row NewRow();
  // What the path cell's tooltip says of a row passed over or marked; none otherwise.
  static QVariant RowNote(const Row& row);
  void EmitRowChanged(int row);
  // What the cell shows: its text, or the ID3v2 mark.
  QString Shown(int row, int column) const;

  std::vector<Row> rows_;
  int columns_ = 0;
  QStringList titles_;
  bool rowNumbers_ = false;
  std::vector<int> fixedColumns_;
  int id3v2Column_ = -1;
  int fileNameColumn_ = -1;
  RowId nextId_ = 1;
  bool recording_ = false;
  std::vector<CellChange> recorded_;
  mutable std::unordered_map<RowId, int> placeOfId_;
  mutable bool placesStale_ = true;
};
