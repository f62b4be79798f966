#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>

#include "ScratchFiles.h"
#include "mpegmodel/MpegModel.h"

int main(int argc, char* argv[]) {
  // Headless whatever the environment says, so that no test ever waits for a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  mpeg::MpegModelStartup();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("MerlivaID3"));
  // Remembered settings go to a test folder, never the user's.
  QStandardPaths::setTestModeEnabled(true);
  // A folder of this process's own: ctest runs several test processes at once, and each test
  // starts by clearing the settings.
  const testsupport::TempDir settings;
  for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    QSettings::setPath(format, QSettings::UserScope, QString::fromStdString(settings.Path()));
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
