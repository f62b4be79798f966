#include "JournalActions.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>

#include "ListTagGrid.h"
#include "ModalSeam.h"
#include "Reasons.h"
#include "U_princ.h"
#include "journal/Installation.h"
#include "journal/UndoOffer.h"

namespace {

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString FileName(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

void Tell(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
  modal::Message(parent, icon, QApplication::applicationName(), text, QMessageBox::Ok);
}

QMenu* EditMenu(QMenuBar* bar) {
  if (auto* menu = bar->findChild<QMenu*>(QStringLiteral("Edition1"))) return menu;
  auto* menu = new QMenu(QStringLiteral("&Édition"), bar);
  menu->setObjectName(QStringLiteral("Edition1"));
  bar->addMenu(menu);
  return menu;
}

}  // namespace

void AddJournalActions(TF_princ& window) {
  QMenu* menu = EditMenu(window.menuBar());
  menu->addSeparator();
  QAction* writing = menu->addAction(QStringLiteral("Annuler la dernière écriture"));
  writing->setObjectName(QStringLiteral("AnnulerEcriture1"));
  QAction* renaming = menu->addAction(QStringLiteral("Annuler le dernier renommage"));
  renaming->setObjectName(QStringLiteral("AnnulerRenommage1"));
  QObject::connect(writing, &QAction::triggered, &window,
                   [&window] { window.UndoLastCommand(false); });
  QObject::connect(renaming, &QAction::triggered, &window,
                   [&window] { window.UndoLastCommand(true); });
}

void UndoFromJournal(TF_princ& window, bool renames) {
  journal::Installation* installed = journal::Installed();
  if (installed == nullptr || installed->Get() == nullptr) {
    Tell(&window, QMessageBox::Warning,
         QStringLiteral("Le journal des modifications n'est pas disponible."));
    return;
  }
  journal::UndoResult result;
  try {
    const std::optional<journal::UndoOffer> offer = journal::OfferUndo(*installed->Get(), renames);
    if (!offer) {
      Tell(&window, QMessageBox::Information, QStringLiteral("Rien à annuler."));
      return;
    }
    const auto answer =
        modal::Message(&window, QMessageBox::Question, QApplication::applicationName(),
                       FromUtf8(offer->question), QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes) return;
    result = journal::UndoCommand(*installed->Get(), installed->Inner(), offer->command.id);
  } catch (const journal::StoreError& error) {
    Tell(&window, QMessageBox::Critical, QString::fromLocal8Bit(error.what()));
    return;
  }
  if (!result.failures.empty()) {
    QStringList lines;
    for (const journal::FileOutcome& file : result.failures) {
      lines << FileName(file.path) + QStringLiteral(" : ") + FrenchJournalReason(file.reason);
    }
    Tell(&window, QMessageBox::Warning,
         QStringLiteral("Ces fichiers n'ont pas été remis en l'état :\n") + lines.join(u'\n'));
  }
  TListTagGrid grid(window);
  for (int row = 1; row <= grid.FileRowCount(); ++row) {
    const std::string path = grid.Cell(row, 0);
    const auto old = result.oldNames.find(path);
    window.AddFileToList(FileName(old != result.oldNames.end() ? old->second : path), row + 1);
  }
}

void ReportLateFailures(TF_princ& window) {
  journal::Installation* installed = journal::Installed();
  if (installed == nullptr) return;
  installed->OnFailure(
      [&window](const std::string& path, int error) { window.LateFailure(path, error); });
}

void RecoverFromJournal(QWidget* parent) {
  journal::Installation* installed = journal::Installed();
  if (installed == nullptr || installed->Get() == nullptr) return;
  try {
    const std::string report =
        journal::RecoveryReport(installed->Get()->RecoverAbandoned(installed->Inner()));
    if (!report.empty()) Tell(parent, QMessageBox::Information, FromUtf8(report));
  } catch (const journal::StoreError& error) {
    Tell(parent, QMessageBox::Critical, QString::fromLocal8Bit(error.what()));
  }
}
