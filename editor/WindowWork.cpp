// What every long piece of work of the window shares: the progress line, the summary, the
// journal's command around it, and how failures are told.

#include "WindowWork.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <utility>

#include "CellGrid.h"
#include "FailureSummary.h"
#include "ListTagGrid.h"
#include "ModalSeam.h"
#include "Reasons.h"
#include "WindowText.h"
#include "journal/CommandScope.h"
#include "mpegmodel/IoError.h"
#include "platform/Platform.h"

namespace {

// Long work hands pending events to the window at most this often.
qint64 pumpIntervalMs = 50;

}  // namespace

void TF_princ::ShowSummary(const QString& heading, const QStringList& lines) {
  if (closePending_) return;
  TFailureSummary summary(this, heading, lines);
  modal::Exec(summary);
}

void TF_princ::RunCommand(const char* name, TFailureList& failures,
                          const std::function<void()>& body) {
  // LateFailure and ReportError look at this pointer: while it is set they collect what they are
  // told instead of opening a box.
  failures_ = &failures;
  try {
    // The scope ends with the try block, before failures_ is cleared, so a failure told while it
    // closes still reaches the list.
    const journal::CommandScope command(name);
    body();
  } catch (...) {
    // The list belongs to the caller and may be gone once the exception has passed; the pointer
    // must not outlive it.
    failures_ = nullptr;
    throw;
  }
  failures_ = nullptr;
  if (!pendingError_.isEmpty()) {
    // Emptied before the box opens, so the same message is not shown again after a later command.
    const QString message = std::exchange(pendingError_, QString());
    if (!closePending_) {
      modal::Message(this, QMessageBox::Critical, WindowTitle(), message, QMessageBox::Ok);
    }
  }
}

void TF_princ::LateFailure(const std::string& path, int error) {
  const QString line = ShownName(path) + QStringLiteral(" : ") + FrenchReason(error);
  TListTagGrid grid(*this);
  for (int row = 1; row <= grid.FileRowCount(); ++row) {
    // Grid rows count from 1, model rows from 0. The loop goes on after a match, so a path listed
    // twice is marked in both rows.
    if (grid.Cell(row, cmds::kPathColumn) == path) SGListeMP3()->Model()->SetMarked(row - 1, true);
  }
  if (failures_ != nullptr) {
    failures_->Add(path, error, line);
  } else if (!closePending_) {
    modal::Message(this, QMessageBox::Critical, WindowTitle(), line, QMessageBox::Ok);
  }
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
  modal::Message(this, QMessageBox::Critical, WindowTitle(), message, QMessageBox::Ok);
}

void TF_princ::RunLongWork(const std::function<void()>& body) {
  if (!CanStart()) return;
  // Its destructor clears busy_ and calls AfterWork even when body throws.
  Work work(*this);
  body();
}

cmds::Progress TF_princ::MakeProgress(const TRowSubset* rows) {
  cmds::Progress progress;
  // The progress line counts the rows walked; progressListRow_ names the list's row.
  progress.onRow = [this, rows](int row, int total) {
    // For a subset whose row 2 is the list's row 7, the line counts 2 but names the file of row 7.
    // The callback keeps the rows pointer, so the subset must outlive the returned progress.
    progressListRow_ = rows != nullptr ? rows->Original(row) : row;
    ShowProgress(row, total, Cell(SGListeMP3(), cmds::kPathColumn, progressListRow_));
  };
  progress.stopRequested = [this] { return stopRequested_; };
  return progress;
}

void TF_princ::ShowProgress(int row, int total, const QString& name) {
  // Stored even when Pump returns early, so the next refresh shows the latest row.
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
  // Work starts the clock, so work shorter than the interval never shows the progress line. An
  // interval of 0 lets each call through.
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
  // Slots can run here in the middle of the work, which is how stopRequested_ can change before
  // the work asks for it again.
  QCoreApplication::processEvents();
}
