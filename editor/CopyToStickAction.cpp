/*
 * Adds the menu entry for the copy to a stick and carries the copy out. CopyListToStick opens the
 * form, whose preview calls PlanRows, then plans once more with the accepted choices and hands
 * that plan to cmds::CopyFiles. Lack of space or a journal that reports an error stops the work
 * before any file is copied. Files the plan leaves out and copies that fail both become lines in
 * the caller's failure list.
 */
#include "CopyToStickAction.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <memory>
#include <set>

#include "CellGrid.h"
#include "CopyToStickDialog.h"
#include "FailureSummary.h"
#include "GridModel.h"
#include "Id3v2Note.h"
#include "ListTagGrid.h"
#include "ModalSeam.h"
#include "U_princ.h"
#include "commands/CellOverlay.h"
#include "journal/Installation.h"
#include "journal/StickRecords.h"

namespace {

// Marks the rows whose ID3v2 texts could not be fitted into their tag fields.
const char* const kUnfittedReason = "its ID3v2 texts cannot be fitted; not copied";

QString FileName(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

void Tell(QWidget* parent, const QString& text) {
  modal::Message(parent, QMessageBox::Critical, QApplication::applicationName(), text,
                 QMessageBox::Ok);
}

// The plan of the list's rows for `choices`: the copies' tags from the rows' cells, with what
// the ID3v2 tags and the numbering give laid over them, never into the list.
cmds::CopyPlan PlanRows(TF_princ& window, const cmds::TagGrid& list, const TCopyChoices& choices,
                        const cmds::Progress& progress) {
  cmds::CellOverlay cells(list);
  std::set<int> unfitted;
  if (choices.importV2) {
    const TGridModel* model = window.SGListeMP3()->Model();
    // List rows count from 1 and the model's from 0: row 1 of the list has its note at index 0.
    for (int row = 1; row <= list.FileRowCount(); ++row) {
      const TId3v2Note* note = model->Id3v2Of(row - 1);
      if (note == nullptr) continue;
      try {
        const QString track = QString::fromStdString(list.Cell(row, cmds::kTrackColumn));
        for (const auto& [column, text] : note->Imported(track)) {
          cells.SetCell(row, column, text.toStdString());
        }
      } catch (const std::exception&) {
        // Columns laid over before the throw stay in `cells`, so the row is marked here and
        // refused as a whole below: no copy goes out with half of its imported texts.
        unfitted.insert(row);
      }
    }
  }
  const cmds::CopyRule rule = cmds::StickRule(QFile::encodeName(choices.destination).toStdString(),
                                              choices.folders.toStdString(),
                                              choices.pattern.toStdString(), choices.portable);
  cmds::CopyPlan plan = cmds::PlanNumberedCopies(cells, rule, choices.number, progress);
  for (cmds::PlannedCopy& copy : plan.copies) {
    if (unfitted.count(copy.row) == 0) continue;
    // Replaces whatever outcome the planner gave the row, so the reason told is the ID3v2 one.
    copy.outcome = cmds::CopyOutcome::kRefused;
    copy.reason = kUnfittedReason;
  }
  return plan;
}

// Recognizes the rows PlanRows refused by the text of their reason. The other outcomes take the
// form's wording.
QString Note(const cmds::PlannedCopy& copy) {
  return copy.reason == kUnfittedReason
             ? QStringLiteral("textes ID3v2 impossibles à ajuster : ne sera pas copié")
             : CopyNote(copy);
}

}  // namespace

void AddCopyToStickAction(TF_princ& window) {
  auto* menu = window.findChild<QMenu*>(QStringLiteral("Fichier1"));
  if (menu == nullptr) return;
  auto* action = new QAction(QStringLiteral("Copier vers une &clé\u2026"), &window);
  action->setObjectName(QStringLiteral("CopierVersCle1"));
  const QList<QAction*> entries = menu->actions();
  auto* exporter = window.findChild<QAction*>(QStringLiteral("Exporter1"));
  const auto after = entries.indexOf(exporter);
  // Goes in just before the entry that follows Exporter1: with Exporter1 at index 2 of 5 entries,
  // before index 3. When Exporter1 is last or absent, the null position makes insertAction append.
  menu->insertAction(after >= 0 && after + 1 < entries.size() ? entries[after + 1] : nullptr,
                     action);
  QObject::connect(action, &QAction::triggered, &window, &TF_princ::CopierVersCle1Click);
}

void CopyListToStick(TF_princ& window, const cmds::Progress& progress, TFailureList& failures) {
  TListTagGrid list(window);
  TCopyChoices choices;
  {
    // The planner refers to `window` and `list`, which outlive the form. Its plans are for the
    // preview and get an empty progress.
    TCopyToStickDialog dialog(
        &window, [&](const TCopyChoices& asked) { return PlanRows(window, list, asked, {}); });
    if (modal::Exec(dialog) != QDialog::Accepted) return;
    // Stored as soon as the form is accepted, so a copy that then lacks space still leaves its
    // choices for the next time.
    dialog.RememberChoices();
    choices = dialog.Choices();
  }
  // Planned again: the files may have changed while the form was open.
  const cmds::CopyPlan plan = PlanRows(window, list, choices, progress);
  // A stopped plan may be incomplete, so it is dropped before its space or its outcomes are
  // judged.
  if (progress.Stopped()) return;
  if (!plan.Fits()) {
    Tell(&window, QStringLiteral("Pas assez de place sur la clé (") + SpaceText(plan) +
                      QStringLiteral(") : rien n'a été copié."));
    return;
  }
  for (const cmds::PlannedCopy& copy : plan.copies) {
    if (copy.outcome == cmds::CopyOutcome::kCopy) continue;
    // Shifted by one so that an outcome numbered 0 cannot collide with reason 0, which the failed
    // copies below use.
    failures.Add(copy.source, static_cast<int>(copy.outcome) + 1,
                 FileName(copy.source) + QStringLiteral(" : ") + Note(copy));
  }

  std::unique_ptr<journal::TemporaryCopies> temporaries;
  // Having no journal installed is no error: the copy then runs without the beforeTemporary step.
  if (journal::Installation* installed = journal::Installed(); installed != nullptr) {
    temporaries = std::make_unique<journal::TemporaryCopies>(installed->Folder());
    if (!temporaries->Error().empty()) {
      Tell(&window, QStringLiteral("Le journal ne peut pas suivre les copies (") +
                        QString::fromStdString(temporaries->Error()) +
                        QStringLiteral(") : rien n'a été copié."));
      return;
    }
  }
  cmds::CopySteps steps;
  if (temporaries) {
    // Both callbacks hold references to locals of this function, so they must not be called after
    // CopyFiles returns.
    steps.beforeTemporary = [&temporaries](const std::string& stem) {
      return temporaries->Add(stem);
    };
  }
  // Each failed copy is filed under reason 0, so a second failure of the same source adds no line,
  // even with another text.
  steps.onFailure = [&failures](const cmds::PlannedCopy& copy, const std::string& reason) {
    failures.Add(copy.source, 0,
                 FileName(copy.source) + QStringLiteral(" : la copie a échoué (") +
                     QString::fromStdString(reason) + u')');
  };
  cmds::CopyFiles(plan, steps, progress);
}
