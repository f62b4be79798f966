#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QLocale>
#include <cstring>

#include "JournalActions.h"
#include "ModalSeam.h"
#include "QtLocale.h"
#include "U_princ.h"
#include "journal/Installation.h"
#include "mpegmodel/MpegModel.h"

namespace {

void SetApplicationNames() {
  QCoreApplication::setApplicationName(QString::fromUtf8(
      mpeg::kProgramName.data(), static_cast<qsizetype>(mpeg::kProgramName.size())));
  QCoreApplication::setApplicationVersion(QStringLiteral(MERLIVA_VERSION));
}

// --help and --version answer and exit; an unknown option is an error; every other word names a
// file. Runs inside the application object given.
QStringList FilesOfCommandLine(const QCoreApplication& application) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("\u00c9diteur des tags ID3v1 des fichiers MP3 (MerlivaID3)."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("FICHIER"),
                               QStringLiteral("Fichiers MP3 \u00e0 charger dans la liste."),
                               QStringLiteral("[FICHIER...]"));
  parser.process(application);
  return parser.positionalArguments();
}

// Whether the words before "--" ask for help or the version: answering needs no display.
bool AsksForHelpOrVersion(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* word = argv[i];
    if (std::strcmp(word, "--") == 0) return false;
    for (const char* asked : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
      if (std::strcmp(word, asked) == 0) return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (AsksForHelpOrVersion(argc, argv)) {
    QCoreApplication application(argc, argv);
    SetApplicationNames();
    FilesOfCommandLine(application);  // prints and exits
    return 0;
  }

  mpeg::MpegModelStartup();

  QApplication application(argc, argv);  // takes Qt's own options (-platform...) out first
  SetApplicationNames();
  if (!InstallQtFrench(application)) {
    qWarning("Qt's French translation (qtbase_fr) is missing: Qt's own texts stay in English.");
  }
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("merlivaid3")));
  const QStringList files = FilesOfCommandLine(application);
  mpeg::SetLocale(LocaleFromQt(QLocale::system()));

  // Every change the window makes goes through the journal.
  journal::Installation journal;
  TF_princ window;
  window.show();
  if (!journal.Error().empty()) {
    modal::Message(&window, QMessageBox::Warning, QApplication::applicationName(),
                   QStringLiteral("Le journal des modifications ne peut pas être utilisé (") +
                       QString::fromLocal8Bit(journal.Error().c_str()) +
                       QStringLiteral(") : aucun fichier ne sera modifié."),
                   QMessageBox::Ok);
  }
  RecoverFromJournal(&window);
  ReportLateFailures(window);

  // Files named on the command line (the desktop's "Open with") load as if dropped on the list.
  if (!files.isEmpty()) window.AddDroppedFiles(files);

  return application.exec();
}
