#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QTimer>

#include "QtLocale.h"
#include "U_princ.h"
#include "mpegmodel/MpegModel.h"

int main(int argc, char* argv[]) {
  mpeg::MpegModelStartup();

  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("MerlivaID3"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("merlivaid3")));
  mpeg::SetLocale(LocaleFromQt(QLocale::system()));

  TF_princ window;
  window.show();

  // Files named on the command line (the desktop's "Open with") load as if dropped on the list.
  const QStringList files = QApplication::arguments().mid(1);
  if (!files.isEmpty()) window.AddDroppedFiles(files);

  return application.exec();
}
