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
        this, QMessageBox::Critical, WindowTitle(),
        QStringLiteral("Impossible d'\u00e9crire \u00ab %1 \u00bb : %2").arg(path, fault),
        QMessageBox::Ok);
  }
}
