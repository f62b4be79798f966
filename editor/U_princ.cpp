#include "U_princ.h"

#include <sys/stat.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QUndoStack>
#include <algorithm>
#include <memory>
#include <utility>

#include "CellGrid.h"
#include "ColumnWidths.h"
#include "DeduceQuestion.h"
#include "FailureSummary.h"
#include "FitCell.h"
#include "FitGuard.h"
#include "Id3v2Note.h"
#include "JournalActions.h"
#include "ListColumns.h"
#include "ListExport.h"
#include "ListTagGrid.h"
#include "ListUndo.h"
#include "ModalSeam.h"
#include "Reasons.h"
#include "RenameQuestion.h"
#include "U_modif.h"
#include "WindowLayout.h"
#include "commands/Commands.h"
#include "commands/ReadAhead.h"
#include "id3v2/Id3v2Reader.h"
#include "mpegmodel/IoError.h"
#include "mpegmodel/MPEGAudio.h"
#include "mpegmodel/Platform.h"
#include "ui_U_princ.h"

TF_princ* F_princ = nullptr;

namespace {

// Client area of the window, below its menu, as laid out, and the design's font sizes.
constexpr QSize kClientSize(707, 365);
constexpr int kFormPixels = 11;
constexpr int kGridPixels = 9;
constexpr int kRowHeight = 24;

const char* const kLastFolderKey = "dernierDossier";

// Long work hands pending events to the window at most this often.
qint64 pumpIntervalMs = 50;

// Qt breaks lines at line feeds where the original texts have carriage returns.
const char* const kDeduceQuestion =
    "Voulez vous uniquement déduire les tags des MP3s qui n'en ont pas ?\n\n"
    "Cliquez sur \"Oui\" pour chercher les tags des MP3s qui n'en ont pas, et sur \"Non\" "
    "pour les chercher pour tous.";
const char* const kRenameQuestion =
    "Etes-vous sûr de vouloir changer les noms des fichiers MP3 par\n"
    " \"<artiste> - <Titre>.<extention>\" ";

QString Title() {
  return QApplication::applicationName();
}

const char* const kNumberQuestion =
    "Numéroter les pistes dans l'ordre de la liste ?\n\n"
    "Cliquez sur \"Oui\" pour numéroter toute la liste de 1 à n, et sur \"Non\" pour "
    "recommencer à 1 dans chaque dossier.";

QString FileName(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

QString RenameFailureMessage(const std::string& oldPath, const std::string& newPath) {
  return QStringLiteral("Le fichier ") + FileName(oldPath) +
         QStringLiteral(" n'a pas pu être renomé en ") + FileName(newPath);
}

}  // namespace

// Marks the window busy while a load or a command runs; what waited for it starts afterwards.
class TF_princ::Work {
 public:
  explicit Work(TF_princ& window) : window_(window) {
    window_.busy_ = true;
    window_.stopRequested_ = false;
    window_.progressRow_ = 0;
    window_.progressTotal_ = 0;
    window_.ignoreAll_ = false;
    window_.ignored_.clear();
    window_.pumpClock_.start();
  }
  ~Work() {
    window_.busy_ = false;
    window_.AfterWork();
  }
  Work(const Work&) = delete;
  Work& operator=(const Work&) = delete;

 private:
  TF_princ& window_;
};

TF_princ::TF_princ(QWidget* parent) : QMainWindow(parent), ui(std::make_unique<Ui::F_princ>()) {
  ui->setupUi(this);
  F_princ = this;
  SetUpWindow();
  SetUpGrids();
  FitDefaultSize();
  AddJournalActions(*this);
  FormCreate();
}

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

int TF_princ::RowCount(const TCellGrid* grid) const {
  return grid->rowCount() + 1;
}

QString TF_princ::Cell(const TCellGrid* grid, int column, int row) const {
  if (row == 0) return QString::fromUtf8(kColumns[column].title);
  return grid->Text(row - 1, column);
}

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
  ui->SGListeMP3->addAction(ui->Retirer1);
  ui->Retablir1->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence::Redo});
  undo_ = new QUndoStack(this);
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

  layout_ = std::make_unique<TWindowLayout>(*ui->ClientArea, *SGListeMP3(), *SGnouveau(),
                                            kClientSize, double(form.pixelSize()) / kFormPixels);
  ui->ClientArea->installEventFilter(this);
  NameForScreenReaders();
  AddSortMenu();
  ui->B_Artiste->setFocus();
}

// At first the window shows every column of both grids whole, with room in the list for row
// numbers of four digits and its scroll bar, as far as the screen allows; it may be made smaller
// than its laid-out size, which then scrolls.
void TF_princ::FitDefaultSize() {
  TCellGrid* list = SGListeMP3();
  const int digits =
      list->verticalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("9999"));
  const int listWidth = 2 * list->frameWidth() + digits +
                        2 * list->style()->pixelMetric(QStyle::PM_HeaderMargin) +
                        list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                        list->findChild<TColumnWidths*>()->NaturalWidth();
  const int valuesWidth =
      2 * SGnouveau()->frameWidth() + SGnouveau()->findChild<TColumnWidths*>()->NaturalWidth();
  const QSize laidOut = layout_->LaidOutSize();
  const int extra = menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
  QSize size(std::max({laidOut.width(), listWidth, valuesWidth}), laidOut.height() + extra);
  if (const QScreen* shown = screen()) {
    // The frame is not known before the window is shown: room for a common one.
    const QRect area = shown->availableGeometry();
    const QSize room = area.size() - QSize(16, 40);
    // Narrower than laid out, the client area scrolls sideways: room for the scroll bar.
    if (room.width() < laidOut.width())
      size.rheight() += style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    resize(size.boundedTo(room));
    move(area.center() - QPoint(width() / 2, height() / 2));
  } else {
    resize(size);
  }
}

// The seven "Changer" buttons look alike: a screen reader tells them apart by what they change.
void TF_princ::NameForScreenReaders() {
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
    connect(action, &QAction::triggered, this, [this, column] { SortList(column); });
  }
}

// "Exporter la liste…" follows "Ouvrir..." in the menu Fichier.
void TF_princ::AddExportAction() {
  auto* Exporter1 = new QAction(QStringLiteral("&Exporter la liste\u2026"), this);
  Exporter1->setObjectName(QStringLiteral("Exporter1"));
  const QList<QAction*> entries = ui->Fichier1->actions();
  const auto after = entries.indexOf(ui->OuvrirDossier1);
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
    grid->setRowCount(1);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(grid, &TCellGrid::cellSelected, this,
            [this, grid](int row, int column) { SGMP3SelectCell(grid, column, row + 1); });
  }
  // The row of new values has nothing to show under the file names.
  SGnouveau()->setColumnHidden(kFileNameColumn, true);
  std::vector<int> listWidths, valueWidths;
  for (const TColumnInfo& column : kColumns) {
    listWidths.push_back(column.listWidth);
    valueWidths.push_back(column.newValueWidth);
  }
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

void TF_princ::FormCreate() {
  SGListeMP3()->SetAcceptFileDrops(true);
  connect(SGListeMP3(), &TCellGrid::filesDropped, this, &TF_princ::AddDroppedFiles);
  SetColumnTitles(SGListeMP3());
  SetColumnTitles(SGnouveau());
  SharedAudio = std::make_unique<mpeg::TMPEGAudio>();

  mpeg::platform::SetPumpHook([this] { Pump(); });
  mpeg::platform::SetErrorBoxHook([this](const std::string& text) { return OpenErrorBox(text); });
}

void TF_princ::FormClose() {
  SharedAudio.reset();
}

bool TF_princ::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui->ClientArea && event->type() == QEvent::Resize) PlaceControls();
  return QMainWindow::eventFilter(watched, event);
}

void TF_princ::PlaceControls() {
  layout_->Place();
}

void TF_princ::closeEvent(QCloseEvent* event) {
  if (busy_) {
    // A box that is up is answered Cancel; the running analysis returns first; then the window
    // closes (AfterWork).
    stopRequested_ = true;
    closePending_ = true;
    modal::CancelOpen();
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

bool TF_princ::CanStart() const {
  return !busy_ && SharedAudio != nullptr;
}

void TF_princ::AfterWork() {
  progressText_->hide();
  progressBar_->hide();
  stopButton_->hide();
  if (closePending_) {
    closePending_ = false;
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

namespace {

bool IsFolder(const std::string& path) {
  struct stat state {};
  return ::stat(path.c_str(), &state) == 0 && S_ISDIR(state.st_mode);
}

// While it lives, a path the analysis cannot open because it names a folder asks nothing: the
// analysis ends and `folder` says so. Every other failure is asked about as before.
class FolderAnswer {
 public:
  FolderAnswer(mpeg::TMPEGAudio& audio, const std::string& path, bool& folder)
      : audio_(audio), asked_(audio.OnOpenError) {
    audio_.OnOpenError = [this, &path, &folder](const mpeg::TAudioData& data) -> std::uint16_t {
      if (IsFolder(path)) {
        folder = true;
        return mpeg::kAnswerIgnore;
      }
      return asked_ ? asked_(data) : std::uint16_t{mpeg::kAnswerCancel};
    };
  }
  ~FolderAnswer() { audio_.OnOpenError = asked_; }
  FolderAnswer(const FolderAnswer&) = delete;
  FolderAnswer& operator=(const FolderAnswer&) = delete;

 private:
  mpeg::TMPEGAudio& audio_;
  const mpeg::OpenErrorHandler asked_;
};

}  // namespace

TGridModel::Row TF_princ::AnalysedRow(const QString& name, const std::string& path, bool* folder) {
  progressName_ = name;  // the open-error box says why this file could not be read
  if (folder != nullptr) {
    *folder = false;
    const FolderAnswer answer(*SharedAudio, path, *folder);
    SharedAudio->AssignFileName(path);
    if (*folder) return {};
  } else {
    SharedAudio->AssignFileName(path);
  }
  const cmds::RowTexts texts = cmds::Latin1RowFromRecord(path, *SharedAudio);
  TGridModel::Row row;
  // Whatever the open-error box was answered, a file without MPEG audio is listed but never
  // written.
  row.passedOver = cmds::WriteRefusal(*SharedAudio, path);
  row.cells.reserve(kListColumnCount);
  row.cells.push_back(name);
  for (int column = cmds::kTitleColumn; column < cmds::kColumnCount; ++column) {
    const std::string& text = texts[static_cast<std::size_t>(column)];
    row.cells.push_back(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
  }
  // The analysis has measured the ID3v2 tag; only a file that has one is read again.
  if (SharedAudio->Id3v2Length() > 0) {
    if (auto fields = id3v2::ReadRecord(*SharedAudio)) {
      row.id3v2 = std::make_shared<const TId3v2Note>(std::move(*fields));
    }
  }
  return row;
}

void TF_princ::AddFileToList(const QString& name, int position) {
  TGridModel::Row analysed = AnalysedRow(name, QFile::encodeName(name).toStdString());
  // The row is chosen after the analysis, from the row count at that moment.
  TCellGrid* grid = SGListeMP3();
  if (position >= 2 && position < RowCount(grid)) {
    grid->Model()->SetRow(position - 2, std::move(analysed));
    return;
  }
  loadedRows_.push_back(std::move(analysed));
  AppendLoadedRows();
}

void TF_princ::AppendLoadedRows() {
  if (loadedRows_.empty()) return;
  TCellGrid* grid = SGListeMP3();
  grid->Model()->AppendRows(std::move(loadedRows_));
  loadedRows_.clear();
  if (sortColumn_ >= 0) {
    // The new rows stand at the end: the list is no longer in the order shown.
    sortColumn_ = -1;
    grid->horizontalHeader()->setSortIndicatorShown(false);
  }
}

void TF_princ::AddDroppedFiles(const QStringList& names) {
  pendingDrops_ += names;
  QMetaObject::invokeMethod(this, &TF_princ::StartPendingLoads, Qt::QueuedConnection);
}

void TF_princ::StartPendingLoads() {
  if (!CanStart() || pendingDrops_.isEmpty()) return;  // AfterWork comes back here
  Work work(*this);
  const QStringList names = std::move(pendingDrops_);
  pendingDrops_.clear();
  LoadFiles(names);
}

void TF_princ::LoadFiles(const QStringList& names) {
  std::vector<std::pair<QString, std::string>> files;  // as shown, as the system names it
  files.reserve(static_cast<std::size_t>(names.size()));
  for (const QString& name : names) files.emplace_back(name, QFile::encodeName(name).toStdString());
  // A folder is found when the analysis cannot open it, not by asking the system about every
  // name beforehand, which costs nearly as much as the analysis: its MPEG files take its place.
  // The rows go into the list together whenever the window handles its events, and at the end:
  // one at a time, the list's signals would cost more than the analysis.
  // On a cold cache the next files' bytes are asked for ahead (see cmds::ReadAhead); a folder's
  // files, once in the list, start it again from there.
  std::vector<std::string> ahead;
  std::size_t aheadFrom = 0;
  std::unique_ptr<cmds::ReadAhead> readAhead;
  const auto readAheadFrom = [&](std::size_t from) {
    readAhead.reset();
    ahead.clear();
    for (std::size_t k = from; k < files.size(); ++k) ahead.push_back(files[k].second);
    aheadFrom = from;
    readAhead = std::make_unique<cmds::ReadAhead>(ahead);
  };
  readAheadFrom(0);
  try {
    for (std::size_t i = 0; i < files.size() && !stopRequested_; ++i) {
      const QString name = files[i].first;
      const std::string path = files[i].second;
      readAhead->Reached(i - aheadFrom);
      ShowProgress(static_cast<int>(i + 1), static_cast<int>(files.size()), name);
      bool folder = false;
      TGridModel::Row row = AnalysedRow(name, path, &folder);
      if (!folder) {
        loadedRows_.push_back(std::move(row));
        continue;
      }
      std::vector<std::pair<QString, std::string>> inside;
      for (std::string& file : cmds::MpegFilesUnder(path)) {
        inside.emplace_back(FileName(file), std::move(file));
      }
      files.insert(files.begin() + static_cast<std::ptrdiff_t>(i + 1),
                   std::make_move_iterator(inside.begin()), std::make_move_iterator(inside.end()));
      readAheadFrom(i + 1);
    }
  } catch (const std::exception& error) {
    AppendLoadedRows();
    ReportError(error);
  }
  AppendLoadedRows();
  if (!ignored_.isEmpty()) ShowSummary(IgnoredFilesHeading(ignored_.size()), ignored_);
}

void TF_princ::Ouvrir1Click() {
  if (!CanStart()) return;
  Work work(*this);
  QStringList names;
  {
    QFileDialog OpenDialog1(this);
    OpenDialog1.setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1.setFileMode(QFileDialog::ExistingFiles);
    OpenDialog1.setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1.setNameFilters({QStringLiteral("Musique MPEG 1 Layer 3 (*.mp3)"),
                                QStringLiteral("Audio MPEG (*.mp3 *.mp2 *.mpa)")});
    OpenDialog1.setDefaultSuffix(QStringLiteral("mp3"));
    OpenDialog1.setSizeGripEnabled(true);
    OpenDialog1.setDirectory(LastFolder());
    if (modal::Exec(OpenDialog1) != QDialog::Accepted) return;
    names = OpenDialog1.selectedFiles();
    RememberFolder(OpenDialog1.directory().absolutePath());
  }
  LoadFiles(names);
}

// The list's files in the order of its rows, through a built-in template: the file type
// chosen in the save dialog is the format.
void TF_princ::Exporter1Click() {
  if (!CanStart()) return;
  Work work(*this);
  QString path;
  const TExportFormat* format = nullptr;
  {
    QFileDialog SaveDialog1(this);
    SaveDialog1.setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1.setWindowTitle(QStringLiteral("Exporter la liste"));
    SaveDialog1.setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const TExportFormat& each : ExportFormats()) filters << each.filter;
    SaveDialog1.setNameFilters(filters);
    if (modal::Exec(SaveDialog1) != QDialog::Accepted) return;
    const auto chosen = filters.indexOf(SaveDialog1.selectedNameFilter());
    if (SaveDialog1.selectedFiles().isEmpty() || chosen < 0) return;
    path = SaveDialog1.selectedFiles().front();
    format = &ExportFormats()[chosen];
    // A name given without a suffix takes the chosen format's.
    if (QFileInfo(path).suffix().isEmpty()) path += u'.' + format->suffix;
  }
  std::vector<mpeg::TMPEGAudio> files;
  try {
    TListTagGrid grid(*this);
    const int total = grid.FileRowCount();
    for (int row = 1; row <= total && !stopRequested_; ++row) {
      const std::string path = grid.Cell(row, cmds::kPathColumn);
      ShowProgress(row, total, QFile::decodeName(QByteArray::fromStdString(path)));
      SharedAudio->AssignFileName(path);
      // A file that cannot be read was just reported by the analysis: it is left out.
      if (SharedAudio->IsValid()) files.push_back(*SharedAudio);
    }
  } catch (const std::exception& error) {
    ReportError(error);
    return;
  }
  if (stopRequested_) return;
  const QString fault = WriteListExport(*format, files, path);
  if (!fault.isEmpty()) {
    modal::Message(
        this, QMessageBox::Critical, Title(),
        QStringLiteral("Impossible d'\u00e9crire \u00ab %1 \u00bb : %2").arg(path, fault),
        QMessageBox::Ok);
  }
}

void TF_princ::OuvrirDossier1Click() {
  if (!CanStart()) return;
  Work work(*this);
  QString folder;
  {
    QFileDialog dialog(this, QStringLiteral("Ouvrir un dossier"));
    dialog.setObjectName(QStringLiteral("OpenFolderDialog"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setDirectory(LastFolder());
    if (modal::Exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    folder = dialog.selectedFiles().front();
  }
  RememberFolder(folder);
  LoadFiles({folder});
}

QString TF_princ::LastFolder() const {
  return QSettings(Title(), Title()).value(QString::fromLatin1(kLastFolderKey)).toString();
}

void TF_princ::RememberFolder(const QString& folder) {
  QSettings(Title(), Title()).setValue(QString::fromLatin1(kLastFolderKey), folder);
}

void TF_princ::Nouveau1Click() {
  if (busy_) return;
  TCellGrid* grid = SGListeMP3();
  for (int row = 0; row < grid->rowCount(); ++row) grid->ClearRow(row);
  grid->setRowCount(1);
  undo_->clear();  // its entries name rows that are gone
}

void TF_princ::Annuler1Click() {
  if (!busy_) undo_->undo();
}

void TF_princ::Retablir1Click() {
  if (!busy_) undo_->redo();
}

void TF_princ::Retirer1Click() {
  if (busy_) return;
  auto removed = SGListeMP3()->Model()->RemoveRows(SGListeMP3()->SelectedRows());
  if (!removed.empty())
    undo_->push(new TRowRemovalCommand(*SGListeMP3()->Model(), std::move(removed)));
}

void TF_princ::SortList(int column) {
  if (busy_) return;
  sortOrder_ = column == sortColumn_ && sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                         : Qt::AscendingOrder;
  sortColumn_ = column;
  SGListeMP3()->Model()->SortFileRows(column, sortOrder_);
  SGListeMP3()->horizontalHeader()->setSortIndicatorShown(true);
  SGListeMP3()->horizontalHeader()->setSortIndicator(column, sortOrder_);
}

void TF_princ::Undoable(const QString& text, const std::function<void()>& change) {
  TGridModel* models[] = {SGListeMP3()->Model(), SGnouveau()->Model()};
  for (TGridModel* model : models) model->StartRecording();
  try {
    change();
  } catch (...) {
    for (TGridModel* model : models) model->StopRecording();
    throw;
  }
  auto entry = std::make_unique<QUndoCommand>(text);
  bool changed = false;
  for (TGridModel* model : models) {
    auto changes = model->StopRecording();
    if (changes.empty()) continue;
    changed = true;
    new TCellChangeCommand(*model, std::move(changes), entry.get());
  }
  if (changed) undo_->push(entry.release());
}

void TF_princ::Quitter1Click() {
  close();
}

void TF_princ::SGMP3SelectCell(TCellGrid* grid, int column, int row) {
  if (busy_ || row < 1 || column >= cmds::kColumnCount) return;
  // The list's trailing row holds no file: a value typed there would go nowhere.
  if (grid == SGListeMP3() && row >= RowCount(grid) - 1) return;
  Work work(*this);
  QString valeur = Cell(grid, column, row);
  // The row is found again by its id: nothing may move it while the dialog is up, but the
  // dialog's answer must never land on another row.
  TGridModel* model = grid->Model();
  const TGridModel::RowId id = model->IdOfRow(row - 1);
  TF_modif dialog(this, static_cast<std::uint8_t>(column), valeur);
  F_modif = &dialog;
  const int result = modal::Exec(dialog);
  F_modif = nullptr;
  const int now = model->RowOfId(id);
  if (result == QDialog::Accepted && now >= 0) {
    int cut = 0;
    Undoable(QString::fromUtf8(kColumns[column].title), [&] {
      SetCell(grid, column, now + 1, valeur);
      if (grid == SGListeMP3()) cut = FitComments(now + 1, now + 1);
    });
    TellCutComments(cut);
  }
}

int TF_princ::FitComments(int first, int last) {
  int cut = 0;
  for (int row = first; row <= last; ++row) {
    const std::string comment = Cell(SGListeMP3(), cmds::kCommentColumn, row).toStdString();
    const auto track = cmds::TrackValue(Cell(SGListeMP3(), cmds::kTrackColumn, row).toStdString());
    const std::string fitted = cmds::CommentForTrack(comment, track.value_or(0));
    if (fitted == comment) continue;
    SetCell(SGListeMP3(), cmds::kCommentColumn, row, QString::fromStdString(fitted));
    ++cut;
  }
  return cut;
}

void TF_princ::TellCutComments(int cut) {
  if (cut == 0) return;
  modal::Message(this, QMessageBox::Information, Title(),
                 QStringLiteral("Avec un numéro de piste, le commentaire garde %1 caractères : "
                                "%2 commentaire(s) coupé(s).")
                     .arg(cmds::kCommentWithTrack)
                     .arg(cut),
                 QMessageBox::Ok);
}

void TF_princ::B_PisteClick() {
  CopyColumn(cmds::kTrackColumn);
}

void TF_princ::Numeroter1Click() {
  if (busy_) return;
  const auto answer =
      modal::Message(this, QMessageBox::Question, Title(), QString::fromUtf8(kNumberQuestion),
                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (answer != QMessageBox::Yes && answer != QMessageBox::No) return;
  const int last = RowCount(SGListeMP3()) - 2;
  std::vector<std::string> paths;
  for (int row = 1; row <= last; ++row) {
    paths.push_back(QFile::encodeName(Cell(SGListeMP3(), cmds::kPathColumn, row)).toStdString());
  }
  const std::vector<int> tracks = cmds::TrackNumbers(paths, 1, answer == QMessageBox::No);
  int cut = 0;
  int firstKept = 0;  // the first row a track could not number
  Undoable(QStringLiteral("Numéroter les pistes"), [&] {
    // A track holds at most 255: the rows past it keep their cells.
    for (int row = 1; row <= last; ++row) {
      const int track = tracks[static_cast<std::size_t>(row - 1)];
      if (track <= 255) {
        SetCell(SGListeMP3(), cmds::kTrackColumn, row,
                QString::fromStdString(cmds::TrackText(track)));
      } else if (firstKept == 0) {
        firstKept = row;
      }
    }
    cut = FitComments(1, last);
  });
  if (firstKept != 0) {
    modal::Message(this, QMessageBox::Information, Title(),
                   QStringLiteral("Une piste va jusqu'à 255 : la numérotation s'est arrêtée avant "
                                  "la ligne %1 (%2) ; les lignes au-delà de 255 gardent leur "
                                  "piste.")
                       .arg(firstKept)
                       .arg(Cell(SGListeMP3(), cmds::kPathColumn, firstKept)),
                   QMessageBox::Ok);
  }
  TellCutComments(cut);
}

void TF_princ::CopyColumn(int column) {
  if (busy_) return;
  const std::optional<QString> fitted = FitCellOrTell(this, column, Cell(SGnouveau(), column, 1));
  if (!fitted) return;
  const QString value = *fitted;  // the genre goes as it is
  int cut = 0;
  Undoable(QStringLiteral("Changer"), [&] {
    const int last = RowCount(SGListeMP3()) - 2;
    for (int row = 1; row <= last; ++row) {
      SetCell(SGListeMP3(), column, row, value);
    }
    cut = FitComments(1, last);
  });
  TellCutComments(cut);
}

void TF_princ::B_TitreClick() {
  CopyColumn(cmds::kTitleColumn);
}
void TF_princ::B_ArtisteClick() {
  CopyColumn(cmds::kArtistColumn);
}
void TF_princ::B_AlbumClick() {
  CopyColumn(cmds::kAlbumColumn);
}
void TF_princ::B_AnneeClick() {
  CopyColumn(cmds::kYearColumn);
}
void TF_princ::B_GenreClick() {
  CopyColumn(cmds::kGenreColumn);
}
void TF_princ::B_CommentaireClick() {
  CopyColumn(cmds::kCommentColumn);
}

QString TF_princ::FirstUnfittedCell(int row) const {
  for (int column = cmds::kTitleColumn; column < cmds::kColumnCount; ++column) {
    const QString text = Cell(SGListeMP3(), column, row);
    for (const QChar ch : text) {
      if (ch.unicode() >= 0x80) return text;
    }
  }
  return {};
}

bool TF_princ::WriteAllTags(const TRowSubset& rows, TFailureList& failures) {
  TGridModel* model = SGListeMP3()->Model();
  try {
    cmds::WriteTags(
        rows, *SharedAudio, MakeProgress(&rows),
        [&](int row, const std::string& path, int reason) {
          const int listRow = rows.Original(row);
          model->SetMarked(listRow - 1, true);
          const QString why = reason == cmds::kErrorTextNotFitted
                                  ? FitFailureMessage(FirstUnfittedCell(listRow))
                                  : FrenchRowReason(reason, model->PassedOver(listRow - 1));
          failures.Add(path, reason, FileName(path) + QStringLiteral(" : ") + why);
        },
        [&](int row) { model->SetMarked(rows.Original(row) - 1, false); });
    return true;
  } catch (const std::exception& error) {
    ReportError(error);
    return false;
  }
}

void TF_princ::ShowSummary(const QString& heading, const QStringList& lines) {
  if (closePending_) return;
  TFailureSummary summary(this, heading, lines);
  modal::Exec(summary);
}

void TF_princ::RunCommand(const char* name, TFailureList& failures,
                          const std::function<void()>& body) {
  failures_ = &failures;
  try {
    const mpeg::platform::CommandScope command(name);
    body();
  } catch (...) {
    failures_ = nullptr;
    throw;
  }
  failures_ = nullptr;
  if (!pendingError_.isEmpty()) {
    const QString message = std::exchange(pendingError_, QString());
    if (!closePending_) {
      modal::Message(this, QMessageBox::Critical, Title(), message, QMessageBox::Ok);
    }
  }
}

void TF_princ::LateFailure(const std::string& path, int error) {
  const QString line = FileName(path) + QStringLiteral(" : ") + FrenchReason(error);
  TListTagGrid grid(*this);
  for (int row = 1; row <= grid.FileRowCount(); ++row) {
    if (grid.Cell(row, cmds::kPathColumn) == path) SGListeMP3()->Model()->SetMarked(row - 1, true);
  }
  if (failures_ != nullptr) {
    failures_->Add(path, error, line);
  } else if (!closePending_) {
    modal::Message(this, QMessageBox::Critical, Title(), line, QMessageBox::Ok);
  }
}

void TF_princ::B_ecritClick() {
  if (!CanStart()) return;
  Work work(*this);
  TFailureList failures;
  TListTagGrid list(*this);
  const TRowSubset rows(list);
  RunCommand("Ecriture des Tags", failures, [&] { WriteAllTags(rows, failures); });
  if (!failures.IsEmpty()) {
    ShowSummary(WriteFailuresHeading(failures.FileCount()), failures.Lines());
  }
}

void TF_princ::UndoLastCommand(bool renames) {
  if (!CanStart()) return;
  Work work(*this);
  UndoFromJournal(*this, renames);
}

// Fills each row whose file has an ID3v2 tag with what "sync --from-v2" would write; nothing is
// written until "Ecriture des Tags".
void TF_princ::ImporterV2Click() {
  if (busy_) return;
  TGridModel* list = SGListeMP3()->Model();
  const int last = RowCount(SGListeMP3()) - 2;
  int cut = 0;
  std::optional<QString> unfitted;  // the first tag whose texts could not be fitted
  Undoable(QStringLiteral("Importer les tags ID3v2"), [&] {
    for (int row = 1; row <= last; ++row) {
      const TId3v2Note* note = list->Id3v2Of(row - 1);
      if (note == nullptr) continue;
      try {
        const TId3v2Note::Cells cells = note->Imported(Cell(SGListeMP3(), cmds::kTrackColumn, row));
        for (const auto& [column, text] : cells) SetCell(SGListeMP3(), column, row, text);
      } catch (const std::exception&) {
        if (!unfitted) unfitted = note->FirstText();
      }
    }
    cut = FitComments(1, last);
  });
  if (unfitted) TellFitFailure(this, *unfitted);
  TellCutComments(cut);
}

void TF_princ::B_deduireClick() {
  if (!CanStart()) return;
  Work work(*this);
  const DeduceAnswer answer = AskDeduce(this, Title(), QString::fromUtf8(kDeduceQuestion));
  if (answer.button != QMessageBox::Yes && answer.button != QMessageBox::No) return;
  std::string error;
  const auto pattern = cmds::DeducePattern::Parse(answer.pattern.toStdString(), error);
  if (!pattern) return;  // the question accepts no other
  QStringList mismatches;
  Undoable(QStringLiteral("Deduire les Tags"), [&] {
    try {
      TListTagGrid list(*this);
      TFittingGrid grid(list);  // deduced text is fitted like typed text
      cmds::DeduceTags(
          grid, answer.button == QMessageBox::No, *pattern,
          [&mismatches](int, const std::string& path) { mismatches << FileName(path); },
          MakeProgress());
    } catch (const std::exception& failure) {
      ReportError(failure);
    }
  });
  if (!mismatches.isEmpty()) {
    ShowSummary(pattern->IsDefault()
                    ? DefaultPatternMismatchesHeading(mismatches.size(), answer.pattern)
                    : DeduceMismatchesHeading(mismatches.size(), answer.pattern),
                mismatches);
  }
}

void TF_princ::B_NomFichierClick() {
  if (!CanStart()) return;
  Work work(*this);
  TListTagGrid grid(*this);
  std::vector<mpeg::TMPEGAudio> records;
  try {
    records = cmds::AnalyseRows(grid, MakeProgress());
  } catch (const std::exception& error) {
    ReportError(error);
    return;
  }
  if (stopRequested_) return;
  const RenameAnswer answer =
      AskRename(this, Title(), QString::fromUtf8(kRenameQuestion), grid, records);
  if (!answer.confirmed) return;
  // Files without a tag that the user leaves out are neither written nor renamed.
  std::vector<int> chosen;
  for (int row = 1; row <= static_cast<int>(records.size()); ++row) {
    if (!answer.untaggedLeftOut || records[static_cast<std::size_t>(row - 1)].HasTag()) {
      chosen.push_back(row);
    }
  }
  TRowSubset rows(grid, std::move(chosen));
  // The tags and the names: one command, undone as one.
  TFailureList failures;
  bool renamed = false;
  int writeFailures = 0;
  RunCommand("Mettre à jour les noms de fichier", failures, [&] {
    if (!WriteAllTags(rows, failures) || stopRequested_) return;
    renamed = true;
    writeFailures = failures.FileCount();
    try {
      cmds::RenameFiles(
          rows, *SharedAudio,
          [&](const std::string& oldPath, const std::string& newPath, int reason) {
            const int listRow = progressListRow_;
            SGListeMP3()->Model()->SetMarked(listRow - 1, true);
            const int loadCode = SGListeMP3()->Model()->PassedOver(listRow - 1);
            // A file writing refused is refused here for the same reason: it is told once.
            failures.Add(oldPath, reason,
                         RenameFailureMessage(oldPath, newPath) + QStringLiteral(" : ") +
                             (reason == 0 ? QStringLiteral("nom hors du dossier")
                                          : FrenchRowReason(reason, loadCode)));
          },
          answer.rule, MakeProgress(&rows));
    } catch (const std::exception& error) {
      ReportError(error);
    }
  });
  if (failures.IsEmpty()) return;
  ShowSummary(renamed && writeFailures == 0 ? RenameFailuresHeading(failures.FileCount())
              : renamed                     ? WriteOrRenameFailuresHeading(failures.FileCount())
                                            : WriteFailuresHeading(failures.FileCount()),
              failures.Lines());
}

void TF_princ::ReportError(const std::exception& error) {
  if (closePending_) return;
  QString message;
  if (const auto* io = dynamic_cast<const mpeg::EInOutError*>(&error)) {
    message = SystemMessage(io->ErrorCode());
  } else {
    message = QString::fromLocal8Bit(error.what());
  }
  if (failures_ != nullptr) {
    pendingError_ = message;  // shown once the command has closed
    return;
  }
  modal::Message(this, QMessageBox::Critical, Title(), message, QMessageBox::Ok);
}

std::uint16_t TF_princ::OpenErrorBox(const std::string& text) {
  if (stopRequested_) return mpeg::kAnswerCancel;
  const auto passOver = [this] {
    const std::string path = QFile::encodeName(progressName_).toStdString();
    const int error = cmds::ReadError(path);
    ignored_ << progressName_ + QStringLiteral(" : ") +
                    (error != 0 ? SystemMessage(error)
                                : QStringLiteral("aucune trame audio MPEG trouvée"));
    return mpeg::kAnswerIgnore;
  };
  if (ignoreAll_) return passOver();

  AppendLoadedRows();  // the list shows what came before the file asked about
  QMessageBox box(QMessageBox::Critical, Title(), FileName(text),
                  QMessageBox::Cancel | QMessageBox::Retry | QMessageBox::Ignore, this);
  modal::UsePlainFrenchTexts(box);
  // The design's own text, and why beneath it.
  const int error = cmds::ReadError(QFile::encodeName(progressName_).toStdString());
  box.setInformativeText(error != 0 ? SystemMessage(error)
                                    : QStringLiteral("aucune trame audio MPEG trouvée"));
  QPushButton* all = box.addButton(QStringLiteral("Ignorer &tout"), QMessageBox::AcceptRole);
  all->setObjectName(QStringLiteral("IgnorerTout"));
  // Enter must never retry: a missing file would come back for ever.
  box.setDefaultButton(QMessageBox::Ignore);
  box.setEscapeButton(QMessageBox::Cancel);
  modal::Exec(box);
  QAbstractButton* clicked = box.clickedButton();
  if (clicked == all) {
    ignoreAll_ = true;
    return passOver();
  }
  switch (clicked ? box.standardButton(clicked) : QMessageBox::Cancel) {
    case QMessageBox::Retry:
      return mpeg::kAnswerRetry;
    case QMessageBox::Ignore:
      return mpeg::kAnswerIgnore;
    default:
      return mpeg::kAnswerCancel;
  }
}

cmds::Progress TF_princ::MakeProgress(const TRowSubset* rows) {
  cmds::Progress progress;
  // The progress line counts the rows walked; progressListRow_ names the list's row.
  progress.onRow = [this, rows](int row, int total) {
    progressListRow_ = rows != nullptr ? rows->Original(row) : row;
    ShowProgress(row, total, Cell(SGListeMP3(), cmds::kPathColumn, progressListRow_));
  };
  progress.stopRequested = [this] { return stopRequested_; };
  return progress;
}

void TF_princ::ShowProgress(int row, int total, const QString& name) {
  progressRow_ = row;
  progressTotal_ = total;
  progressName_ = name;
  Pump();
}

void TF_princ::SetPumpInterval(qint64 milliseconds) {
  pumpIntervalMs = milliseconds;
}
qint64 TF_princ::PumpInterval() {
  return pumpIntervalMs;
}

void TF_princ::Pump() {
  if (pumpClock_.isValid() && pumpClock_.elapsed() < pumpIntervalMs) return;
  pumpClock_.start();
  AppendLoadedRows();
  if (progressTotal_ > 0) {
    progressText_->setText(
        QStringLiteral("%1 / %2 : %3").arg(progressRow_).arg(progressTotal_).arg(progressName_));
    // setValue repaints at once; the events below repaint it anyway.
    progressBar_->setUpdatesEnabled(false);
    progressBar_->setRange(0, progressTotal_);
    progressBar_->setValue(progressRow_);
    progressBar_->setUpdatesEnabled(true);
    progressText_->show();
    progressBar_->show();
    stopButton_->show();
  }
  QCoreApplication::processEvents();
}
