#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QSettings>
#include <QStandardPaths>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <thread>

#include "ScratchFiles.h"
#include "mpegmodel/MpegModel.h"

namespace {

// Qt's painting hands work to its global thread pool, whose threads are detached: closing the
// application wakes them and returns before each one has run its own ending, which drops the
// last reference to its thread data. A process that exits in that instant has the leak checker
// report that data as lost, now and then. So the run ends only once the other threads are gone.
void WaitForTheOtherThreads() {
  namespace fs = std::filesystem;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::error_code error;
  while (std::chrono::steady_clock::now() < deadline) {
    const fs::directory_iterator tasks("/proc/self/task", error);
    if (error || std::distance(tasks, fs::directory_iterator()) <= 1) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  // Headless whatever the environment says, so that no test ever waits for a display; on a
  // screen of today's common size unless MERLIVA_TEST_SCREEN names another (1024x768).
  const testsupport::TempDir platform;
  const QByteArray size = qEnvironmentVariableIsEmpty("MERLIVA_TEST_SCREEN")
                              ? QByteArray("1280x1024")
                              : qgetenv("MERLIVA_TEST_SCREEN");
  const QList<QByteArray> sides = size.split('x');
  const std::string screens = platform.File("screens.json");
  testsupport::WriteFile(screens,
                         "{\"screens\": [{\"name\": \"Test\", \"x\": 0, \"y\": 0, "
                         "\"width\": " +
                             sides.value(0).toStdString() +
                             ", \"height\": " + sides.value(1).toStdString() + "}]}");
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QByteArray::fromStdString(screens));
  mpeg::MpegModelStartup();
  int result = 0;
  {
    QApplication application(argc, argv);
    // The window's texts at the design's size, where its places are exact; tests of larger
    // fonts set their own.
    QFont design = QApplication::font();
    design.setPixelSize(11);
    QApplication::setFont(design);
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
    result = RUN_ALL_TESTS();
  }
  WaitForTheOtherThreads();
  return result;
}
