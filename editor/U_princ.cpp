#include "U_princ.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <cstring>

#include "CellGrid.h"
#include "DeduceQuestion.h"
#include "ListTagGrid.h"
#include "ModalSeam.h"
#include "RenameQuestion.h"
#include "U_modif.h"
#include "commands/Commands.h"
#include "mpegmodel/IoError.h"
#include "mpegmodel/MPEGAudio.h"
#include "mpegmodel/Platform.h"
#include "ui_U_princ.h"

TF_princ* F_princ = nullptr;

namespace {

const char* const kColumnTitles[cmds::kColumnCount] = {
    "Adresse MP3", "Titre", "Artiste", "Album", "Année", "Genre", "Commentaire", "Piste"};
constexpr int kListWidths[cmds::kColumnCount] = {140, 97, 105, 101, 57, 71, 105, 40};
constexpr int kNewValueWidths[cmds::kColumnCount] = {140, 102, 103, 100, 57, 71, 106, 40};

// Client area of the window, below its menu.
constexpr int kClientWidth = 707;
constexpr int kClientHeight = 365;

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

// The first `count` characters of `text`, never splitting a character in two.
QString FirstCharacters(const QString& text, int count) {
  if (text.size() <= count) return text;
  qsizetype cut = count;
  if (cut > 0 && text[cut - 1].isHighSurrogate()) --cut;
  return text.left(cut);
}

const char* const kNumberQuestion =
    "Numéroter les pistes dans l'ordre de la liste ?\n\n"
    "Cliquez sur \"Oui\" pour numéroter toute la liste de 1 à n, et sur \"Non\" pour "
    "recommencer à 1 dans chaque dossier.";

}  // namespace

// Marks the window busy while a load or a command runs; what waited for it starts afterwards.
class TF_princ::Work {
 public:
  explicit Work(TF_princ& window) : window_(window) {
    window_.busy_ = true;
    window_.stopRequested_ = false;
    window_.progressRow_ = 0;
    window_.progressTotal_ = 0;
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
  if (row == 0) return QString::fromUtf8(kColumnTitles[column]);
  return grid->Text(row - 1, column);
}

void TF_princ::SetCell(TCellGrid* grid, int column, int row, const QString& text) {
  if (row >= 1) grid->SetText(row - 1, column, text);
}

void TF_princ::SetUpWindow() {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  QFont form = font();
  form.setPixelSize(11);
  setFont(form);
  ui->ClientArea->setAutoFillBackground(true);
  ui->ClientArea->setBackgroundRole(QPalette::Button);

  const auto separators = ui->Fichier1->actions();
  for (QAction* action : separators) {
    if (action->isSeparator()) action->setObjectName(QStringLiteral("N1"));
  }
  for (QLabel* label : {ui->Label1, ui->Label2, ui->Label3, ui->Label4, ui->Label5, ui->Label6,
                        ui->Label7, ui->Label8, ui->Label9}) {
    label->adjustSize();
  }

  progressText_ = new QLabel(this);
  progressBar_ = new QProgressBar(this);
  progressBar_->setTextVisible(false);
  progressBar_->setMaximumWidth(200);
  statusBar()->addWidget(progressText_);
  statusBar()->addWidget(progressBar_);
  statusBar()->setSizeGripEnabled(false);
  progressText_->hide();
  progressBar_->hide();

  connect(ui->Nouveau1, &QAction::triggered, this, &TF_princ::Nouveau1Click);
  connect(ui->Ouvrir1, &QAction::triggered, this, &TF_princ::Ouvrir1Click);
  connect(ui->Quitter1, &QAction::triggered, this, &TF_princ::Quitter1Click);
  connect(ui->B_Titre, &QPushButton::clicked, this, &TF_princ::B_TitreClick);
  connect(ui->B_Artiste, &QPushButton::clicked, this, &TF_princ::B_ArtisteClick);
  connect(ui->B_Album, &QPushButton::clicked, this, &TF_princ::B_AlbumClick);
  connect(ui->B_Annee, &QPushButton::clicked, this, &TF_princ::B_AnneeClick);
  connect(ui->B_Genre, &QPushButton::clicked, this, &TF_princ::B_GenreClick);
  connect(ui->B_Commentaire, &QPushButton::clicked, this, &TF_princ::B_CommentaireClick);
  connect(ui->B_ecrit, &QPushButton::clicked, this, &TF_princ::B_ecritClick);
  connect(ui->B_deduire, &QPushButton::clicked, this, &TF_princ::B_deduireClick);
  connect(ui->B_NomFichier, &QPushButton::clicked, this, &TF_princ::B_NomFichierClick);
  connect(ui->B_Piste, &QPushButton::clicked, this, &TF_princ::B_PisteClick);
  connect(ui->Numeroter1, &QAction::triggered, this, &TF_princ::Numeroter1Click);

  // The client area keeps its laid-out size below the menu and above the progress line.
  ui->ClientArea->installEventFilter(this);
  const int extra = menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
  setMinimumSize(kClientWidth, kClientHeight + extra);
  resize(kClientWidth, kClientHeight + extra);
  if (const QScreen* shown = screen()) {
    const QRect area = shown->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
  ui->B_Artiste->setFocus();
}

void TF_princ::SetUpGrids() {
  for (TCellGrid* grid : {SGListeMP3(), SGnouveau()}) {
    QFont cells = grid->font();
    cells.setPixelSize(9);
    grid->setFont(cells);
    grid->setColumnCount(cmds::kColumnCount);
    grid->setRowCount(1);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(grid, &TCellGrid::cellSelected, this,
            [this, grid](int row, int column) { SGMP3SelectCell(grid, column, row + 1); });
  }
  for (int column = 0; column < cmds::kColumnCount; ++column) {
    SGListeMP3()->horizontalHeader()->resizeSection(column, kListWidths[column]);
    SGnouveau()->horizontalHeader()->resizeSection(column, kNewValueWidths[column]);
  }
  SGListeMP3()->setSelectionMode(QAbstractItemView::SingleSelection);
  SGListeMP3()->setSelectionBehavior(QAbstractItemView::SelectItems);
  SGnouveau()->setSelectionMode(QAbstractItemView::ContiguousSelection);
  SGnouveau()->setSelectionBehavior(QAbstractItemView::SelectItems);
  SGnouveau()->verticalScrollBar()->setTracking(false);
  SGnouveau()->horizontalScrollBar()->setTracking(false);

  // Column 0 of the new values is fixed: it shows only its title and cannot be selected.
  auto* fixed = new QTableWidgetItem();
  fixed->setFlags(Qt::NoItemFlags);
  fixed->setBackground(palette().button());
  SGnouveau()->setItem(0, 0, fixed);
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
  if (watched == ui->ClientArea && event->type() == QEvent::Resize) {
    // The grids are anchored left, top and right; everything else keeps its place.
    const int width = ui->ClientArea->width();
    for (TCellGrid* grid : {SGListeMP3(), SGnouveau()}) {
      grid->resize(width - grid->x(), grid->height());
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TF_princ::closeEvent(QCloseEvent* event) {
  if (busy_) {
    // The running analysis returns first; then the window closes (AfterWork).
    stopRequested_ = true;
    closePending_ = true;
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
  for (const char* title : kColumnTitles) titles << QString::fromUtf8(title);
  grid->setHorizontalHeaderLabels(titles);
}

void TF_princ::AddFileToList(const QString& name, int position) {
  const std::string path = QFile::encodeName(name).toStdString();
  SharedAudio->AssignFileName(path);
  const cmds::RowTexts texts = cmds::RowFromRecord(path, *SharedAudio);

  // The row is chosen after the analysis, from the row count at that moment.
  TCellGrid* grid = SGListeMP3();
  int row;
  if (position >= 2 && position < RowCount(grid)) {
    row = position - 1;
  } else {
    row = RowCount(grid) - 1;
    grid->setRowCount(grid->rowCount() + 1);
  }
  QStringList cells{name};
  for (int column = cmds::kTitleColumn; column < cmds::kColumnCount; ++column) {
    cells << QString::fromStdString(texts[column]);
  }
  grid->SetRow(row - 1, cells);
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
  try {
    const int total = static_cast<int>(names.size());
    for (int i = 0; i < total && !stopRequested_; ++i) {
      ShowProgress(i + 1, total);
      AddFileToList(names[i], 0);
    }
  } catch (const std::exception& error) {
    ReportError(error);
  }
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
    OpenDialog1.setNameFilter(QStringLiteral("Musique MPEG 1 Layer 3 (*.mp3)"));
    OpenDialog1.setDefaultSuffix(QStringLiteral("mp3"));
    OpenDialog1.setSizeGripEnabled(true);
    if (modal::Exec(OpenDialog1) != QDialog::Accepted) return;
    names = OpenDialog1.selectedFiles();
  }
  LoadFiles(names);
}

void TF_princ::Nouveau1Click() {
  if (busy_) return;
  TCellGrid* grid = SGListeMP3();
  for (int row = 0; row < grid->rowCount(); ++row) grid->ClearRow(row);
  grid->setRowCount(1);
}

void TF_princ::Quitter1Click() {
  close();
}

void TF_princ::SGMP3SelectCell(TCellGrid* grid, int column, int row) {
  if (busy_ || row < 1) return;
  Work work(*this);
  QString valeur = Cell(grid, column, row);
  TF_modif dialog(this, static_cast<std::uint8_t>(column), valeur);
  F_modif = &dialog;
  const int result = modal::Exec(dialog);
  F_modif = nullptr;
  if (result == QDialog::Accepted) {
    SetCell(grid, column, row, valeur);
    if (grid == SGListeMP3()) FitComments(row, row);
  }
}

void TF_princ::CopyColumn(int column, int cut) {
  if (busy_) return;
  QString value = Cell(SGnouveau(), column, 1);
  if (cut > 0) value = FirstCharacters(value, cut);
  const int last = RowCount(SGListeMP3()) - 2;
  for (int row = 1; row <= last; ++row) {
    SetCell(SGListeMP3(), column, row, value);
  }
  FitComments(1, last);
}

void TF_princ::FitComments(int first, int last) {
  int cut = 0;
  for (int row = first; row <= last; ++row) {
    const std::string comment = Cell(SGListeMP3(), cmds::kCommentColumn, row).toStdString();
    const auto track = cmds::TrackValue(Cell(SGListeMP3(), cmds::kTrackColumn, row).toStdString());
    const std::string fitted = cmds::CommentForTrack(comment, track.value_or(0));
    if (fitted == comment) continue;
    SetCell(SGListeMP3(), cmds::kCommentColumn, row, QString::fromStdString(fitted));
    ++cut;
  }
  if (cut == 0) return;
  modal::Message(this, QMessageBox::Information, Title(),
                 QStringLiteral("Avec un numéro de piste, le commentaire garde %1 caractères : "
                                "%2 commentaire(s) coupé(s).")
                     .arg(cmds::kCommentWithTrack)
                     .arg(cut),
                 QMessageBox::Ok);
}

void TF_princ::B_PisteClick() {
  CopyColumn(cmds::kTrackColumn, 0);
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
  // A track holds at most 255: the rows past it keep their cells.
  for (int row = 1; row <= last; ++row) {
    const int track = tracks[static_cast<std::size_t>(row - 1)];
    if (track <= 255) {
      SetCell(SGListeMP3(), cmds::kTrackColumn, row,
              QString::fromStdString(cmds::TrackText(track)));
    }
  }
  FitComments(1, last);
}

void TF_princ::B_TitreClick() {
  CopyColumn(cmds::kTitleColumn, 30);
}
void TF_princ::B_ArtisteClick() {
  CopyColumn(cmds::kArtistColumn, 30);
}
void TF_princ::B_AlbumClick() {
  CopyColumn(cmds::kAlbumColumn, 30);
}
void TF_princ::B_AnneeClick() {
  CopyColumn(cmds::kYearColumn, 4);
}
void TF_princ::B_GenreClick() {
  CopyColumn(cmds::kGenreColumn, 0);
}
void TF_princ::B_CommentaireClick() {
  CopyColumn(cmds::kCommentColumn, 30);
}

bool TF_princ::WriteAllTags() {
  try {
    TListTagGrid grid(*this);
    cmds::WriteTags(grid, *SharedAudio, MakeProgress());
    return true;
  } catch (const std::exception& error) {
    ReportError(error);
    return false;
  }
}

void TF_princ::B_ecritClick() {
  if (!CanStart()) return;
  Work work(*this);
  WriteAllTags();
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
  try {
    TListTagGrid grid(*this);
    cmds::DeduceTags(
        grid, *SharedAudio, answer.button == QMessageBox::No, *pattern,
        [&mismatches](int, const std::string& path) {
          mismatches << QFile::decodeName(QByteArray::fromStdString(path));
        },
        MakeProgress());
  } catch (const std::exception& failure) {
    ReportError(failure);
  }
  if (!mismatches.isEmpty()) {
    modal::Message(this, QMessageBox::Warning, Title(),
                   QStringLiteral("%1 nom(s) ne suivent pas le modèle \"%2\" : leurs tags n'ont "
                                  "pas été déduits.")
                       .arg(mismatches.size())
                       .arg(answer.pattern),
                   QMessageBox::Ok, mismatches.join(u'\n'));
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
  if (!WriteAllTags() || stopRequested_) return;
  try {
    cmds::RenameFiles(
        grid, *SharedAudio,
        [this](const std::string& oldPath, const std::string& newPath, int) {
          modal::Message(this, QMessageBox::NoIcon, Title(),
                         QStringLiteral("Le fichier ") +
                             QFile::decodeName(QByteArray::fromStdString(oldPath)) +
                             QStringLiteral(" n'a pas pu être renomé en ") +
                             QFile::decodeName(QByteArray::fromStdString(newPath)),
                         QMessageBox::Ok);
        },
        answer.rule, MakeProgress());
  } catch (const std::exception& error) {
    ReportError(error);
  }
}

void TF_princ::ReportError(const std::exception& error) {
  QString message;
  if (const auto* io = dynamic_cast<const mpeg::EInOutError*>(&error)) {
    message = QString::fromLocal8Bit(std::strerror(io->ErrorCode()));
  } else {
    message = QString::fromLocal8Bit(error.what());
  }
  modal::Message(this, QMessageBox::Critical, Title(), message, QMessageBox::Ok);
}

std::uint16_t TF_princ::OpenErrorBox(const std::string& text) {
  switch (modal::Message(this, QMessageBox::Critical, Title(),
                         QFile::decodeName(QByteArray::fromStdString(text)),
                         QMessageBox::Cancel | QMessageBox::Retry | QMessageBox::Ignore)) {
    case QMessageBox::Retry:
      return mpeg::kAnswerRetry;
    case QMessageBox::Ignore:
      return mpeg::kAnswerIgnore;
    default:
      return mpeg::kAnswerCancel;
  }
}

cmds::Progress TF_princ::MakeProgress() {
  cmds::Progress progress;
  progress.onRow = [this](int row, int total) { ShowProgress(row, total); };
  progress.stopRequested = [this] { return stopRequested_; };
  return progress;
}

void TF_princ::ShowProgress(int row, int total) {
  progressRow_ = row;
  progressTotal_ = total;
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
  if (progressTotal_ > 0) {
    progressText_->setText(QStringLiteral("%1 / %2").arg(progressRow_).arg(progressTotal_));
    // setValue repaints at once; the events below repaint it anyway.
    progressBar_->setUpdatesEnabled(false);
    progressBar_->setRange(0, progressTotal_);
    progressBar_->setValue(progressRow_);
    progressBar_->setUpdatesEnabled(true);
    progressText_->show();
    progressBar_->show();
  }
  QCoreApplication::processEvents();
}
