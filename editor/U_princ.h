#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QRect>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GridModel.h"
#include "commands/TagGrid.h"

namespace Ui {
class F_princ;
}
namespace mpeg {
class TMPEGAudio;
}
class QLabel;
class QProgressBar;
class QPushButton;
class QUndoStack;
class TCellGrid;
class TFailureList;
class TRowSubset;
class TWindowLayout;

// The main window: the list of files with their tags, the row of new values, and the commands.
// Rows and columns are counted as the grids show them: row 0 is the title row (Qt's header),
// row r >= 1 is Qt row r - 1; the last row of the list is an empty trailing row.
class TF_princ : public QMainWindow {
  Q_OBJECT

 public:
  explicit TF_princ(QWidget* parent = nullptr);
  ~TF_princ() override;

  TCellGrid* SGListeMP3() const;
  TCellGrid* SGnouveau() const;
  int RowCount(const TCellGrid* grid) const;
  QString Cell(const TCellGrid* grid, int column, int row) const;
  void SetCell(TCellGrid* grid, int column, int row, const QString& text);

  // Analyses `name` and writes its tag into a row: position 0 (or past the last row) appends a
  // file row, position p >= 2 refills row p - 1.
  void AddFileToList(const QString& name, int position);
  void SetColumnTitles(TCellGrid* grid);

  // Loads the files as if they were dropped on the list: in order, once no other work runs. A
  // folder brings the MPEG files under it, sorted by path.
  void AddDroppedFiles(const QStringList& names);

  // Runs `change` on the cells and makes what it changed one entry of "Annuler" named `text`.
  void Undoable(const QString& text, const std::function<void()>& change);
  QUndoStack* UndoStack() const { return undo_; }

  // How long long work may go without handing pending events to the window (tests: 0, every
  // pump point).
  static void SetPumpInterval(qint64 milliseconds);
  static qint64 PumpInterval();

  // True while a load or a command runs (or shows a dialog).
  bool Busy() const { return busy_; }
  bool HasSharedAudio() const { return SharedAudio != nullptr; }
  // Runs `body` as long work: the window busy, its progress line and "Arrêter" shown as `body`
  // walks rows with a progress from MakeProgress. Nothing while other work runs.
  void RunLongWork(const std::function<void()>& body);
  // Shows each row walked; with `rows`, the walk's row r is the list's rows->Original(r).
  cmds::Progress MakeProgress(const TRowSubset* rows = nullptr);

  // Rows whose cells differ from what their files held when last read or written; rows passed
  // over at load, which nothing writes, do not count.
  int ChangedRowCount() const;

  // The journal could not make a change of `path` after its batch was recorded: it joins the
  // summary of the command that is closing, or is told on its own outside a command.
  void LateFailure(const std::string& path, int error);

 public slots:
  void Ouvrir1Click();
  void OuvrirDossier1Click();
  void Nouveau1Click();
  void Annuler1Click();
  void Retablir1Click();
  void Retirer1Click();
  void SortList(int column);
  void Quitter1Click();
  void Exporter1Click();
  void CopierVersCle1Click();
  void B_TitreClick();
  void B_ArtisteClick();
  void B_AlbumClick();
  void B_AnneeClick();
  void B_GenreClick();
  void B_CommentaireClick();
  void B_ecritClick();
  void B_deduireClick();
  void ImporterV2Click();
  void B_NomFichierClick();
  void B_PisteClick();
  void Numeroter1Click();
  void SGMP3SelectCell(TCellGrid* grid, int column, int row);
  // "Annuler le dernier renommage" (renames) or "Annuler la dernière écriture".
  void UndoLastCommand(bool renames);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Work;

  void SetUpGrids();
  void SetUpWindow();
  void FitDefaultSize();
  void AddExportAction();
  void NameForScreenReaders();
  void AddSortMenu();
  void PlaceControls();
  void FormCreate();
  void FormClose();
  bool CanStart() const;
  void AfterWork();
  void StartPendingLoads();
  void LoadFiles(const QStringList& names);  // inside a Work
  // Analyses `name` and gives its row: its cells and what its ID3v2 tag gives. With `folder`
  // given, a name of a folder asks nothing and sets *folder (the row is then empty).
  TGridModel::Row AnalysedRow(const QString& name, const std::string& path, bool* folder = nullptr);
  // Appends the rows a load has analysed so far, all at once, at the end of the list.
  void AppendLoadedRows();
  void CopyColumn(int column);
  // A row with a track keeps a shorter comment: cuts the comment cells of rows first..last that
  // are too long for their track; returns how many it cut, which TellCutComments says.
  int FitComments(int first, int last);
  void TellCutComments(int cut);
  // Writes every row; failures go to `failures` as summary lines and mark their rows.
  bool WriteAllTags(const TRowSubset& rows, TFailureList& failures);
  // The first cell of the row that fitting needs the ICU module for.
  QString FirstUnfittedCell(int row) const;
  // Runs `body` as the journal's command `name`; what the journal fails to do as the command
  // closes joins `failures`. Nothing is shown before the command has closed.
  void RunCommand(const char* name, TFailureList& failures, const std::function<void()>& body);
  void ShowSummary(const QString& heading, const QStringList& lines);
  void ReportError(const std::exception& error);
  std::uint16_t OpenErrorBox(const std::string& text);
  QString LastFolder() const;
  void RememberFolder(const QString& folder);
  void ShowProgress(int row, int total, const QString& name);
  void Pump();
  // Before the list's changes are dropped: asks "Enregistrer les modifications ?" when there are
  // some. True when the caller may go on (written, or not wanted).
  bool MayDropChanges();
  // The count of files and of changed rows below the list, told again once the list has settled.
  void AddListCounts();
  void ShowListCounts();
  // Before rows are written: rows whose ID3v2 tag gives other values than cells that still hold
  // their file's may take them; false when the user gives up.
  bool OfferId3v2Import(const TRowSubset& rows);

  std::unique_ptr<Ui::F_princ> ui;
  std::unique_ptr<mpeg::TMPEGAudio> SharedAudio;
  QLabel* progressText_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  QPushButton* stopButton_ = nullptr;
  QLabel* countsText_ = nullptr;
  bool countsPending_ = false;  // "Arrêter": long work stops before its next file
  bool busy_ = false;
  bool stopRequested_ = false;
  bool closePending_ = false;
  QStringList pendingDrops_;
  std::vector<TGridModel::Row> loadedRows_;  // analysed, not yet in the list
  QElapsedTimer pumpClock_;
  int progressRow_ = 0;
  int progressListRow_ = 0;
  int progressTotal_ = 0;
  QString progressName_;
  QUndoStack* undo_ = nullptr;
  // The open-error box answers Ignore by itself for the rest of the work after "Ignorer tout".
  bool ignoreAll_ = false;
  QStringList ignored_;
  TFailureList* failures_ = nullptr;  // the summary of the command that runs
  QString pendingError_;              // what stopped it, told once it has closed
  int sortColumn_ = -1;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
  // The design's places, scaled with the font; the list takes what the window has beyond them.
  std::unique_ptr<TWindowLayout> layout_;
};

// The main window while it exists.
extern TF_princ* F_princ;
