#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "MpegBytes.h"
#include "ScratchFiles.h"
#include "commands/ReadAhead.h"

namespace {

using std::chrono::microseconds;

// 40 files: the regular ones, a folder, a FIFO and a missing name among them.
struct Folder {
  Folder() {
    for (int i = 0; i < 40; ++i) {
      const std::string path = dir.File("f" + std::to_string(i) + ".mp3");
      if (i == 10) {
        mkdir(path.c_str(), 0755);
      } else if (i == 20) {
        mkfifo(path.c_str(), 0644);
      } else if (i != 30) {
        testsupport::WriteFile(path, testsupport::MpegStream());
      }
      files.push_back(path);
    }
  }
  testsupport::TempDir dir;
  std::vector<std::string> files;
};

// Waits until the helpers stop asking for more, or gives up after two seconds.
std::size_t Settled(const cmds::ReadAhead& readAhead) {
  std::size_t seen = readAhead.Prefetched();
  for (int i = 0; i < 200; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::size_t now = readAhead.Prefetched();
    if (now == seen && i > 10) break;
    seen = now;
  }
  return seen;
}

// A disk that works for every file, and one that never has to.
std::uint64_t DiskAlwaysRead() {
  static std::uint64_t reads = 0;
  return ++reads;
}
std::uint64_t DiskNeverRead() {
  return 7;
}

TEST(ReadAheadTest, OnceTheCommandWaitsTheHelpersAskForEveryRegularFileAheadOnce) {
  Folder folder;
  cmds::ReadAhead readAhead(folder.files, microseconds(0), &DiskAlwaysRead);
  for (std::size_t i = 0; i <= 4; ++i) readAhead.Reached(i);  // four slow files in a row
  // Files 5 to 39 lie within the window; the folder, the FIFO and the missing name are not
  // asked for (nor opened: the FIFO would otherwise be open here with no writer).
  EXPECT_EQ(Settled(readAhead), 35u - 3u);
}

TEST(ReadAheadTest, AWarmCacheStartsNoHelper) {
  Folder folder;
  cmds::ReadAhead fast(folder.files, std::chrono::hours(1), &DiskAlwaysRead);
  for (std::size_t i = 0; i < folder.files.size(); ++i) fast.Reached(i);
  EXPECT_EQ(Settled(fast), 0u);
  // Slow files whose bytes all came from the cache: the processor was busy, not the disk.
  cmds::ReadAhead busy(folder.files, microseconds(0), &DiskNeverRead);
  for (std::size_t i = 0; i < folder.files.size(); ++i) busy.Reached(i);
  EXPECT_EQ(Settled(busy), 0u);
}

}  // namespace
