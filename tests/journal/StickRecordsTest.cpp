#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ScratchFiles.h"
#include "journal/StickRecords.h"

namespace {

bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// Runs `body` in a child process that dies without closing anything, as a killed command does.
template <typename Body>
void InAKilledProcess(Body body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    body();
    ::_exit(0);  // no destructors: the records stay as a kill leaves them
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
}

constexpr const char* kPrefix = ".merliva-copy-";

TEST(StickRecordsTest, LeftoverCopiesOfDeadCommandsGoAndNothingElse) {
  testsupport::TempDir journal;
  testsupport::TempDir stick;
  // The stem a killed command listed, the copy it left half written, a copy of another command
  // and a file whose stem is no temporary name.
  const std::string stem = stick.File(std::string(kPrefix) + "1-7-");
  const std::string half = stem + "3";
  const std::string other = stick.File(std::string(kPrefix) + "1-8-1");
  const std::string foreign = stick.File("song.mp3");
  InAKilledProcess([&] {
    auto* copies = new journal::TemporaryCopies(journal.Path());  // never closed
    copies->Add(stem);
    copies->Add(stick.File("song"));
  });
  testsupport::WriteFile(half, "half a copy");
  testsupport::WriteFile(other, "being written by another command");
  testsupport::WriteFile(foreign, "a real file");

  // A running command's list is left alone.
  journal::TemporaryCopies running(journal.Path());
  ASSERT_TRUE(running.Error().empty()) << running.Error();
  const std::string live = stick.File(std::string(kPrefix) + "2-9-1");
  ASSERT_EQ(running.Add(stick.File(std::string(kPrefix) + "2-9-")), 0);
  testsupport::WriteFile(live, "being written");

  EXPECT_EQ(journal::RemoveLeftoverCopies(journal.Path(), kPrefix), std::vector<std::string>{half});
  EXPECT_FALSE(Exists(half));
  EXPECT_TRUE(Exists(other));
  EXPECT_TRUE(Exists(foreign));
  EXPECT_TRUE(Exists(live));
  // The dead list went with its lock: nothing is found twice.
  EXPECT_TRUE(journal::RemoveLeftoverCopies(journal.Path(), kPrefix).empty());
}

TEST(StickRecordsTest, AnAbandonedOrderComesBackAsRecordedWithItsMark) {
  testsupport::TempDir journal;
  const journal::FolderOrder order{
      "/stick/A b", "/stick/.merliva-order-1-1", {"02 x.mp3", "01\ny.mp3", "03.mp3"}, false};
  InAKilledProcess([&] {
    std::string error;
    auto record = journal::OrderRecord::Start(journal.Path(), order, error);
    if (record) record.release()->MarkRebuilt();  // never finished
  });
  InAKilledProcess([&] {
    std::string error;
    journal::OrderRecord::Start(journal.Path(), order, error).release();
  });
  std::string error;
  auto live = journal::OrderRecord::Start(journal.Path(), order, error);
  ASSERT_TRUE(live) << error;

  auto abandoned = journal::OrderRecord::Abandoned(journal.Path());
  ASSERT_EQ(abandoned.size(), 2u);
  int rebuilt = 0;
  for (const auto& record : abandoned) {
    EXPECT_EQ(record->Order().folder, order.folder);
    EXPECT_EQ(record->Order().sibling, order.sibling);
    EXPECT_EQ(record->Order().names, order.names);
    rebuilt += record->Order().rebuilt ? 1 : 0;
    record->Finish();
  }
  EXPECT_EQ(rebuilt, 1);
  EXPECT_TRUE(journal::OrderRecord::Abandoned(journal.Path()).empty());
  live->Finish();
}

}  // namespace
