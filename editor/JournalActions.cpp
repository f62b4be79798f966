/*
 * Connects the journal of file changes to the window: menu actions that ask for an undo, the undo
 * itself, and the recovery done at start. Each function gets the journal from journal::Installed()
 * when it needs it and copes with its absence. Undo and recovery catch the journal's StoreError
 * and show it as a message, so a failing store does not reach the event loop.
 */
#include "JournalActions.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <utility>

#include "ModalSeam.h"
#include "Reasons.h"
#include "WindowText.h"
#include "commands/StickRecovery.h"
#include "commands/TagGrid.h"
#include "journal/Installation.h"
#include "journal/UndoOffer.h"

namespace {

// Passes the length, so the text need not end at its first null byte.
QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void Tell(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
  modal::Message(parent, icon, QApplication::applicationName(), text, QMessageBox::Ok);
}

// The menu is looked up by object name, not by title; naming a new one the same way lets a later
// call find it instead of adding a second.
QMenu* EditMenu(QMenuBar* bar) {
  if (auto* menu = bar->findChild<QMenu*>(QStringLiteral("Edition1"))) return menu;
  auto* menu = new QMenu(QStringLiteral("&Édition"), bar);
  menu->setObjectName(QStringLiteral("Edition1"));
  bar->addMenu(menu);
  return menu;
}

}  // namespace

void AddJournalActions(QMenuBar& bar, const std::function<void(bool renames)>& undo) {
  QMenu* menu = EditMenu(&bar);
  menu->addSeparator();
  QAction* writing = menu->addAction(QStringLiteral("Annuler la dernière écriture"));
  writing->setObjectName(QStringLiteral("AnnulerEcriture1"));
  QAction* renaming = menu->addAction(QStringLiteral("Annuler le dernier renommage"));
  renaming->setObjectName(QStringLiteral("AnnulerRenommage1"));
  // The lambda holds its own copy of `undo`, since the reference passed in may be gone when the
  // action fires. With the action as context, the connection ends with it.
  QObject::connect(writing, &QAction::triggered, writing, [undo] { undo(false); });
  QObject::connect(renaming, &QAction::triggered, renaming, [undo] { undo(true); });
}

// Runs in a fixed order: find an offer, ask, undo, report failures, reload. Without a journal, an
// offer or a Yes, or after a StoreError, it returns before the reload and leaves the list as it
// was.
void UndoFromJournal(QWidget* parent, const cmds::TagGrid& list,
                     const std::function<void(const QString& name, int position)>& reload,
                     bool renames) {
  journal::Installation* installed = journal::Installed();
  if (installed == nullptr || installed->Get() == nullptr) {
    Tell(parent, QMessageBox::Warning,
         QStringLiteral("Le journal des modifications n'est pas disponible."));
    return;
  }
  journal::UndoResult result;
  try {
    const std::optional<journal::UndoOffer> offer = journal::OfferUndo(*installed->Get(), renames);
    if (!offer) {
      Tell(parent, QMessageBox::Information, QStringLiteral("Rien à annuler."));
      return;
    }
    const auto answer =
        modal::Message(parent, QMessageBox::Question, QApplication::applicationName(),
                       FromUtf8(offer->question), QMessageBox::Yes | QMessageBox::No);
    // Anything but Yes, such as closing the box, counts as a refusal.
    if (answer != QMessageBox::Yes) return;
    result = journal::UndoCommand(*installed->Get(), installed->Inner(), offer->command.id);
  } catch (const journal::StoreError& error) {
    Tell(parent, QMessageBox::Critical, QString::fromLocal8Bit(error.what()));
    return;
  }
  // Failures do not stop the function: the other files may have been restored, so the rows are
  // still reloaded below.
  if (!result.failures.empty()) {
    QStringList lines;
    for (const journal::FileOutcome& file : result.failures) {
      lines << ShownName(file.path) + QStringLiteral(" : ") + FrenchJournalReason(file.reason);
    }
    Tell(parent, QMessageBox::Warning,
         QStringLiteral("Ces fichiers n'ont pas été remis en l'état :\n") + lines.join(u'\n'));
  }
  for (int row = 1; row <= list.FileRowCount(); ++row) {
    const std::string path = list.Cell(row, 0);
    // oldNames is keyed by the path the list still shows. A file renamed from a.mp3 to b.mp3 is
    // listed as b.mp3 and reloads as a.mp3; paths not in the map reload under their own name.
    const auto old = result.oldNames.find(path);
    // Rows count from 1 in `list` and positions are one higher, so the first file is reloaded at
    // position 2.
    reload(ShownName(old != result.oldNames.end() ? old->second : path), row + 1);
  }
}

// Without an installation `tell` is dropped, so this has to be called once the journal is
// installed.
void ReportLateFailures(std::function<void(const std::string& path, int error)> tell) {
  journal::Installation* installed = journal::Installed();
  if (installed == nullptr) return;
  installed->OnFailure(std::move(tell));
}

// Each step adds a line ending in a newline, and no steps give an empty text, which
// RecoverFromJournal relies on to stay silent.
QString StickRecoveryReport(const std::vector<cmds::StickRecoveryStep>& steps) {
  using Kind = cmds::StickRecoveryStep::Kind;
  QString text;
  for (const cmds::StickRecoveryStep& step : steps) {
    text += ShownName(step.path) + QStringLiteral(" : ");
    switch (step.kind) {
      case Kind::kCopyRemoved:
        text += QStringLiteral("copie laissée inachevée par une copie interrompue ; supprimée\n");
        break;
      case Kind::kOrderFinished:
        text += QStringLiteral("la mise en ordre interrompue a été terminée\n");
        break;
      case Kind::kOrderUnfinished:
        text += QStringLiteral("la mise en ordre interrompue n'a pas pu être terminée (") +
                FromUtf8(step.reason) + QStringLiteral(")\n");
        break;
    }
  }
  return text;
}

// Says nothing when there is no journal, unlike UndoFromJournal, where the user has asked for
// something and needs an answer.
void RecoverFromJournal(QWidget* parent) {
  journal::Installation* installed = journal::Installed();
  if (installed == nullptr || installed->Get() == nullptr) return;
  try {
    QString report =
        FromUtf8(journal::RecoveryReport(installed->Get()->RecoverAbandoned(installed->Inner())));
    // Added to the journal's own report so that the user gets one message at start, not two.
    report += StickRecoveryReport(cmds::RecoverStickWork(*installed));
    if (!report.isEmpty()) Tell(parent, QMessageBox::Information, report);
  } catch (const journal::StoreError& error) {
    Tell(parent, QMessageBox::Critical, QString::fromLocal8Bit(error.what()));
  }
}
