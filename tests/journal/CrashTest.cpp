#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "CrashDisk.h"
#include "MpegBytes.h"
#include "ScratchFiles.h"
#include "TagBytes.h"
#include "journal/CommandScope.h"
#include "journal/Installation.h"
#include "journal/Journal.h"
#include "journal/JournalingFileSystem.h"
#include "mpegmodel/MPEGAudio.h"
#include "mpegmodel/StreamRepair.h"
#include "platform/Platform.h"

// The power goes at every step of set, rename, undo and recovery (each write, cut, sync and
// rename of a file or of the journal's database), what was not synced dropped or torn; then the
// next start recovers. Each file is then as before or as meant, and the journal says which.
namespace journal {
namespace {

using testsupport::CrashDisk;
using testsupport::ReadFile;
using testsupport::WriteFile;

constexpr int kAtTheEnd = -1;  // the power goes once the work is over

class CrashTest : public ::testing::Test {
 protected:
  // Runs `work` in a process of its own over the crash disk; the power goes at `step`. Whether
  // it went before the work was over.
  static bool RunCrashing(int step, CrashDisk::Loss loss, const std::function<void()>& work) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      CrashDisk& disk = CrashDisk::Instance();
      disk.Reset();
      mpeg::platform::SetFileSystem(&disk.Files());
      disk.CrashAt(step == kAtTheEnd ? 0 : step, loss, static_cast<std::uint32_t>(step) * 7919u);
      work();
      if (step == kAtTheEnd) disk.PowerLoss();
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "the work died otherwise, at step " << step;
    return WIFEXITED(status) && WEXITSTATUS(status) == CrashDisk::kCrashedStatus;
  }

  // Each step in turn, and after the end, with what was not synced dropped and torn; `check`
  // after each.
  static void AtEveryStep(const std::function<void()>& prepare, const std::function<void()>& work,
                          const std::function<void(const std::string& when)>& check) {
    for (const CrashDisk::Loss loss : {CrashDisk::Loss::kDrop, CrashDisk::Loss::kTear}) {
      const char* lossName = loss == CrashDisk::Loss::kDrop ? "dropped" : "torn";
      for (int step = 1;; ++step) {
        prepare();
        const bool crashed = RunCrashing(step, loss, work);
        if (!crashed) {
          prepare();
          ASSERT_TRUE(RunCrashing(kAtTheEnd, loss, work));
          check(std::string("power lost after the end, ") + lossName);
          break;
        }
        check("power lost at step " + std::to_string(step) + ", " + lossName);
        ASSERT_LT(step, 2000) << "the work never ends";
      }
    }
  }

  std::unique_ptr<Journal> OpenJournal() {
    std::string error;
    auto journal = Journal::Open(JournalFolder(), error);
    EXPECT_NE(journal, nullptr) << error;
    return journal;
  }
  std::string JournalFolder() const { return state->File("journal"); }
  // The newest command's state; kReverted when there is none (nothing was recorded).
  CommandSummary::State Said() {
    const std::vector<CommandSummary> history = OpenJournal()->History(1);
    return history.empty() ? CommandSummary::State::kReverted : history[0].state;
  }

  // After recovery each file is as before or as meant, as the journal says the command ended.
  void ExpectRecoveredAsSaid(const std::vector<std::string>& before,
                             const std::vector<std::string>& after) {
    OpenJournal()->RecoverAbandoned(mpeg::platform::Files());
    const CommandSummary::State said = Said();
    ASSERT_NE(said, CommandSummary::State::kRunning);
    EXPECT_EQ(Contents(), said == CommandSummary::State::kFinished ? after : before)
        << "the journal says " << static_cast<int>(said);
  }

  void MakeFiles() {
    state = std::make_unique<testsupport::TempDir>();
    paths.clear();
    for (int i = 0; i < 3; ++i) {
      const std::string path = dir.File("f" + std::to_string(i) + ".mp3");
      std::string bytes = testsupport::MpegStream(testsupport::kMpeg1Layer3, 4);
      // Tagged and not, and a tag that crosses a sector.
      bytes.resize(static_cast<std::size_t>(1000 + 300 * i), '\0');
      if (i != 1) bytes += testsupport::TagBytes({"Old", "Artist", "", "", "", 0, 255});
      WriteFile(path, bytes);
      paths.push_back(path);
    }
  }
  std::vector<std::string> Contents() const {
    std::vector<std::string> out;
    for (const std::string& path : paths) out.push_back(ReadFile(path));
    return out;
  }
  void WriteTitles() const {
    mpeg::TMPEGAudio audio;
    audio.OnOpenError = nullptr;
    for (const std::string& path : paths) {
      audio.AssignFileName(path);
      audio.SetTitle("New title");
      audio.SaveTag();
    }
  }
  void SetTitles() const {
    Installation installation(JournalFolder());
    const journal::CommandScope command("set");
    WriteTitles();
  }

  testsupport::TempDir dir;
  std::unique_ptr<testsupport::TempDir> state;
  std::vector<std::string> paths;
};

TEST_F(CrashTest, SetAtEveryStep) {
  MakeFiles();
  const std::vector<std::string> before = Contents();
  ASSERT_FALSE(RunCrashing(1000000, CrashDisk::Loss::kDrop, [this] { SetTitles(); }));
  const std::vector<std::string> after = Contents();
  ASSERT_NE(before, after);

  AtEveryStep([this] { MakeFiles(); }, [this] { SetTitles(); },
              [&](const std::string& when) {
                SCOPED_TRACE(when);
                ExpectRecoveredAsSaid(before, after);
              });
}

// A repair rewrites a file from its first removed byte on and cuts it shorter: the power may go
// between the write and the cut, or in either.
TEST_F(CrashTest, RepairAtEveryStep) {
  const auto makeDamaged = [this] {
    MakeFiles();
    for (std::size_t i = 0; i < paths.size(); ++i) {
      const std::string junk(200 + 100 * i, 'j');
      const std::string stream = testsupport::MpegStream(testsupport::kMpeg1Layer3, 8);
      const auto between =
          static_cast<std::size_t>(4 * testsupport::FrameLength(testsupport::kMpeg1Layer3));
      WriteFile(paths[i], junk + stream.substr(0, between) + junk + stream.substr(between) + junk);
    }
  };
  const auto repair = [this] {
    Installation installation(JournalFolder());
    const journal::CommandScope command("repair");
    mpeg::TMPEGAudio audio;
    audio.OnOpenError = nullptr;
    audio.KeepFileOpen = true;
    audio.OpenForWriting = true;
    for (const std::string& path : paths) {
      audio.AssignFileName(path);
      mpeg::RepairOpenFile(audio, mpeg::PlanFileRepair(audio).plan);
    }
  };
  makeDamaged();
  const std::vector<std::string> before = Contents();
  ASSERT_FALSE(RunCrashing(1000000, CrashDisk::Loss::kDrop, repair));
  const std::vector<std::string> after = Contents();
  for (std::size_t i = 0; i < paths.size(); ++i) {
    ASSERT_EQ(after[i].size(), before[i].size() - 3 * (200 + 100 * i)) << paths[i];
  }

  AtEveryStep(makeDamaged, repair, [&](const std::string& when) {
    SCOPED_TRACE(when);
    ExpectRecoveredAsSaid(before, after);
  });
}

TEST_F(CrashTest, RenameAtEveryStep) {
  const auto rename = [this] {
    Installation installation(JournalFolder());
    const journal::CommandScope command("rename");
    mpeg::platform::Files().RenameNoReplace(paths[0], dir.File("renamed.mp3"));
  };
  std::string content;
  AtEveryStep(
      [&] {
        ::unlink(dir.File("renamed.mp3").c_str());
        MakeFiles();
        content = ReadFile(paths[0]);
      },
      rename,
      [&](const std::string& when) {
        SCOPED_TRACE(when);
        OpenJournal()->RecoverAbandoned(mpeg::platform::Files());
        const bool renamed = Said() == CommandSummary::State::kFinished;
        EXPECT_EQ(testsupport::FileExists(paths[0]), !renamed);
        EXPECT_EQ(testsupport::FileExists(dir.File("renamed.mp3")), renamed);
        EXPECT_EQ(ReadFile(renamed ? dir.File("renamed.mp3") : paths[0]), content);
      });
}

// Undo is no command of its own: cut short, it leaves some files put back and the command
// finished, and undo goes on from there; "undone" is said only once every file is.
TEST_F(CrashTest, UndoAtEveryStep) {
  std::vector<std::string> before, after;
  const auto undo = [this] {
    Installation installation(JournalFolder());
    Journal& journal = *installation.Get();
    journal.Undo(journal.LastFinished()->id, installation.Inner());
  };
  AtEveryStep(
      [&] {
        MakeFiles();
        before = Contents();
        SetTitles();
        after = Contents();
      },
      undo,
      [&](const std::string& when) {
        SCOPED_TRACE(when);
        const std::vector<std::string> now = Contents();
        for (std::size_t i = 0; i < now.size(); ++i) {
          EXPECT_TRUE(now[i] == before[i] || now[i] == after[i]) << paths[i];
        }
        if (Said() == CommandSummary::State::kReverted) {
          EXPECT_EQ(now, before);
          return;
        }
        auto journal = OpenJournal();
        for (const FileOutcome& file :
             journal->Undo(journal->LastFinished()->id, mpeg::platform::Files())) {
          EXPECT_TRUE(file.reverted) << file.path << ": " << file.reason;
        }
        EXPECT_EQ(Contents(), before);
      });
}

// The power goes while an interrupted command is put back; the next start finishes the job.
TEST_F(CrashTest, RecoveryAtEveryStep) {
  std::vector<std::string> before;
  const auto recover = [this] {
    auto journal = OpenJournal();
    journal->RecoverAbandoned(mpeg::platform::Files());
  };
  AtEveryStep(
      [&] {
        MakeFiles();
        before = Contents();
        // A set killed after its files were written, before it finished.
        const pid_t pid = ::fork();
        if (pid == 0) {
          Installation installation(JournalFolder());
          journal::CommandScope* command = new journal::CommandScope("set");
          (void)command;  // never ends
          WriteTitles();
          static_cast<JournalingFileSystem&>(mpeg::platform::Files()).Flush();
          ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_NE(Contents(), before);
      },
      recover,
      [&](const std::string& when) {
        SCOPED_TRACE(when);
        const bool saidReverted = Said() == CommandSummary::State::kReverted;
        if (saidReverted) {
          EXPECT_EQ(Contents(), before) << "said reverted before it was";
        }
        for (const auto& [command, files] :
             OpenJournal()->RecoverAbandoned(mpeg::platform::Files())) {
          for (const FileOutcome& file : files) {
            EXPECT_TRUE(file.reverted) << file.path << ": " << file.reason;
          }
        }
        EXPECT_EQ(Said(), CommandSummary::State::kReverted);
        EXPECT_EQ(Contents(), before);
      });
}

}  // namespace
}  // namespace journal
