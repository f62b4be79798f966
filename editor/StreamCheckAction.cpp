/*
 * Checks the MPEG streams of the listed files and repairs the damaged ones, from two menu entries.
 * A check leaves a state on each row of the grid model, and a repair starts from those states, so
 * it asks for a check first when no row has one. The repair then reads each damaged file again to
 * build a preview, asks, repairs in one journal command, reloads the rows and checks them again.
 * Every pass over rows goes through WalkRows, which shows progress and obeys "Arrêter". List rows
 * count from 1 and model rows from 0, hence the row - 1 in the model calls.
 */
#include "StreamCheckAction.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <functional>
#include <vector>

#include "CellGrid.h"
#include "FailureSummary.h"
#include "ListTagGrid.h"
#include "ModalSeam.h"
#include "U_princ.h"
#include "commands/TagGrid.h"
#include "journal/CommandScope.h"
#include "mpegmodel/BlockReader.h"
#include "mpegmodel/IoError.h"
#include "mpegmodel/MPEGAudio.h"

namespace {

using Stream = TGridModel::Row::Stream;
using Kind = mpeg::StreamProblem::Kind;

// Paths are kept as the file system's bytes; decodeName turns them into text by the platform's
// rule for file names.
QString FileName(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

// A record that keeps its file open for the walk, and asks nothing when the file cannot be read.
struct Reader {
  explicit Reader(bool forWriting) {
    audio.OnOpenError = [](const mpeg::TAudioData&) -> std::uint16_t {
      return mpeg::kAnswerCancel;
    };
    audio.KeepFileOpen = true;
    audio.OpenForWriting = forWriting;
    // A repaired file's row is loaded again afterwards by RepairDamagedRows, so no analysis is
    // needed here.
    audio.AnalyseAfterWrite = false;
    audio.MeasureWholeStream = false;             // the check walks it
    audio.HoldFileUpTo = mpeg::kStreamReadWhole;  // in the bytes the analysis read
  }
  // Analyses the file; false when it holds no stream to walk.
  bool Load(const std::string& path) {
    // The options set in the constructor must be in place before this call, which is why they are
    // not left to the callers.
    audio.AssignFileName(path);
    // OpenFile is tried only on a valid record. Call Load, and see it succeed, before handing
    // `audio` to CheckStream or PlanFileRepair.
    return audio.IsValid() && audio.OpenFile() != nullptr;
  }
  mpeg::TMPEGAudio audio;
};

void Tell(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
  modal::Message(parent, icon, QApplication::applicationName(), text, QMessageBox::Ok);
}

QString RepairFailuresHeading(int count) {
  return count == 1 ? QStringLiteral("1 fichier n'a pas pu être réparé :")
                    : QStringLiteral("%1 fichiers n'ont pas pu être réparés :").arg(count);
}

// The list's file rows (1..n) that hold a file to walk.
std::vector<int> FileRows(TF_princ& window) {
  TListTagGrid grid(window);
  std::vector<int> rows;
  for (int row = 1; row <= grid.FileRowCount(); ++row) {
    // Rows passed over at load are never walked, so they keep the state they had and do not count
    // as checked.
    if (!grid.PassedOver(row)) rows.push_back(row);
  }
  return rows;
}

// Checks the file of one row and shows its state.
void CheckRow(TF_princ& window, int row) {
  TListTagGrid grid(window);
  TGridModel& model = *window.SGListeMP3()->Model();
  Reader reader(false);
  const std::string path = grid.Cell(row, cmds::kPathColumn);
  try {
    // A file without a readable stream counts as damaged, not as unchecked, so a later repair
    // looks at it too.
    if (!reader.Load(path)) {
      model.SetStreamState(row - 1, Stream::kDamaged,
                           QStringLiteral("aucun flux MPEG audio n'a pu être lu."));
      return;
    }
    const mpeg::StreamCheck check = mpeg::CheckStream(reader.audio);
    if (check.problems.empty()) {
      model.SetStreamState(row - 1, Stream::kSound, QStringLiteral("sain."));
      return;
    }
    QStringList lines;
    for (const mpeg::StreamProblem& problem : check.problems) {
      lines << FrenchProblem(problem, check.vbr);
    }
    // The leading line break sets the problems under whatever text comes before them, one to a
    // line.
    model.SetStreamState(row - 1, Stream::kDamaged, u'\n' + lines.join(u'\n'));
  } catch (const mpeg::detail::ReadFailure& failure) {
    // A failure belongs to its row alone: caught here, it lets the walk go on to the next file.
    model.SetStreamState(row - 1, Stream::kDamaged, SystemMessage(failure.error));
  }
}

// Walks the list's `rows` in turn, each shown on the progress line, until `each` has had them
// all (true) or "Arrêter" is pressed (false).
bool WalkRows(TF_princ& window, const std::vector<int>& rows,
              const std::function<void(int row)>& each) {
  TListTagGrid grid(window);
  // Progress counts within the subset while `each` gets the row of the full list. For rows {2, 5},
  // total is 2 and step 2 passes on row 5.
  const TRowSubset subset(grid, rows);
  const cmds::Progress progress = window.MakeProgress(&subset);
  const int total = subset.FileRowCount();
  for (int step = 1; step <= total; ++step) {
    progress.Step(step, total);
    // Looked at before each row, never within one: a file already begun is finished. With no rows
    // the loop is skipped and the result is true.
    if (progress.Stopped()) return false;
    each(subset.Original(step));
  }
  return true;
}

// "Arrêter" leaves the rest unchecked.
void CheckRows(TF_princ& window, const std::vector<int>& rows) {
  WalkRows(window, rows, [&window](int row) { CheckRow(window, row); });
}

// What repairing the `damaged` rows would do, in `preview`, and the rows to repair; false when
// "Arrêter" was pressed before every row was read.
bool PreviewRepairs(TF_princ& window, const std::vector<int>& damaged, QStringList& preview,
                    std::vector<int>& planned) {
  TListTagGrid grid(window);
  return WalkRows(window, damaged, [&](int row) {
    Reader reader(false);
    const std::string path = grid.Cell(row, cmds::kPathColumn);
    try {
      // Not planned, as there is no stream to repair; the file is simply missing from the preview.
      if (!reader.Load(path)) return;
      const mpeg::FileRepair repair = mpeg::PlanFileRepair(reader.audio);
      // Nothing to do for this file now, although the check marked it damaged.
      if (repair.plan.Empty()) return;
      preview << FileName(path);
      for (const QString& line : FrenchPlan(repair.plan, repair.check.vbr)) {
        preview << QStringLiteral("    ") + line;
      }
      planned.push_back(row);
    } catch (const mpeg::detail::ReadFailure&) {
      // Said by the repair itself, which reads it again.
      planned.push_back(row);
    }
  });
}

// Repairs the `planned` rows' files as one command of the journal; what it could not do joins
// `failures`. Gives the rows it reached before "Arrêter".
std::vector<int> RepairRows(TF_princ& window, const std::vector<int>& planned,
                            TFailureList& failures) {
  TListTagGrid grid(window);
  std::vector<int> reached;
  // Lives until the function returns, so the repairs of all rows fall in the same journal command.
  // Opening one per row would break the promise that a single undo restores them all.
  const journal::CommandScope command("Réparation des fichiers");
  WalkRows(window, planned, [&](int row) {
    // Noted before the attempt, so that a row whose repair fails midway is read again as well.
    reached.push_back(row);
    Reader reader(true);
    const std::string path = grid.Cell(row, cmds::kPathColumn);
    const QString name = FileName(path);
    try {
      if (!reader.Load(path)) {
        // The codes -1 (no stream) and -2 (a problem left) are set here; the catch blocks pass on
        // the error's own number.
        failures.Add(path, -1, name + QStringLiteral(" : aucun flux MPEG audio n'a pu être lu"));
        return;
      }
      // Planned again from the file as it is now, not taken from the preview, since the file may
      // have changed while the question was open.
      const mpeg::FileRepair repair = mpeg::PlanFileRepair(reader.audio);
      mpeg::RepairOpenFile(reader.audio, repair.plan);
      // A file can be repaired in part: what the plan leaves is reported even though its cuts and
      // patches went through.
      for (const mpeg::StreamProblem& problem : repair.plan.left) {
        failures.Add(path, -2,
                     name + QStringLiteral(" : non réparable : ") +
                         FrenchProblem(problem, repair.check.vbr));
      }
    } catch (const mpeg::detail::ReadFailure& failure) {
      failures.Add(path, failure.error,
                   name + QStringLiteral(" : ") + SystemMessage(failure.error));
    } catch (const mpeg::EInOutError& failure) {
      failures.Add(path, failure.ErrorCode(),
                   name + QStringLiteral(" : ") + SystemMessage(failure.ErrorCode()));
    }
  });
  return reached;
}

void RepairDamagedRows(TF_princ& window) {
  TGridModel& model = *window.SGListeMP3()->Model();
  TListTagGrid grid(window);
  std::vector<int> damaged;
  // Tells "nothing checked yet" from "checked, none damaged". In the second case the preview walks
  // no rows, `planned` stays empty and the user reads that there is nothing to repair.
  bool checked = false;
  for (const int row : FileRows(window)) {
    checked = checked || model.StreamState(row - 1) != Stream::kUnchecked;
    if (model.StreamState(row - 1) == Stream::kDamaged) damaged.push_back(row);
  }
  if (!checked) {
    Tell(&window, QMessageBox::Information,
         QStringLiteral("Vérifiez d'abord les fichiers (Fichier, Vérifier les fichiers)."));
    return;
  }

  // The preview: what each file would lose or get, as its file holds it now.
  QStringList preview;
  std::vector<int> planned;
  // Stopping the preview abandons the repair before the question: no file has been written yet.
  if (!PreviewRepairs(window, damaged, preview, planned)) return;
  if (planned.empty()) {
    Tell(&window, QMessageBox::Information, QStringLiteral("Aucun fichier à réparer."));
    return;
  }
  const QString question =
      planned.size() == 1
          ? QStringLiteral("Réparer 1 fichier ? Annuler la dernière écriture le remet en l'état.")
          : QStringLiteral(
                "Réparer %1 fichiers ? Annuler la dernière écriture les remet en l'état.")
                .arg(planned.size());
  if (modal::Message(&window, QMessageBox::Question, QApplication::applicationName(), question,
                     QMessageBox::Yes | QMessageBox::No, preview.join(u'\n')) != QMessageBox::Yes) {
    return;
  }

  TFailureList failures;
  // The journal command has ended when this returns; the reloading and checking below are outside
  // it.
  const std::vector<int> repaired = RepairRows(window, planned, failures);
  // Their files changed: their rows are read again, and checked unless "Arrêter" was pressed.
  for (const int row : repaired) {
    window.AddFileToList(FileName(grid.Cell(row, cmds::kPathColumn)), row + 1);
  }
  CheckRows(window, repaired);
  // Comes last, when the list behind the summary already shows the new states.
  if (!failures.IsEmpty()) {
    TFailureSummary summary(&window, RepairFailuresHeading(failures.FileCount()), failures.Lines());
    modal::Exec(summary);
  }
}

}  // namespace

// `vbr` is read only for the two count mismatches, which name the header; `count` is what the
// header says and `actual` what the stream has.
QString FrenchProblem(const mpeg::StreamProblem& p, const mpeg::VbrHeader& vbr) {
  const QString at = QString::number(p.offset);
  const QString bytes = QString::number(p.length);
  switch (p.kind) {
    case Kind::kBytesBeforeFirstFrame:
      return QStringLiteral("%1 octets avant la première trame, à %2").arg(bytes, at);
    case Kind::kBytesBetweenFrames:
      return QStringLiteral("%1 octets qui ne sont pas de l'audio entre les trames, à %2")
          .arg(bytes, at);
    case Kind::kBytesAfterLastFrame:
      return QStringLiteral("%1 octets qui ne sont pas de l'audio après la dernière trame, à %2")
          .arg(bytes, at);
    case Kind::kLastFrameCut:
      // Here the position comes first and the size second: offset 4096 and length 200 give "à 4096
      // (200 octets)". In the sentences about stray bytes it is the other way round.
      return QStringLiteral("dernière trame tronquée, à %1 (%2 octets)").arg(at, bytes);
    case Kind::kFrameCountDisagrees:
      return QStringLiteral("l'en-tête %1 compte %2 trames, le flux en a %3")
          .arg(QString::fromLatin1(mpeg::VbrHeaderName(vbr)), QString::number(p.count),
               QString::number(p.actual));
    case Kind::kByteCountDisagrees:
      return QStringLiteral("l'en-tête %1 compte %2 octets, le flux en a %3")
          .arg(QString::fromLatin1(mpeg::VbrHeaderName(vbr)), QString::number(p.count),
               QString::number(p.actual));
    case Kind::kCrcFails:
      return QStringLiteral("CRC faux dans la trame à %1").arg(at);
    case Kind::kSecondId3v1:
      return QStringLiteral("second tag ID3v1, à %1").arg(at);
  }
  // Reached only by a value outside the cases above. The switch has no default, so a compiler that
  // warns about unhandled enumerators can point out a new kind.
  return {};
}

// Gives the removals first, then the corrections, then what stays; each entry is recast as a
// problem so that FrenchProblem words it as the check does.
QStringList FrenchPlan(const mpeg::RepairPlan& plan, const mpeg::VbrHeader& vbr) {
  QStringList lines;
  for (const mpeg::RepairPlan::Cut& cut : plan.cuts) {
    lines << QStringLiteral("supprimer : ") + FrenchProblem({cut.why, cut.offset, cut.length}, vbr);
  }
  for (const mpeg::RepairPlan::Patch& patch : plan.patches) {
    // The old value fills `count` and the new one `actual`: a patch from 1000 to 998 frames reads
    // as a header that counts 1000 where the stream has 998. The length is 0 because those
    // sentences do not show it.
    lines << QStringLiteral("corriger : ") +
                 FrenchProblem({patch.why, patch.offset, 0, patch.old, patch.value}, vbr);
  }
  for (const mpeg::StreamProblem& problem : plan.left) {
    lines << QStringLiteral("non réparable : ") + FrenchProblem(problem, vbr);
  }
  return lines;
}

void AddStreamCheckActions(TF_princ& window) {
  QMenu* menu = window.menuBar()->findChild<QMenu*>(QStringLiteral("Fichier1"));
  // Without that menu neither action is created.
  if (menu == nullptr) return;
  auto* check = new QAction(QStringLiteral("&Vérifier les fichiers"), &window);
  check->setObjectName(QStringLiteral("Verifier1"));
  auto* repair = new QAction(QStringLiteral("Ré&parer les fichiers"), &window);
  repair->setObjectName(QStringLiteral("Reparer1"));
  const QList<QAction*> entries = menu->actions();
  const auto exporter = std::find_if(entries.begin(), entries.end(), [](QAction* action) {
    return action->objectName() == QStringLiteral("Exporter1");
  });
  // The test against end() must come first, as exporter + 1 is valid only for a found entry. When
  // "Exporter1" is absent or last, `before` is null and insertAction appends to the menu.
  QAction* before =
      exporter != entries.end() && exporter + 1 != entries.end() ? *(exporter + 1) : nullptr;
  // Both go before the same entry, so the order of these two calls is their order in the menu:
  // check, then repair.
  menu->insertAction(before, check);
  menu->insertAction(before, repair);
  // The window is also the connection's context object, so the lambda and its reference are
  // dropped when the window is destroyed.
  QObject::connect(check, &QAction::triggered, &window, [&window] {
    if (!window.Busy()) CheckListedFiles(window);
  });
  QObject::connect(repair, &QAction::triggered, &window, [&window] {
    if (!window.Busy()) RepairCheckedFiles(window);
  });
}

void CheckListedFiles(TF_princ& window) {
  // The rows are gathered inside the work, from the list as it stands when the work runs.
  window.RunLongWork([&window] { CheckRows(window, FileRows(window)); });
}

void RepairCheckedFiles(TF_princ& window) {
  window.RunLongWork([&window] { RepairDamagedRows(window); });
}
