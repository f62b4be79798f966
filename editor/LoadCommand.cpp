// Listing files: "Ouvrir...", "Ouvrir un dossier", drops and the files named at start, with the
// box that asks about a file that cannot be read.

#include <sys/stat.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QSettings>
#include <memory>
#include <utility>

#include "CellGrid.h"
#include "CodePageSetting.h"
#include "FailureSummary.h"
#include "Id3v2Note.h"
#include "ListColumns.h"
#include "ModalSeam.h"
#include "Reasons.h"
#include "WindowText.h"
#include "WindowWork.h"
#include "commands/Commands.h"
#include "commands/ReadAhead.h"
#include "id3v2/Id3v2Reader.h"
#include "mpegmodel/MPEGAudio.h"

namespace {

const char* const kLastFolderKey = "dernierDossier";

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
    row.cells.push_back(codepagesetting::TagBytesToText(text));
  }
  row.fileCells = row.cells;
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
        inside.emplace_back(ShownName(file), std::move(file));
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
  return QSettings(WindowTitle(), WindowTitle())
      .value(QString::fromLatin1(kLastFolderKey))
      .toString();
}

void TF_princ::RememberFolder(const QString& folder) {
  QSettings(WindowTitle(), WindowTitle()).setValue(QString::fromLatin1(kLastFolderKey), folder);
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
  QMessageBox box(QMessageBox::Critical, WindowTitle(), ShownName(text),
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
