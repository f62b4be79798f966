// "Exporter la liste…".

#include <QFileDialog>
#include <QFileInfo>

#include "ListExport.h"
#include "ListTagGrid.h"
#include "ModalSeam.h"
#include "WindowText.h"
#include "WindowWork.h"
#include "commands/TagGrid.h"
#include "mpegmodel/MPEGAudio.h"

// The list as it stands, in the order of its rows, through a built-in template: a suffix typed
// with the name chooses the format, the file type chosen in the save dialog otherwise.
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
    // The name may still change below: the one question is asked once it is final.
    SaveDialog1.setOption(QFileDialog::DontConfirmOverwrite);
    QStringList filters;
    for (const TExportFormat& each : ExportFormats()) filters << each.filter;
    SaveDialog1.setNameFilters(filters);
    if (modal::Exec(SaveDialog1) != QDialog::Accepted) return;
    const auto chosen = filters.indexOf(SaveDialog1.selectedNameFilter());
    if (SaveDialog1.selectedFiles().isEmpty() || chosen < 0) return;
    path = SaveDialog1.selectedFiles().front();
    format = ExportFormatOfName(path);
    if (format == nullptr) {
      format = &ExportFormats()[chosen];
      // A name given without a suffix takes the chosen format's.
      if (QFileInfo(path).suffix().isEmpty()) path += u'.' + format->suffix;
    }
  }
  if (QFileInfo::exists(path) &&
      modal::Message(this, QMessageBox::Question, WindowTitle(),
                     QStringLiteral("Le fichier \u00ab %1 \u00bb existe d\u00e9j\u00e0.\n"
                                    "Voulez-vous le remplacer ?")
                         .arg(path),
                     QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
    return;
  }
  std::vector<mpeg::TMPEGAudio> files;
  std::vector<std::string> paths;
  try {
    TListTagGrid grid(*this);
    const int total = grid.FileRowCount();
    for (int row = 1; row <= total && !stopRequested_; ++row) {
      const std::string file = grid.Cell(row, cmds::kPathColumn);
      ShowProgress(row, total, ShownName(file));
      paths.push_back(file);
      // A file without MPEG audio has no stream to tell of: it is left out.
      if (grid.PassedOver(row)) continue;
      SharedAudio->AssignFileName(file);
      if (!SharedAudio->IsValid()) continue;
      files.push_back(*SharedAudio);
      LayRowOverRecord(grid, row, files.back());
    }
  } catch (const std::exception& error) {
    ReportError(error);
    return;
  }
  if (stopRequested_) return;
  const QString fault = WriteListExport(*format, files, path, ListTitle(paths));
  if (!fault.isEmpty()) {
    modal::Message(
        this, QMessageBox::Critical, WindowTitle(),
        QStringLiteral("Impossible d'\u00e9crire \u00ab %1 \u00bb : %2").arg(path, fault),
        QMessageBox::Ok);
  }
}
