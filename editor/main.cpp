#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <cstdio>
#include <optional>
#include <string_view>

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

// Qt's own options, which QApplication takes out of the command line, and whether each takes the
// next word as its value. Qt also takes them with two dashes.
struct QtOption {
  const char* name;
  bool value;
};
constexpr QtOption kQtOptions[] = {
    {"-platform", true},
    {"-platformpluginpath", true},
    {"-platformtheme", true},
    {"-plugin", true},
    {"-qwindowgeometry", true},
    {"-qwindowicon", true},
    {"-qwindowtitle", true},
    {"-session", true},
    {"-display", true},
    {"-geometry", true},
    {"-style", true},
    {"-stylesheet", true},
    {"-name", true},
    {"-title", true},
    {"-qmljsdebugger", true},
    {"-reverse", false},
    {"-widgetcount", false},
    {"-nograb", false},
    {"-dograb", false},
    {"-sync", false},
};

const QtOption* QtOptionNamed(std::string_view word) {
  if (word.size() > 2 && word.substr(0, 2) == "--") word.remove_prefix(1);
  for (const QtOption& option : kQtOptions) {
    if (word == option.name) return &option;
  }
  return nullptr;
}

enum class Asked { kWindow, kHelp, kVersion };

// What the words ask for, read before any display is needed: help, the version, or the window.
// An unknown option is reported here (status 2).
std::optional<Asked> ReadCommandLine(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "--") break;
    if (word == "-h" || word == "--help" || word == "-?" || word == "--help-all") {
      return Asked::kHelp;
    }
    if (word == "-v" || word == "--version") return Asked::kVersion;
    if (word.size() < 2 || word.front() != '-') continue;
    if (const QtOption* option = QtOptionNamed(word)) {
      if (option->value) ++i;
      continue;
    }
    std::fprintf(stderr,
                 "merlivaid3 : option inconnue \u00ab %s \u00bb\n"
                 "Essayez \u00ab merlivaid3 --help \u00bb.\n",
                 argv[i]);
    return std::nullopt;
  }
  return Asked::kWindow;
}

void PrintHelp() {
  std::fputs(
      "Utilisation : merlivaid3 [options] [--] [FICHIER...]\n"
      "\u00c9diteur des tags ID3v1 des fichiers MP3 (MerlivaID3).\n"
      "\n"
      "Options :\n"
      "  -h, --help     Affiche cette aide.\n"
      "  -v, --version  Affiche la version.\n"
      "\n"
      "Arguments :\n"
      "  FICHIER        Fichiers MP3 ou dossiers \u00e0 charger dans la liste ; apr\u00e8s \u00ab "
      "-- "
      "\u00bb,\n"
      "                 tout mot est un fichier.\n",
      stdout);
}

// The words QApplication left: files, every one after "--" included.
QStringList FilesOfCommandLine(const QStringList& arguments) {
  QStringList files;
  bool onlyFiles = false;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (!onlyFiles && arguments[i] == QStringLiteral("--")) {
      onlyFiles = true;
      continue;
    }
    files << arguments[i];
  }
  return files;
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::optional<Asked> asked = ReadCommandLine(argc, argv);
  if (!asked) return 2;
  if (*asked == Asked::kHelp) {
    PrintHelp();
    return 0;
  }
  if (*asked == Asked::kVersion) {
    std::printf("%s %s\n", MERLIVA_PROGRAM_NAME, MERLIVA_VERSION);
    return 0;
  }

  mpeg::MpegModelStartup();

  QApplication application(argc, argv);  // takes Qt's own options (-platform...) out first
  SetApplicationNames();
  if (!InstallQtFrench(application)) {
    qWarning("Qt's French translation (qtbase_fr) is missing: Qt's own texts stay in English.");
  }
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("merlivaid3")));
  const QStringList files = FilesOfCommandLine(QCoreApplication::arguments());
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
  ReportLateFailures(
      [&window](const std::string& path, int error) { window.LateFailure(path, error); });

  // Files named on the command line (the desktop's "Open with") load as if dropped on the list.
  if (!files.isEmpty()) window.AddDroppedFiles(files);

  return application.exec();
}
