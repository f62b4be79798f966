/*
 * Builds the main window and runs its life: layout, menus, the two grids, undo, sorting and
 * closing. Commands reach it through menu and button signals, and busy_ keeps loads, commands and
 * edits of the list from running into each other. While work runs, "Arrêter" and a close request
 * only leave flags behind; AfterWork then clears the progress line and carries out a delayed close
 * or starts waiting drops. SharedAudio exists from FormCreate to FormClose, and CanStart refuses
 * work outside that time.
 */
#include "U_princ.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QUndoStack>
#include <algorithm>
#include <memory>
#include <utility>

#include "CellGrid.h"
#include "CodePageSetting.h"
#include "ColumnWidths.h"
#include "CopyToStickAction.h"
#include "JournalActions.h"
#include "ListColumns.h"
#include "ListTagGrid.h"
#include "ListUndo.h"
#include "ModalSeam.h"
#include "StreamCheckAction.h"
#include "WindowLayout.h"
#include "WindowWork.h"
#include "commands/Commands.h"
#include "mpegmodel/MPEGAudio.h"
#include "platform/Platform.h"
#include "ui_U_princ.h"

TF_princ* F_princ = nullptr;

namespace {

// Client area of the window, below its menu, as laid out, and the design's font sizes.
constexpr QSize kClientSize(707, 365);
// Also the base of the window's scale: the form font's real pixel size divided by this.
constexpr int kFormPixels = 11;
constexpr int kGridPixels = 9;
constexpr int kRowHeight = 24;

}  // namespace

// The order matters: SetUpWindow makes layout_ and undo_, SetUpGrids scales its rows with layout_
// and creates the column widths, and FitDefaultSize measures those widths. AddListCounts comes
// last, so filling the grids does not trigger its recounts.
TF_princ::TF_princ(QWidget* parent) : QMainWindow(parent), ui(std::make_unique<Ui::F_princ>()) {
  ui->setupUi(this);
  F_princ = this;
  SetUpWindow();
  SetUpGrids();
  FitDefaultSize();
  AddJournalActions(*menuBar(), [this](bool renames) { UndoLastCommand(renames); });
  AddCopyToStickAction(*this);
  AddStreamCheckActions(*this);
  FormCreate();
  AddListCounts();
}

// Both hooks hold `this`, so they must go before the window does. F_princ is cleared only if it
// still names this window.
TF_princ::~TF_princ() {
  mpeg::platform::SetPumpHook(nullptr);
  mpeg::platform::SetErrorBoxHook(nullptr);
  if (F_princ == this) F_princ = nullptr;
}

TCellGrid* TF_princ::SGListeMP3() const {
  return ui->SGListeMP3;
}
TCellGrid* TF_princ::SGnouveau() const {
  return ui->SGnouveau;
}

// Counts the title row too: a grid with one Qt row gives 2.
int TF_princ::RowCount(const TCellGrid* grid) const {
  return grid->rowCount() + 1;
}

// Row 0 comes from the column table, not from the model; row 3 is Qt row 2.
QString TF_princ::Cell(const TCellGrid* grid, int column, int row) const {
  if (row == 0) return QString::fromUtf8(kColumns[column].title);
  return grid->Text(row - 1, column);
}

// The title row cannot be written, so a text for row 0 is dropped.
void TF_princ::SetCell(TCellGrid* grid, int column, int row, const QString& text) {
  if (row >= 1) grid->SetText(row - 1, column, text);
}

void TF_princ::SetUpWindow() {
  // Today's screens are larger than the window's first size: it may be maximised.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  QFont form = font();
  form.setPixelSize(FontPixels(kFormPixels));
  setFont(form);
  ui->ClientArea->setAutoFillBackground(true);
  ui->ClientArea->setBackgroundRole(QPalette::Button);

  const auto separators = ui->Fichier1->actions();
  for (QAction* action : separators) {
    if (action->isSeparator()) action->setObjectName(QStringLiteral("N1"));
  }
  for (QAction* action : ui->Edition1->actions()) {
    if (action->isSeparator()) action->setObjectName(QStringLiteral("N2"));
  }
  // After setFont, so that the labels are measured with the new font.
  for (QLabel* label : {ui->Label1, ui->Label2, ui->Label3, ui->Label4, ui->Label5, ui->Label6,
                        ui->Label7, ui->Label8, ui->Label9}) {
    label->adjustSize();
  }

  progressText_ = new QLabel(this);
  progressBar_ = new QProgressBar(this);
  progressBar_->setTextVisible(false);
  progressBar_->setMaximumWidth(200);
  progressBar_->setAccessibleName(QStringLiteral("Progression"));
  stopButton_ = new QPushButton(QStringLiteral("&Arrêter"), this);
  stopButton_->setObjectName(QStringLiteral("B_arreter"));
  stopButton_->setAccessibleName(QStringLiteral("Arrêter le travail en cours"));
  // Only raises a flag: the click itself interrupts nothing, the running work has to look at it.
  connect(stopButton_, &QPushButton::clicked, this, [this] { stopRequested_ = true; });
  statusBar()->addWidget(progressText_);
  statusBar()->addWidget(progressBar_);
  statusBar()->addWidget(stopButton_);
  stopButton_->hide();
  statusBar()->setSizeGripEnabled(false);
  progressText_->hide();
  progressBar_->hide();

  connect(ui->Nouveau1, &QAction::triggered, this, &TF_princ::Nouveau1Click);
  connect(ui->Ouvrir1, &QAction::triggered, this, &TF_princ::Ouvrir1Click);
  AddExportAction();
  connect(ui->OuvrirDossier1, &QAction::triggered, this, &TF_princ::OuvrirDossier1Click);
  connect(ui->Annuler1, &QAction::triggered, this, &TF_princ::Annuler1Click);
  connect(ui->Retablir1, &QAction::triggered, this, &TF_princ::Retablir1Click);
  connect(ui->Retirer1, &QAction::triggered, this, &TF_princ::Retirer1Click);
  // Delete removes rows only from the list: in the row of new values or a button it does not.
  ui->Retirer1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // With this shortcut context the key works only while a widget holding the action, or a child of
  // it, has the focus; so the action must be added to the list itself.
  ui->SGListeMP3->addAction(ui->Retirer1);
  ui->Retablir1->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence::Redo});
  undo_ = new QUndoStack(this);
  // The stack signals only changes of state, so the state of an empty stack is set by hand.
  ui->Annuler1->setEnabled(false);
  ui->Retablir1->setEnabled(false);
  connect(undo_, &QUndoStack::canUndoChanged, ui->Annuler1, &QAction::setEnabled);
  connect(undo_, &QUndoStack::canRedoChanged, ui->Retablir1, &QAction::setEnabled);
  connect(ui->Quitter1, &QAction::triggered, this, &TF_princ::Quitter1Click);
  connect(ui->B_Titre, &QPushButton::clicked, this, &TF_princ::B_TitreClick);
  connect(ui->B_Artiste, &QPushButton::clicked, this, &TF_princ::B_ArtisteClick);
  connect(ui->B_Album, &QPushButton::clicked, this, &TF_princ::B_AlbumClick);
  connect(ui->B_Annee, &QPushButton::clicked, this, &TF_princ::B_AnneeClick);
  connect(ui->B_Genre, &QPushButton::clicked, this, &TF_princ::B_GenreClick);
  connect(ui->B_Commentaire, &QPushButton::clicked, this, &TF_princ::B_CommentaireClick);
  connect(ui->B_ecrit, &QPushButton::clicked, this, &TF_princ::B_ecritClick);
  connect(ui->B_deduire, &QPushButton::clicked, this, &TF_princ::B_deduireClick);
  connect(ui->B_importV2, &QPushButton::clicked, this, &TF_princ::ImporterV2Click);
  connect(ui->ImporterV2, &QAction::triggered, this, &TF_princ::ImporterV2Click);
  connect(ui->B_NomFichier, &QPushButton::clicked, this, &TF_princ::B_NomFichierClick);
  connect(ui->B_Piste, &QPushButton::clicked, this, &TF_princ::B_PisteClick);
  connect(ui->Numeroter1, &QAction::triggered, this, &TF_princ::Numeroter1Click);

  // The scale is computed as a double: 11 pixels give 1.0 and 22 give 2.0, while whole-number
  // division would turn 16 / 11 into 1.
  layout_ = std::make_unique<TWindowLayout>(*ui->ClientArea, *SGListeMP3(), *SGnouveau(),
                                            kClientSize, double(form.pixelSize()) / kFormPixels);
  // Installed only now that layout_ exists, because a resize of the client area leads straight to
  // PlaceControls, which uses it.
  ui->ClientArea->installEventFilter(this);
  NameForScreenReaders();
  AddSortMenu();
  codepagesetting::AddMenu(*ui->Edition1, *SGListeMP3());
  ui->B_Artiste->setFocus();
}

// At first the window shows every column of both grids whole, with room in the list for row
// numbers of four digits and its scroll bar, as far as the screen allows; it may be made smaller
// than its laid-out size, which then scrolls.
void TF_princ::FitDefaultSize() {
  TCellGrid* list = SGListeMP3();
  const int digits =
      list->verticalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("9999"));
  // Frame on both sides, row numbers with their margins, the vertical scroll bar, then the
  // columns. The TColumnWidths object must already be a child of the grid, which SetUpGrids sees
  // to.
  const int listWidth = 2 * list->frameWidth() + digits +
                        2 * list->style()->pixelMetric(QStyle::PM_HeaderMargin) +
                        list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                        list->findChild<TColumnWidths*>()->NaturalWidth();
  const int valuesWidth =
      2 * SGnouveau()->frameWidth() + SGnouveau()->findChild<TColumnWidths*>()->NaturalWidth();
  const QSize laidOut = layout_->LaidOutSize();
  const int extra = menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
  // The widest of the three needs wins; the menu and status bars are added to the height, as the
  // laid-out size covers only the client area.
  QSize size(std::max({laidOut.width(), listWidth, valuesWidth}), laidOut.height() + extra);
  if (const QScreen* shown = screen()) {
    // The frame is not known before the window is shown: room for a common one.
    const QRect area = shown->availableGeometry();
    // An available area of 1366 x 728 leaves 1350 x 688 for the window's content.
    const QSize room = area.size() - QSize(16, 40);
    // Narrower than laid out, the client area scrolls sideways: room for the scroll bar.
    if (room.width() < laidOut.width())
      size.rheight() += style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Resized before it is moved, because centring uses the new width and height.
    resize(size.boundedTo(room));
    move(area.center() - QPoint(width() / 2, height() / 2));
  } else {
    resize(size);
  }
}

// The seven "Changer" buttons look alike: a screen reader tells them apart by what they change.
void TF_princ::NameForScreenReaders() {
  // The grids are named here too, and the names of their corner buttons below are built from
  // these.
  const std::pair<QWidget*, const char*> names[] = {
      {ui->B_Titre, "Changer les titres"}, {ui->B_Artiste, "Changer les artistes"},
      {ui->B_Album, "Changer les albums"}, {ui->B_Annee, "Changer les années"},
      {ui->B_Genre, "Changer les genres"}, {ui->B_Commentaire, "Changer les commentaires"},
      {ui->B_Piste, "Changer les pistes"}, {SGListeMP3(), "Liste des fichiers"},
      {SGnouveau(), "Nouvelles valeurs"},
  };
  for (const auto& [widget, name] : names) widget->setAccessibleName(QString::fromUtf8(name));
  // The corner of each grid selects all its cells.
  for (TCellGrid* grid : {SGListeMP3(), SGnouveau()}) {
    // The table view's corner is a child button without a name of its own; the list's becomes
    // "Tout sélectionner : Liste des fichiers".
    if (auto* corner = grid->findChild<QAbstractButton*>()) {
      corner->setAccessibleName(QStringLiteral("Tout sélectionner : ") + grid->accessibleName());
    }
  }
}

// "Trier par": the list's columns, for whoever does not reach the headers with a mouse.
void TF_princ::AddSortMenu() {
  QMenu* menu = menuBar()->addMenu(QStringLiteral("&Trier par"));
  menu->setObjectName(QStringLiteral("Trier1"));
  for (int column = 0; column < kListColumnCount; ++column) {
    QAction* action = menu->addAction(QString::fromUtf8(kColumns[column].title));
    action->setObjectName(QStringLiteral("Trier%1").arg(column));
    // The column is captured by value, since the loop variable is gone when the entry is chosen.
    // Choosing the same entry again reverses the order, as SortList does for the headers.
    connect(action, &QAction::triggered, this, [this, column] { SortList(column); });
  }
}

// "Exporter la liste…" follows "Ouvrir..." in the menu Fichier.
void TF_princ::AddExportAction() {
  auto* Exporter1 = new QAction(QStringLiteral("&Exporter la liste\u2026"), this);
  Exporter1->setObjectName(QStringLiteral("Exporter1"));
  const QList<QAction*> entries = ui->Fichier1->actions();
  const auto after = entries.indexOf(ui->OuvrirDossier1);
  // insertAction places an entry before another one, so the entry after OuvrirDossier1 is looked
  // up: at index 1 of 4 it is entries[2]. When OuvrirDossier1 is last, nullptr appends.
  ui->Fichier1->insertAction(after + 1 < entries.size() ? entries[after + 1] : nullptr, Exporter1);
  connect(Exporter1, &QAction::triggered, this, &TF_princ::Exporter1Click);
}

void TF_princ::SetUpGrids() {
  for (TCellGrid* grid : {SGListeMP3(), SGnouveau()}) {
    QFont cells = grid->font();
    cells.setPixelSize(FontPixels(kGridPixels));
    grid->setFont(cells);
    grid->verticalHeader()->setMinimumSectionSize(layout_->Scaled(kRowHeight));
    grid->verticalHeader()->setDefaultSectionSize(layout_->Scaled(kRowHeight));
    grid->setColumnCount(kListColumnCount);
    // For the list this is its empty trailing row; for the new values it is the only row they
    // have.
    grid->setRowCount(1);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The signal gives Qt's row, while SGMP3SelectCell counts the title as row 0: Qt row 0 is
    // passed as 1.
    connect(grid, &TCellGrid::cellSelected, this,
            [this, grid](int row, int column) { SGMP3SelectCell(grid, column, row + 1); });
  }
  // The row of new values has nothing to show under the file names.
  SGnouveau()->setColumnHidden(kFileNameColumn, true);
  // Both lists follow the order of kColumns, so that index and column number agree.
  std::vector<int> listWidths, valueWidths;
  for (const TColumnInfo& column : kColumns) {
    listWidths.push_back(column.listWidth);
    valueWidths.push_back(column.newValueWidth);
  }
  // No pointer is kept: the object belongs to its grid, where FitDefaultSize finds it with
  // findChild.
  new TColumnWidths(*SGListeMP3(), QStringLiteral("largeursColonnes/liste"), listWidths,
                    layout_->Scale());
  new TColumnWidths(*SGnouveau(), QStringLiteral("largeursColonnes/nouvellesValeurs"), valueWidths,
                    layout_->Scale());
  // Rows are chosen by their numbers at the left, for "Retirer de la liste"; a cell click still
  // opens the field dialog.
  SGListeMP3()->SetRowHeadersShown(true);
  SGListeMP3()->setSelectionMode(QAbstractItemView::ExtendedSelection);
  SGListeMP3()->setSelectionBehavior(QAbstractItemView::SelectItems);
  SGListeMP3()->horizontalHeader()->setSectionsClickable(true);
  connect(SGListeMP3(), &TCellGrid::titleClicked, this, &TF_princ::SortList);
  SGnouveau()->setSelectionMode(QAbstractItemView::ContiguousSelection);
  SGnouveau()->setSelectionBehavior(QAbstractItemView::SelectItems);
  SGnouveau()->verticalScrollBar()->setTracking(false);
  SGnouveau()->horizontalScrollBar()->setTracking(false);

  // Column 0 of the new values is fixed: it shows only its title and cannot be selected; so is
  // the cell under the list's ID3v2 column, which has no value to give.
  SGnouveau()->Model()->SetFixedColumns({cmds::kPathColumn, kId3v2Column, kFileNameColumn});
  SGListeMP3()->Model()->SetId3v2Column(kId3v2Column);
  SGListeMP3()->Model()->SetFileNameColumn(kFileNameColumn);
  SGListeMP3()->SetMiddleElidedColumn(kFileNameColumn);
}

// Connects the grids to files and the platform layer to this window. Creating SharedAudio is what
// lets CanStart say yes.
void TF_princ::FormCreate() {
  SGListeMP3()->SetAcceptFileDrops(true);
  connect(SGListeMP3(), &TCellGrid::filesDropped, this, &TF_princ::AddDroppedFiles);
  SetColumnTitles(SGListeMP3());
  SetColumnTitles(SGnouveau());
  SharedAudio = std::make_unique<mpeg::TMPEGAudio>();

  // Through these hooks the code below the window keeps it responsive and asks its questions; the
  // destructor takes them out again.
  mpeg::platform::SetPumpHook([this] { Pump(); });
  mpeg::platform::SetErrorBoxHook([this](const std::string& text) { return OpenErrorBox(text); });
}

// Without SharedAudio CanStart is false, so nothing that asks it can start once the window has
// closed.
void TF_princ::FormClose() {
  SharedAudio.reset();
}

// The resize is only observed: the event still goes on to the client area through the base class.
bool TF_princ::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui->ClientArea && event->type() == QEvent::Resize) PlaceControls();
  return QMainWindow::eventFilter(watched, event);
}

void TF_princ::PlaceControls() {
  layout_->Place();
}

// Ends in one of three ways: put off while work runs, refused when the user keeps unsaved changes
// or they could not be written, or accepted after SharedAudio is released.
void TF_princ::closeEvent(QCloseEvent* event) {
  if (busy_) {
    // A box that is up is answered Cancel; the running analysis returns first; then the window
    // closes (AfterWork).
    stopRequested_ = true;
    // The flags are set before the box is answered, so the work that resumes after it already
    // finds them.
    closePending_ = true;
    modal::CancelOpen();
    event->ignore();
    return;
  }
  if (!MayDropChanges()) {
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

bool TF_princ::CanStart() const {
  return !busy_ && SharedAudio != nullptr;
}

// Called when work ends. A waiting close comes before waiting drops, so no new load starts ahead
// of it.
void TF_princ::AfterWork() {
  progressText_->hide();
  progressBar_->hide();
  stopButton_->hide();
  // Needed here because the delayed recount of AddListCounts does nothing while the window is
  // busy.
  ShowListCounts();
  if (closePending_) {
    // Cleared first: if the user cancels at the question about changes, the end of later work must
    // not close the window again.
    closePending_ = false;
    // Run from the event loop, after the calls of the finished work have returned; closeEvent then
    // makes all its checks afresh.
    QTimer::singleShot(0, this, &QWidget::close);
    return;
  }
  if (!pendingDrops_.isEmpty()) {
    QMetaObject::invokeMethod(this, &TF_princ::StartPendingLoads, Qt::QueuedConnection);
  }
}

void TF_princ::SetColumnTitles(TCellGrid* grid) {
  QStringList titles;
  for (const TColumnInfo& column : kColumns) titles << QString::fromUtf8(column.title);
  grid->setHorizontalHeaderLabels(titles);
}

void TF_princ::Nouveau1Click() {
  if (busy_ || !MayDropChanges()) return;
  TCellGrid* grid = SGListeMP3();
  // Cleared before the count is cut to 1, because Qt row 0 survives the cut and has to be the
  // empty trailing row.
  for (int row = 0; row < grid->rowCount(); ++row) grid->ClearRow(row);
  grid->setRowCount(1);
  undo_->clear();  // its entries name rows that are gone
}

void TF_princ::Annuler1Click() {
  // Not while work runs, as that would change cells or rows under the command walking them.
  if (!busy_) undo_->undo();
}

void TF_princ::Retablir1Click() {
  if (!busy_) undo_->redo();
}

void TF_princ::Retirer1Click() {
  if (busy_) return;
  // The rows leave the model here, before the command exists. push calls redo() at once, so the
  // command's first redo must cope with rows that are already gone. An empty removal adds no
  // entry.
  auto removed = SGListeMP3()->Model()->RemoveRows(SGListeMP3()->SelectedRows());
  if (!removed.empty())
    undo_->push(new TRowRemovalCommand(*SGListeMP3()->Model(), std::move(removed)));
}

void TF_princ::SortList(int column) {
  if (busy_) return;
  // Compared with the previous column, so this must come before sortColumn_ is set. Clicking
  // columns 1, 1, 3 gives ascending, descending, ascending.
  sortOrder_ = column == sortColumn_ && sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                         : Qt::AscendingOrder;
  sortColumn_ = column;
  SGListeMP3()->Model()->SortFileRows(column, sortOrder_);
  SGListeMP3()->horizontalHeader()->setSortIndicatorShown(true);
  SGListeMP3()->horizontalHeader()->setSortIndicator(column, sortOrder_);
}

// Records both grids while `change` runs and gathers the result under one parent command, so that
// one "Annuler" takes back, say, three cells of the list together with one new value.
void TF_princ::Undoable(const QString& text, const std::function<void()>& change) {
  TGridModel* models[] = {SGListeMP3()->Model(), SGnouveau()->Model()};
  for (TGridModel* model : models) model->StartRecording();
  try {
    change();
  } catch (...) {
    // Both recordings end before the exception goes on, so that no model is left recording.
    for (TGridModel* model : models) model->StopRecording();
    throw;
  }
  auto entry = std::make_unique<QUndoCommand>(text);
  bool changed = false;
  for (TGridModel* model : models) {
    auto changes = model->StopRecording();
    if (changes.empty()) continue;
    changed = true;
    // Not leaked: a QUndoCommand built with a parent belongs to it, and is undone and redone with
    // it.
    new TCellChangeCommand(*model, std::move(changes), entry.get());
  }
  // The stack takes ownership and calls redo() at once, which meets cells already changed. When
  // nothing changed, the unique_ptr deletes the entry and "Annuler" gains no empty step.
  if (changed) undo_->push(entry.release());
}

void TF_princ::Quitter1Click() {
  // Goes through closeEvent, so running work and unsaved changes are handled as for the close
  // button.
  close();
}

void TF_princ::UndoLastCommand(bool renames) {
  if (!CanStart()) return;
  // Declared first and alive to the end of the method, so it covers the whole undo, including
  // files loaded into the list through the lambda.
  Work work(*this);
  const TListTagGrid list(*this);
  UndoFromJournal(
      this, list, [this](const QString& name, int position) { AddFileToList(name, position); },
      renames);
}
