#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

#include "mpegmodel/MpegModel.h"

int main(int argc, char* argv[]) {
  // Headless whatever the environment says, so that no test ever waits for a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  mpeg::MpegModelStartup();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("MerlivaID3"));
  // Settings go to a folder of the tests, never to the user's.
  QStandardPaths::setTestModeEnabled(true);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
