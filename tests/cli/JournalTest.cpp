#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "CliTest.h"

// Every change a command makes is journaled: undo and history, a command stopped by a signal,
// and one killed at any moment, put back by the next command.
namespace clitest {
namespace {

using testsupport::ParseTag;

class JournalTest : public CliTest {
 protected:
  bool CommandRunning() const {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(StateFolder(), error)) {
      if (entry.path().filename().string().rfind("command-", 0) == 0) return true;
    }
    return false;
  }
  // An MPEG file whose tag, appended or rewritten, crosses a 4 KiB page.
  std::string PageCrossing(const std::string& name, bool tagged) {
    std::string bytes = testsupport::MpegStream(testsupport::kMpeg1Layer3, 9);
    bytes.resize(4096 - 64, '\0');
    if (tagged) bytes += testsupport::TagBytes({"Old", "Artist", "", "", "", 0, 255});
    return Write(name, bytes);
  }
};

TEST_F(JournalTest, UndoPutsBackEveryFileOfTheLastCommand) {
  const std::string untagged = Copy(kUntagged, "a.mp3");
  const std::string tagged = Copy(kTagged, "b.mp3");
  ASSERT_EQ(RunCli({"set", "--title", "First", untagged, tagged}).status, 0);
  const std::string afterFirst = Read(tagged);
  ASSERT_EQ(RunCli({"strip", tagged}).status, 0);

  const std::vector<std::string> history = Lines(RunCli({"history"}).out);
  ASSERT_EQ(history.size(), 2u);
  EXPECT_NE(history[0].find("\tstrip\t1 file\tdone"), std::string::npos) << history[0];
  EXPECT_NE(history[1].find("\tset\t2 files\tdone"), std::string::npos) << history[1];

  const CliResult stripUndone = RunCli({"undo"});
  EXPECT_EQ(stripUndone.status, 0) << stripUndone.err;
  EXPECT_EQ(Read(tagged), afterFirst);
  const CliResult setUndone = RunCli({"undo"});
  EXPECT_EQ(setUndone.status, 0) << setUndone.err;
  EXPECT_EQ(Read(untagged), testsupport::Fixture(kUntagged));
  EXPECT_EQ(Read(tagged), testsupport::Fixture(kTagged));
  EXPECT_EQ(RunCli({"undo"}).err, "merlivaid3-cli: no command to undo\n");
  EXPECT_NE(RunCli({"history"}).out.find("\tset\t2 files\tundone"), std::string::npos);
}

TEST_F(JournalTest, UndoOfARenameRevertsItsNamesAndUndoByIdAnOlderCommand) {
  const std::string tagged = Copy(kTagged, "b.mp3");
  ASSERT_EQ(RunCli({"set", "--artist", "A", tagged}).status, 0);
  ASSERT_EQ(RunCli({"rename", tagged}).status, 0);
  const std::string renamed = Folder() + "/A - Fixture Title.mp3";
  ASSERT_TRUE(testsupport::FileExists(renamed));

  const CliResult undone = RunCli({"undo", "--id", "1"});  // the set, under its new name
  EXPECT_EQ(undone.status, 1);
  EXPECT_EQ(undone.err, ErrorLine(tagged, "not found as the command left it"));
  EXPECT_EQ(RunCli({"undo"}).status, 0);
  EXPECT_FALSE(testsupport::FileExists(renamed));
  EXPECT_EQ(RunCli({"undo", "--id", "1"}).status, 0);
  EXPECT_EQ(Read(tagged), testsupport::Fixture(kTagged));
  EXPECT_EQ(RunCli({"undo", "--id", "9"}).err, "merlivaid3-cli: no command 9 in the journal\n");
}

TEST_F(JournalTest, AFileChangedSinceTheCommandIsNotReverted) {
  const std::string a = Copy(kTagged, "a.mp3");
  const std::string b = Copy(kTagged, "b.mp3");
  ASSERT_EQ(RunCli({"set", "--title", "T", a, b}).status, 0);
  ASSERT_EQ(RunCli({"set", "--title", "Later", b}).status, 0);
  ASSERT_EQ(RunCli({"undo", "--id", "2"}).status, 0);  // b: "T" again, as command 1 left it
  std::string changed = Read(a);
  changed[100] ^= 1;  // not the tag, but the file is not as the command left it
  Write("a.mp3", changed);

  const CliResult r = RunCli({"undo"});

  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, ErrorLine(a, "changed by another program since; left as it is"));
  // The summary says why the exit status is 1.
  EXPECT_NE(r.out.find(", 1 put back, 1 not (see the lines above; exit status 1)\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(Read(a), changed);
  EXPECT_EQ(Read(b), testsupport::Fixture(kTagged));
}

TEST_F(JournalTest, WithoutAUsableJournalWritingCommandsChangeNothingAndReadingOnesRun) {
  const std::string path = Copy(kTagged, "a.mp3");
  const std::string blocked = Write("not-a-folder", "x");
  setenv("XDG_STATE_HOME", blocked.c_str(), 1);

  const CliResult set = RunCli({"set", "--title", "T", path});
  EXPECT_EQ(set.status, 1);
  EXPECT_NE(set.err.find("the journal cannot be used ("), std::string::npos) << set.err;
  EXPECT_EQ(Read(path), testsupport::Fixture(kTagged));
  EXPECT_EQ(RunCli({"show", path}).status, 0);
}

// Ctrl-C, SIGTERM, SIGHUP: the file at hand is finished, the command closed, and undo works.
TEST_F(JournalTest, AStopSignalClosesTheCommandWithTheFilesDone) {
  std::vector<std::string> args{"set", "--title", "New"};
  for (int i = 0; i < 400; ++i) args.push_back(PageCrossing("f" + std::to_string(i), i % 2));
  const std::string untagged = Read(args[3]);
  const std::string tagged = Read(args[4]);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    const pid_t pid = StartCli(args);
    // Once its first change is recorded (the command's lock exists), the command is under way.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!CommandRunning() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    kill(pid, signal);
    EXPECT_EQ(WaitCli(pid), 1) << "stopped, and said so, with status 1";

    const std::vector<std::string> history = Lines(RunCli({"history"}).out);
    ASSERT_FALSE(history.empty());
    EXPECT_NE(history[0].find("\tset\t"), std::string::npos);
    EXPECT_NE(history[0].find("\tdone"), std::string::npos) << history[0];
    const CliResult undone = RunCli({"undo"});
    EXPECT_EQ(undone.status, 0) << undone.err;
    for (std::size_t i = 3; i < args.size(); ++i) {
      ASSERT_EQ(Read(args[i]), (i - 3) % 2 == 0 ? untagged : tagged) << args[i];
    }
  }
}

// number and sync --from-v2 stop as set does: the file at hand finished, the command closed.
TEST_F(JournalTest, EveryWritingCommandStopsOnSigterm) {
  const std::vector<std::vector<std::string>> commands = {{"number"}, {"sync", "--from-v2"}};
  for (const auto& command : commands) {
    SCOPED_TRACE(command[0]);
    std::vector<std::string> args = command;
    for (int i = 0; i < 400; ++i) {
      args.push_back(Copy("id3v2-id3v2tool-v23-latin1.mp3", command[0] + std::to_string(i)));
    }
    const pid_t pid = StartCli(args);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!CommandRunning() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitCli(pid), 1) << "stopped, and said so, with status 1";
    const std::vector<std::string> history = Lines(RunCli({"history"}).out);
    ASSERT_FALSE(history.empty());
    EXPECT_NE(history[0].find("\tdone"), std::string::npos) << history[0];
  }
}

// A folder deeper than the kernel takes in one path: a short name typed there still works, in a
// command that writes and in its undo.
TEST_F(JournalTest, AShortNameInADeepFolderIsWrittenAndUndone) {
  const int back = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(back, 0);
  ASSERT_EQ(::chdir(Folder().c_str()), 0);
  const std::string step(200, 'd');
  for (int i = 0; i < 25; ++i) {  // some 5,000 bytes below the scratch folder
    ASSERT_EQ(::mkdir(step.c_str(), 0700), 0);
    ASSERT_EQ(::chdir(step.c_str()), 0);
  }
  testsupport::WriteFile("a.mp3", testsupport::Fixture(kTagged));
  const CliResult set = RunCli({"set", "--title", "Deep", "a.mp3"});
  const std::string written = testsupport::ReadFile("a.mp3");
  const CliResult undone = RunCli({"undo"});
  const std::string after = testsupport::ReadFile("a.mp3");
  // Removed from below: the scratch folder's own removal cannot name what lies so deep.
  ::unlink("a.mp3");
  for (int i = 0; i < 25; ++i) {
    ASSERT_EQ(::chdir(".."), 0);
    ::rmdir(step.c_str());
  }
  ASSERT_EQ(::fchdir(back), 0);
  ::close(back);
  EXPECT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(ParseTag(written).title, "Deep");
  EXPECT_EQ(undone.status, 0) << undone.err;
  EXPECT_EQ(after, testsupport::Fixture(kTagged));
}

// Killed at any moment: the next command puts back every file the command touched.
TEST_F(JournalTest, AfterAKillEveryFileIsAsBeforeOrAsMeant) {
  constexpr int kFiles = 24;
  std::vector<std::string> args{"set", "--title", "New", "--artist", "Someone"};
  for (int i = 0; i < kFiles; ++i) args.push_back(PageCrossing("f" + std::to_string(i), i % 2));
  const std::string before[2] = {Read(args[5]), Read(args[6])};
  testsupport::TempDir reference;
  std::string after[2];
  for (int kind = 0; kind < 2; ++kind) {
    const std::string copy = reference.File("r" + std::to_string(kind));
    testsupport::WriteFile(copy, before[kind]);
    ASSERT_EQ(RunCli({"set", "--title", "New", "--artist", "Someone", copy}).status, 0);
    after[kind] = testsupport::ReadFile(copy);
  }

  std::mt19937 random(10);
  int killedMidway = 0;
  for (int round = 0; round < 25; ++round) {
    const pid_t pid = StartCli(args);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 120000));
    kill(pid, SIGKILL);
    killedMidway += WaitCli(pid) == -1;
    ASSERT_EQ(RunCli({"show", args[5]}).status, 0);  // recovers first
    for (int i = 0; i < kFiles; ++i) {
      const std::string bytes = Read(args[5 + static_cast<std::size_t>(i)]);
      ASSERT_TRUE(bytes == before[i % 2] || bytes == after[i % 2]) << "round " << round;
      // The next round starts from the old files.
      if (bytes != before[i % 2]) Write("f" + std::to_string(i), before[i % 2]);
    }
  }
  EXPECT_GT(killedMidway, 0);
}

}  // namespace
}  // namespace clitest
