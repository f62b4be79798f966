#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "CrashDisk.h"
#include "MpegBytes.h"
#include "ScratchFiles.h"
#include "TagBytes.h"
#include "journal/CommandLock.h"
#include "journal/CommandScope.h"
#include "journal/Installation.h"
#include "journal/Journal.h"
#include "journal/JournalingFileSystem.h"
#include "mpegmodel/MPEGAudio.h"
#include "platform/Platform.h"

namespace journal {
namespace {

using mpeg::platform::Files;
using testsupport::ReadFile;
using testsupport::WriteFile;

class JournalTest : public ::testing::Test {
 protected:
  std::unique_ptr<Journal> OpenJournal() {
    std::string error;
    auto journal = Journal::Open(state.File("journal"), error);
    EXPECT_NE(journal, nullptr) << error;
    return journal;
  }
  // A change recorded as the journaling file system records it, not (yet) made.
  Change BytesChange(const std::string& path, std::int64_t offset, const std::string& newBytes) {
    Change change;
    change.path = path;
    int error = 0;
    auto file = Files().Open(path, false, error);
    file->Stamp(change.before);
    change.offset = offset;
    change.oldBytes = ReadFile(path).substr(static_cast<std::size_t>(offset), newBytes.size());
    change.newBytes = newBytes;
    change.newSize = std::max<std::int64_t>(change.before.size, offset + newBytes.size());
    return change;
  }
  // A "set" of the title through the model, as one command of the installed journal.
  static int SetTitle(const std::string& path, const std::string& title) {
    const journal::CommandScope command("set");
    mpeg::TMPEGAudio audio;
    audio.OnOpenError = nullptr;
    audio.AssignFileName(path);
    audio.SetTitle(title);
    return audio.SaveTag();
  }
  std::string Tagged(const std::string& name, const std::string& title) {
    const std::string path = dir.File(name);
    WriteFile(path,
              testsupport::MpegStream() + testsupport::TagBytes({title, "A", "", "", "", 0, 1}));
    return path;
  }

  testsupport::TempDir dir;
  testsupport::TempDir state;
};

// The process died mid-command (its lock went with it): each file is put back, torn or not.
TEST_F(JournalTest, AnAbandonedCommandIsPutBackWhateverStateItsFilesAreIn) {
  const std::string torn = Tagged("torn.mp3", "Old");
  const std::string grown = dir.File("grown.mp3");
  WriteFile(grown, testsupport::MpegStream());
  const std::string done = Tagged("done.mp3", "Old");
  const std::string before[] = {ReadFile(torn), ReadFile(grown), ReadFile(done)};
  const std::string tag = testsupport::TagBytes({"Crash Test", "", "", "", "", 0, 1});
  {
    auto dying = OpenJournal();
    dying->StartCommand("set");
    const auto tagAt = static_cast<std::int64_t>(before[0].size() - 128);
    Change a = BytesChange(torn, tagAt, tag);
    dying->Record(a);
    dying->MakeDurable();
    std::string bytes = before[0];
    bytes.replace(bytes.size() - 128, 4, tag.substr(0, 4));  // "TAGCitle": 4 bytes made
    WriteFile(torn, bytes);
    Change b = BytesChange(grown, static_cast<std::int64_t>(before[1].size()), tag);
    dying->Record(b);
    dying->MakeDurable();
    WriteFile(grown, before[1] + tag.substr(0, 10));  // "TAGCrash T" after the audio
    Change c = BytesChange(done, tagAt, tag);
    dying->Record(c);
    dying->MakeDurable();
    WriteFile(done, before[2].substr(0, before[2].size() - 128) + tag);
  }  // dies: no FinishCommand, its lock is freed

  auto next = OpenJournal();
  const auto recovered = next->RecoverAbandoned(Files());

  ASSERT_EQ(recovered.size(), 1u);
  EXPECT_EQ(recovered[0].first.name, "set");
  ASSERT_EQ(recovered[0].second.size(), 3u);
  for (const FileOutcome& file : recovered[0].second) EXPECT_TRUE(file.reverted) << file.path;
  EXPECT_EQ(ReadFile(torn), before[0]);
  EXPECT_EQ(ReadFile(grown), before[1]);
  EXPECT_EQ(ReadFile(done), before[2]);
  EXPECT_TRUE(next->RecoverAbandoned(Files()).empty()) << "once only";
}

TEST_F(JournalTest, ACommandStillRunningIsNeverTouched) {
  const std::string path = Tagged("a.mp3", "Old");
  auto running = OpenJournal();
  running->StartCommand("set");
  Change change = BytesChange(path, 0, "x");
  running->Record(change);
  running->MakeDurable();
  WriteFile(path, "x" + ReadFile(path).substr(1));

  auto other = OpenJournal();
  EXPECT_TRUE(other->RecoverAbandoned(Files()).empty());
  EXPECT_EQ(ReadFile(path)[0], 'x');
  ASSERT_EQ(other->History(10).size(), 1u);
  EXPECT_EQ(other->History(10)[0].state, CommandSummary::State::kRunning);
}

// Through the installed file system: the model's own writes, undone as one command.
TEST_F(JournalTest, EveryWriteOfTheModelIsRecordedAndUndoneAsOneCommand) {
  const std::string a = Tagged("a.mp3", "Old");
  const std::string b = dir.File("b.mp3");
  WriteFile(b, testsupport::MpegStream());
  const std::string before[] = {ReadFile(a), ReadFile(b)};
  Installation installation(state.File("journal"));
  ASSERT_TRUE(installation.Error().empty()) << installation.Error();
  {
    const journal::CommandScope command("set");
    mpeg::TMPEGAudio audio;
    audio.OnOpenError = nullptr;
    for (const std::string& path : {a, b}) {
      audio.AssignFileName(path);
      audio.SetTitle("New");
      ASSERT_EQ(audio.SaveTag(), 0);
    }
    audio.AssignFileName(a);
    ASSERT_EQ(audio.StripTag(), 0);
    ASSERT_EQ(Files().RenameNoReplace(b, dir.File("c.mp3")), 0);
  }
  Journal& journal = *installation.Get();
  const std::optional<CommandSummary> last = journal.LastFinished();
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->name, "set");
  EXPECT_EQ(last->fileCount, 2);
  EXPECT_TRUE(last->renames);

  const std::vector<FileOutcome> undone = journal.Undo(last->id, installation.Inner());

  ASSERT_EQ(undone.size(), 2u);
  EXPECT_EQ(undone[0].path, a);
  EXPECT_EQ(undone[1].path, b);
  EXPECT_TRUE(undone[0].reverted && undone[1].reverted);
  EXPECT_EQ(ReadFile(a), before[0]);
  EXPECT_EQ(ReadFile(b), before[1]);
  EXPECT_FALSE(testsupport::FileExists(dir.File("c.mp3")));
  EXPECT_EQ(journal.Command(last->id)->state, CommandSummary::State::kReverted);
}

// A writer keeps each file open from its analysis to the batch's write. The same file met
// again in one batch is opened again without waiting on itself, gets the last title, and the
// command's marks tell how it was left.
TEST_F(JournalTest, FilesKeptOpenForTheBatchCanBeOpenedAgainAndAreMarkedDone) {
  const std::string a = Tagged("a.mp3", "Old");
  const std::string before = ReadFile(a);
  Installation installation(state.File("journal"));
  ASSERT_TRUE(installation.Error().empty()) << installation.Error();
  {
    const journal::CommandScope command("set");
    mpeg::TMPEGAudio audio;
    audio.OnOpenError = nullptr;
    audio.KeepFileOpen = true;
    audio.OpenForWriting = true;
    const std::pair<std::string, std::string> writes[] = {{a, "One"}, {a, "Two"}, {a, "Three"}};
    for (const auto& [path, title] : writes) {
      audio.AssignFileName(path);
      ASSERT_TRUE(audio.IsValid());
      ASSERT_NE(audio.OpenFile(), nullptr);
      audio.SetTitle(title);
      ASSERT_EQ(audio.SaveTag(), 0);
    }
  }
  EXPECT_EQ(ReadFile(a).substr(before.size() - 125, 5), "Three");
  Journal& journal = *installation.Get();
  const std::optional<CommandSummary> last = journal.LastFinished();
  ASSERT_TRUE(last.has_value());
  struct stat now {};
  ASSERT_EQ(::stat(a.c_str(), &now), 0);
  std::string error;
  const auto store = Store::Open(state.File("journal") + "/journal.sqlite", error);
  ASSERT_NE(store, nullptr) << error;
  const std::vector<Change> changes = store->Changes(last->id);
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_TRUE(changes.back().done);
  EXPECT_EQ(changes.back().after.size, now.st_size);
  EXPECT_EQ(changes.back().after.modified.seconds, now.st_mtim.tv_sec);
  EXPECT_EQ(changes.back().after.modified.nanoseconds, now.st_mtim.tv_nsec);

  const std::vector<FileOutcome> undone = journal.Undo(last->id, installation.Inner());
  ASSERT_EQ(undone.size(), 1u);
  EXPECT_TRUE(undone[0].reverted);
  EXPECT_EQ(ReadFile(a), before);
}

// Between its analysis and the batch's write, another file took the file's name: the change is
// not made to the file held open (nobody would see it), and the failure is told.
TEST_F(JournalTest, AFileReplacedWhileItsBatchWaitsIsNotWrittenAndItsFailureIsTold) {
  const std::string a = Tagged("a.mp3", "Old");
  const std::string other = Tagged("other.mp3", "Other");
  const std::string replacement = ReadFile(other);
  Installation installation(state.File("journal"));
  ASSERT_TRUE(installation.Error().empty()) << installation.Error();
  std::vector<std::pair<std::string, int>> failures;
  installation.OnFailure(
      [&failures](const std::string& path, int error) { failures.emplace_back(path, error); });
  {
    const journal::CommandScope command("set");
    mpeg::TMPEGAudio audio;
    audio.OnOpenError = nullptr;
    audio.KeepFileOpen = true;
    audio.OpenForWriting = true;
    audio.AssignFileName(a);
    audio.SetTitle("New");
    ASSERT_EQ(audio.SaveTag(), 0);
    ASSERT_EQ(::rename(other.c_str(), a.c_str()), 0);
  }
  EXPECT_EQ(ReadFile(a), replacement);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].first, a);
  EXPECT_EQ(failures[0].second, ENOENT);
}

// Two writers (two processes, as far as their locks go), each holding a file of its batch that
// the other opens next: neither waits while holding a lock, so both end and every change is made.
TEST_F(JournalTest, WritersWantingEachOthersHeldFilesBothEnd) {
  const std::string a = Tagged("a.mp3", "Old");
  const std::string b = Tagged("b.mp3", "Old");
  const std::int64_t titleAt = static_cast<std::int64_t>(ReadFile(a).size()) - 125;
  std::mutex mutex;
  std::condition_variable changed;
  int holding = 0;
  const auto writer = [&](const std::string& folder, const std::string& first,
                          const std::string& second, const std::string& title) {
    std::string error;
    auto journal = Journal::Open(state.File(folder), error);
    if (journal == nullptr) return error;
    JournalingFileSystem files(Files(), journal.get());
    std::string failed;
    files.SetFailureHandler([&failed](const std::string& path, int) { failed += path; });
    const auto write = [&](const std::string& path) {
      int openError = 0;
      auto file = files.Open(path, true, openError);
      return file != nullptr && file->Seek(titleAt) &&
             file->Write(title.data(), static_cast<std::int64_t>(title.size())) ==
                 static_cast<std::int64_t>(title.size()) &&
             file->Close();
    };
    files.CommandStarts("set");
    if (!write(first)) return first + ": not written";
    {
      // Both hold their first file before either opens its second.
      std::unique_lock<std::mutex> lock(mutex);
      ++holding;
      changed.notify_all();
      changed.wait(lock, [&] { return holding == 2; });
    }
    if (!write(second)) return second + ": not written";
    files.CommandEnds();
    return failed.empty() ? failed : failed + ": not made";
  };
  auto one = std::async(std::launch::async, writer, "one", a, b, std::string("One"));
  auto two = std::async(std::launch::async, writer, "two", b, a, std::string("Two"));
  for (auto* ending : {&one, &two}) {
    if (ending->wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      ADD_FAILURE() << "the writers wait for each other";
      std::_Exit(1);  // the threads cannot be joined
    }
    EXPECT_EQ(ending->get(), "");
  }
  // Both wrote each file, one after the other: the last write stands.
  for (const std::string& path : {a, b}) {
    const std::string title = ReadFile(path).substr(static_cast<std::size_t>(titleAt), 3);
    EXPECT_TRUE(title == "One" || title == "Two") << path << ": " << title;
  }
}

// A finished command is weighed (for pruning) by what its changes keep, counted as they were
// recorded, without reading them again.
TEST_F(JournalTest, AFinishedCommandIsWeighedByWhatItsChangesKeep) {
  const std::string path = Tagged("a.mp3", "Old");
  std::int64_t id = 0;
  {
    auto journal = OpenJournal();
    journal->StartCommand("set");
    for (int i = 0; i < 100; ++i) {
      Change change = BytesChange(path, 0, std::string(10000, static_cast<char>('a' + i % 26)));
      journal->Record(change);
      if (i % 30 == 0) journal->MakeDurable();  // several batches
    }
    journal->MakeDurable();
    Change dropped = BytesChange(path, 0, std::string(5000, 'z'));
    journal->Record(dropped);
    journal->DropBatch();  // never made: not weighed
    Change last = BytesChange(path, 0, std::string(10000, 'a' + 99 % 26));
    journal->Record(last);
    journal->MakeDurable();
    journal->FinishCommand();
    id = journal->History(1).at(0).id;
  }
  std::string error;
  const auto store = Store::Open(state.File("journal") + "/journal.sqlite", error);
  ASSERT_NE(store, nullptr) << error;
  const std::vector<Change> changes = store->Changes(id);
  ASSERT_EQ(changes.size(), 101u);  // the batch dropped held only its own change
  EXPECT_EQ(changes.back().newBytes, std::string(10000, 'a' + 99 % 26));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((state.File("journal") + "/journal.sqlite").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* weights = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(
                db,
                "SELECT bytes, (SELECT SUM(LENGTH(old_bytes) + LENGTH(new_bytes) +"
                " LENGTH(path) + LENGTH(new_path)) FROM changes WHERE command = commands.id)"
                " FROM commands WHERE id = ?",
                -1, &weights, nullptr),
            SQLITE_OK);
  sqlite3_bind_int64(weights, 1, id);
  ASSERT_EQ(sqlite3_step(weights), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int64(weights, 0), sqlite3_column_int64(weights, 1));
  EXPECT_GT(sqlite3_column_int64(weights, 0), 100 * 10000);
  sqlite3_finalize(weights);
  sqlite3_close(db);
}

TEST_F(JournalTest, WithoutAJournalChangesAreRefusedAndReadsStillWork) {
  const std::string path = Tagged("a.mp3", "Old");
  const std::string before = ReadFile(path);
  WriteFile(state.File("blocked"), "not a folder");
  Installation installation(state.File("blocked") + "/journal");
  EXPECT_FALSE(installation.Error().empty());

  mpeg::TMPEGAudio audio;
  audio.OnOpenError = nullptr;
  audio.AssignFileName(path);
  EXPECT_TRUE(audio.IsValid());
  audio.SetTitle("New");
  EXPECT_EQ(audio.SaveTag(), journal::kErrorNoJournal);
  EXPECT_EQ(Files().RenameNoReplace(path, dir.File("b.mp3")), journal::kErrorNoJournal);
  EXPECT_EQ(ReadFile(path), before);
  // The platform layer words the journal's refusal as the journal named it.
  EXPECT_EQ(mpeg::platform::ErrorText(journal::kErrorNoJournal),
            "the journal cannot record the change; nothing written");
}

// At most the newest 100 commands are kept.
TEST_F(JournalTest, HistoryKeepsTheNewestCommands) {
  const std::string path = Tagged("a.mp3", "Old");
  auto journal = OpenJournal();
  for (int i = 0; i < 103; ++i) {
    journal->StartCommand("set " + std::to_string(i));
    Change change = BytesChange(path, 3, "T");
    journal->Record(change);
    journal->FinishCommand();
  }
  const std::vector<CommandSummary> history = journal->History(1000);
  ASSERT_EQ(history.size(), 100u);
  EXPECT_EQ(history.front().name, "set 102");
  EXPECT_EQ(history.back().name, "set 3");
}

// The oldest commands go until what the rest keep fits; a running one is never pruned.
TEST_F(JournalTest, PruningBySizeDropsTheOldestFinishedCommands) {
  const std::string path = Tagged("a.mp3", "Old");
  std::string error;
  auto store = Store::Open(state.File("store.sqlite"), error);
  ASSERT_NE(store, nullptr) << error;
  const std::string big(1000, 'x');
  std::vector<std::int64_t> ids;
  for (int i = 0; i < 4; ++i) {
    ids.push_back(store->AddCommand("set " + std::to_string(i), "lock"));
    Change change = BytesChange(path, 3, big);
    store->AddChange(ids.back(), change);
    if (i != 0) store->SetState(ids.back(), CommandSummary::State::kFinished);
  }
  // Each command keeps a little over 2000 bytes (old and new): two of the finished ones fit.
  store->Prune(100, 4500);

  std::vector<std::string> kept;
  for (const CommandSummary& command : store->Commands(10)) kept.push_back(command.name);
  EXPECT_EQ(kept, (std::vector<std::string>{"set 3", "set 2", "set 0"}));
  EXPECT_TRUE(store->Changes(ids[1]).empty()) << "its changes go with it";
}

// A journal written before commands were weighed and renames kept a temporary name: it gets
// both columns when opened, its finished commands weighed.
TEST_F(JournalTest, AnOlderJournalIsWeighedWhenOpened) {
  const std::string file = state.File("old.sqlite");
  {
    std::string error;
    auto store = Store::Open(file, error);
    ASSERT_NE(store, nullptr) << error;
    const std::int64_t id = store->AddCommand("set", "lock");
    Change change = BytesChange(Tagged("a.mp3", "Old"), 3, std::string(1000, 'x'));
    store->AddChange(id, change);
    store->SetState(id, CommandSummary::State::kFinished);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  const int dropped = sqlite3_exec(db,
                                   "ALTER TABLE commands DROP COLUMN bytes;"
                                   " ALTER TABLE changes DROP COLUMN temp_path",
                                   nullptr, nullptr, nullptr);
  sqlite3_close(db);
  ASSERT_EQ(dropped, SQLITE_OK);

  std::string error;
  auto store = Store::Open(file, error);
  ASSERT_NE(store, nullptr) << error;
  ASSERT_EQ(store->Changes(1).size(), 1u);
  store->Prune(100, 1500);
  EXPECT_TRUE(store->Commands(10).empty()) << "weighed, and over the limit";
}

// After a crash, recovery puts back what the command wrote, torn or whole, and nothing else:
// a file that shows another program's bytes or size is left as it is, and said so.
TEST_F(JournalTest, RecoveryPutsBackOnlyWhatTheCommandWrote) {
  const std::string ours = testsupport::TagBytes({"Crash Test", "", "", "", "", 0, 1});
  const std::string theirs = testsupport::TagBytes({"Other Tagger", "", "", "", "", 0, 1});
  const std::string audio = testsupport::MpegStream();
  const std::string old = audio + testsupport::TagBytes({"Old", "A", "", "", "", 0, 1});
  const auto withTitle = [](std::string bytes, const std::string& title) {
    bytes.replace(bytes.size() - 125, title.size(), title);
    return bytes;
  };
  struct Case {
    const char* what;
    std::string before;      // the file before the command
    bool append;             // the command appends a tag (else it rewrites the last 128 bytes)
    bool cut;                // the command cuts the tag off instead
    std::string afterCrash;  // the file as the crash and others left it
    bool putBack;
  };
  const Case cases[] = {
      {"torn: 4 bytes ours", old, false, false,
       old.substr(0, old.size() - 128) + ours.substr(0, 4) + old.substr(old.size() - 124), true},
      {"written whole", old, false, false, old.substr(0, old.size() - 128) + ours, true},
      {"written, then another title", old, false, false,
       withTitle(old.substr(0, old.size() - 128) + ours, "Later"), false},
      {"never written, another title", old, false, false, withTitle(old, "Later"), false},
      {"append torn at 10 bytes", audio, true, false, audio + ours.substr(0, 10), true},
      {"append extended, zeros", audio, true, false, audio + std::string(128, '\0'), true},
      {"append not made, another tag appended", audio, true, false, audio + theirs, false},
      {"cut made", old, false, true, audio, true},
      {"cut made, then another tag appended", old, false, true, audio + theirs, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.File("f.mp3");
    WriteFile(path, c.before);
    {
      auto dying = OpenJournal();
      dying->StartCommand("set");
      Change change =
          c.cut ? BytesChange(path, static_cast<std::int64_t>(audio.size()), "")
                : BytesChange(path,
                              static_cast<std::int64_t>(c.append ? audio.size() : old.size() - 128),
                              ours);
      if (c.cut) {
        change.oldBytes = c.before.substr(audio.size());
        change.newSize = static_cast<std::int64_t>(audio.size());
      }
      dying->Record(change);
      dying->MakeDurable();
      WriteFile(path, c.afterCrash);
    }
    auto next = OpenJournal();
    const auto recovered = next->RecoverAbandoned(Files());
    ASSERT_EQ(recovered.size(), 1u);
    ASSERT_EQ(recovered[0].second.size(), 1u);
    const FileOutcome& outcome = recovered[0].second[0];
    EXPECT_EQ(outcome.reverted, c.putBack);
    EXPECT_EQ(outcome.failure, c.putBack ? RevertFailure::kNone : RevertFailure::kChangedByOther);
    EXPECT_EQ(ReadFile(path), c.putBack ? c.before : c.afterCrash);
  }
}

// A file system that holds the first writable open until told, to let a second recovery run
// while the first is at work.
class HeldFileSystem final : public mpeg::platform::FileSystem {
 public:
  explicit HeldFileSystem(std::shared_future<void> release) : release_(std::move(release)) {}
  bool Exists(const std::string& path) override { return Files().Exists(path); }
  std::unique_ptr<mpeg::platform::File> Open(const std::string& path, bool writable,
                                             int& error) override {
    if (writable) {
      ++writableOpens;
      release_.wait_for(std::chrono::milliseconds(1500));
    }
    return Files().Open(path, writable, error);
  }
  int RenameNoReplace(const std::string& from, const std::string& to) override {
    return Files().RenameNoReplace(from, to);
  }
  std::atomic<int> writableOpens{0};

 private:
  std::shared_future<void> release_;
};

TEST_F(JournalTest, TwoRecoveriesAtOnceRevertEachCommandOnce) {
  const std::string path = Tagged("a.mp3", "Old");
  const std::string before = ReadFile(path);
  {
    auto dying = OpenJournal();
    dying->StartCommand("set");
    Change change = BytesChange(path, 0, "xyz");
    dying->Record(change);
    dying->MakeDurable();
    WriteFile(path, "xyz" + before.substr(3));
  }
  std::promise<void> secondDone;
  HeldFileSystem slow(secondDone.get_future().share());
  auto first = std::async(std::launch::async, [&] {
    auto journal = OpenJournal();
    return journal->RecoverAbandoned(slow).size();
  });
  while (slow.writableOpens == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The first is putting the file back when the second starts.
  auto second = std::async(std::launch::async, [&] {
    auto journal = OpenJournal();
    const std::size_t count = journal->RecoverAbandoned(Files()).size();
    return count;
  });
  const bool secondWaited =
      second.wait_for(std::chrono::milliseconds(300)) == std::future_status::timeout;
  secondDone.set_value();
  EXPECT_EQ(first.get(), 1u);
  EXPECT_EQ(second.get(), 0u) << "the command is recovered once";
  EXPECT_TRUE(secondWaited) << "the second recovery waits for the first";
  EXPECT_EQ(ReadFile(path), before);
}

// The journal's disk fills up (or fails) as a batch is committed: that batch's files stay as
// they were, and the next file of the command is written once there is room again.
TEST_F(JournalTest, AFailedCommitFailsItsBatchAndTheNextFileSucceeds) {
  for (const int fault : {SQLITE_FULL, SQLITE_IOERR_WRITE}) {
    SCOPED_TRACE(fault);
    testsupport::TempDir folder;
    const std::string a = folder.File("a.mp3");
    const std::string b = folder.File("b.mp3");
    for (const std::string& path : {a, b}) {
      WriteFile(path,
                testsupport::MpegStream() + testsupport::TagBytes({"Old", "", "", "", "", 0, 1}));
    }
    const std::string before = ReadFile(a);
    const auto titleAt = static_cast<std::int64_t>(before.size() - 125);
    testsupport::CrashDisk& disk = testsupport::CrashDisk::Instance();
    std::string error;
    auto journal = Journal::Open(folder.File("journal"), error);
    ASSERT_NE(journal, nullptr) << error;
    JournalingFileSystem files(Files(), journal.get());
    std::vector<std::string> failed;
    files.SetFailureHandler([&](const std::string& path, int) { failed.push_back(path); });
    const auto write = [&](const std::string& path) {
      int openError = 0;
      auto file = files.Open(path, true, openError);
      return file != nullptr && file->Seek(titleAt) && file->Write("New", 3) == 3 && file->Close();
    };
    files.CommandStarts("set");
    ASSERT_TRUE(write(a));
    disk.FailDatabaseWrites(fault);
    files.Flush();
    disk.FailDatabaseWrites(0);
    ASSERT_TRUE(write(b));
    files.CommandEnds();

    EXPECT_EQ(failed, std::vector<std::string>{a});
    EXPECT_EQ(ReadFile(a), before);
    EXPECT_EQ(ReadFile(b).substr(static_cast<std::size_t>(titleAt), 3), "New");
    EXPECT_FALSE(files.LastCommandUnfinished());
    const std::optional<CommandSummary> last = journal->LastFinished();
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->fileCount, 1);
    EXPECT_TRUE(journal->Undo(last->id, Files()).at(0).reverted);
    EXPECT_EQ(ReadFile(b), before);
  }
}

// The journal cannot record the command's end (a full disk, another writer keeping it busy past
// the wait): the lock file says it instead, and the next start leaves the files as the command
// wrote them.
TEST_F(JournalTest, ACommandWhoseEndTheJournalCouldNotRecordIsNotRevertedLater) {
  testsupport::CrashDisk& disk = testsupport::CrashDisk::Instance();
  std::string folder;  // each case's journal
  sqlite3* other = nullptr;
  struct Case {
    const char* what;
    std::function<void()> block;
    std::function<void()> release;
  };
  const Case cases[] = {
      {"full disk", [&] { disk.FailDatabaseWrites(SQLITE_FULL); },
       [&] { disk.FailDatabaseWrites(0); }},
      {"another writer keeps the journal busy",
       [&] {
         ASSERT_EQ(sqlite3_open((folder + "/journal.sqlite").c_str(), &other), SQLITE_OK);
         ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
       },
       [&] {
         sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
         sqlite3_close(other);
       }},
  };
  // Waiting 10 s for the other writer is what the test shows; a short wait shows the same.
  struct ShortWait {
    ShortWait() { Store::SetBusyTimeout(50); }
    ~ShortWait() { Store::SetBusyTimeout(10000); }
  } shortWait;
  const auto open = [&] {
    std::string error;
    auto journal = Journal::Open(folder, error);
    EXPECT_NE(journal, nullptr) << error;
    return journal;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder = state.File(c.what);
    const std::string a = Tagged("a.mp3", "Old");
    const auto titleAt = static_cast<std::int64_t>(ReadFile(a).size() - 125);
    {
      auto journal = open();
      JournalingFileSystem files(Files(), journal.get());
      files.CommandStarts("set");
      int error = 0;
      auto file = files.Open(a, true, error);
      ASSERT_TRUE(file != nullptr && file->Seek(titleAt) && file->Write("New", 3) == 3 &&
                  file->Close());
      files.Flush();
      c.block();
      files.CommandEnds();
      c.release();
      EXPECT_FALSE(files.LastCommandUnfinished());
    }
    const std::string written = ReadFile(a);
    ASSERT_EQ(written.substr(static_cast<std::size_t>(titleAt), 3), "New");
    auto next = open();
    EXPECT_TRUE(next->RecoverAbandoned(Files()).empty());
    EXPECT_EQ(ReadFile(a), written);
    ASSERT_EQ(next->History(10).size(), 1u);
    EXPECT_EQ(next->History(10)[0].state, CommandSummary::State::kFinished);
    EXPECT_FALSE(CommandLock::AnyIn(folder)) << "the lock file is gone";
  }
}

// Files dated before 1970 (negative seconds) or after 2262 (past what nanoseconds since 1970
// hold in 64 bits) get their time back with their bytes, to the nanosecond.
TEST_F(JournalTest, UndoPutsBackTimesBefore1970AndAfter2262) {
  const struct {
    const char* what;
    time_t seconds;
    long nanoseconds;
  } cases[] = {{"1960, and a half", -315619200, 500000000},
               {"2300, and a quarter", 10413792000, 250000000},
               {"2262, past the last nanosecond", 9223372037, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string a = Tagged("a.mp3", "Old");
    const std::string before = ReadFile(a);
    struct timespec times[2] = {{0, UTIME_OMIT}, {c.seconds, c.nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, a.c_str(), times, 0), 0);
    Installation installation(state.File("journal"));
    ASSERT_TRUE(installation.Error().empty()) << installation.Error();
    ASSERT_EQ(SetTitle(a, "New"), 0);
    Journal& journal = *installation.Get();
    const std::vector<FileOutcome> undone =
        journal.Undo(journal.LastFinished()->id, installation.Inner());
    ASSERT_EQ(undone.size(), 1u);
    EXPECT_TRUE(undone[0].reverted) << undone[0].reason;
    EXPECT_EQ(ReadFile(a), before);
    struct stat info {};
    ASSERT_EQ(::stat(a.c_str(), &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, c.seconds);
    EXPECT_EQ(info.st_mtim.tv_nsec, c.nanoseconds);
  }
}

// A journal written while times were kept as nanoseconds since 1970 alone, and marks held
// three numbers: its times still read right once it gains the new columns.
TEST_F(JournalTest, AnOlderJournalsTimesAndMarksStillRead) {
  const std::string file = state.File("old.sqlite");
  {
    std::string error;
    auto store = Store::Open(file, error);
    ASSERT_NE(store, nullptr) << error;
    const std::int64_t id = store->AddCommand("set", "lock");
    Change change = BytesChange(Tagged("a.mp3", "Old"), 3, "New");
    store->AddChange(id, change);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // 1960 and a half before; a mark of change 1: size 300, left at 1 s and 2 ns after 1970.
  const int made = sqlite3_exec(db,
                                "ALTER TABLE changes DROP COLUMN modified_nanoseconds;"
                                " ALTER TABLE marks DROP COLUMN mark_size;"
                                " UPDATE changes SET modified = -315619199500000000;"
                                " INSERT INTO marks(command, made) VALUES(1, X'0100000000000000'"
                                " || X'2C01000000000000' || X'02CA9A3B00000000')",
                                nullptr, nullptr, nullptr);
  sqlite3_close(db);
  ASSERT_EQ(made, SQLITE_OK);

  std::string error;
  auto store = Store::Open(file, error);
  ASSERT_NE(store, nullptr) << error;
  const std::vector<Change> changes = store->Changes(1);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].before.modified, (mpeg::platform::FileTime{-315619200, 500000000}));
  EXPECT_TRUE(changes[0].done);
  EXPECT_EQ(changes[0].after.size, 300);
  EXPECT_EQ(changes[0].after.modified, (mpeg::platform::FileTime{1, 2}));
}

// A journal another user could have written is not used: its "interrupted commands" could put
// anything into any file the user can write.
TEST_F(JournalTest, AJournalAnotherUserCanWriteIsRefusedAndItsCommandsNotRecovered) {
  const std::string victim = Tagged("a.mp3", "Root's");
  const std::string before = ReadFile(victim);
  const std::string folder = state.File("journal");
  {
    auto planted = OpenJournal();
    planted->StartCommand("set");
    Change change = BytesChange(victim, 0, "");
    change.newBytes = "PWND";
    change.oldBytes = "EVIL";  // what "putting back" would write
    planted->Record(change);
    planted->MakeDurable();
    WriteFile(victim, "PWND" + before.substr(4));
  }
  const std::string written = ReadFile(victim);
  struct Case {
    const char* what;
    std::string path;
    mode_t mode;
    uid_t owner;
    const char* error;
  };
  const Case cases[] = {
      {"folder writable by all", folder, 0777, ::geteuid(), "others can write it"},
      {"database writable by its group", folder + "/journal.sqlite", 0660, ::geteuid(),
       "others can write it"},
      {"folder of another user", folder, 0700, 65534, "belongs to another user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    struct stat info {};
    ASSERT_EQ(::stat(c.path.c_str(), &info), 0);
    ASSERT_EQ(::chmod(c.path.c_str(), c.mode), 0);
    if (c.owner != ::geteuid() && ::chown(c.path.c_str(), c.owner, static_cast<gid_t>(-1)) != 0) {
      ::chmod(c.path.c_str(), info.st_mode & 07777);
      continue;  // only root can hand a file to another user
    }
    std::string error;
    EXPECT_EQ(Journal::Open(folder, error), nullptr);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    Installation installation(folder);
    EXPECT_EQ(installation.Get(), nullptr);
    EXPECT_EQ(ReadFile(victim), written);
    ASSERT_EQ(::chown(c.path.c_str(), info.st_uid, static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(::chmod(c.path.c_str(), info.st_mode & 07777), 0);
  }
}

// A rename refused (the name is taken) changes nothing: it is not recorded, and the last
// command stays the one that did change something.
TEST_F(JournalTest, ARenameThatFailedIsNotRecorded) {
  const std::string a = Tagged("a.mp3", "Old");
  const std::string taken = Tagged("b.mp3", "Other");
  Installation installation(state.File("journal"));
  ASSERT_TRUE(installation.Error().empty()) << installation.Error();
  ASSERT_EQ(SetTitle(a, "New"), 0);
  {
    const journal::CommandScope command("rename");
    EXPECT_EQ(Files().RenameNoReplace(a, taken), EEXIST);
  }
  Journal& journal = *installation.Get();
  const std::vector<CommandSummary> history = journal.History(10);
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].name, "set");
  EXPECT_FALSE(CommandLock::AnyIn(state.File("journal")));
}

// Recorded with relative names and recovered from another folder; recorded on a stick that got
// another device number (and other inodes) when plugged in again.
TEST_F(JournalTest, ARecoveryFindsItsFilesFromAnotherFolderAndOnAStickPluggedInAgain) {
  const std::string a = Tagged("a.mp3", "Old");
  const std::string b = Tagged("b.mp3", "Old");
  const std::string before = ReadFile(a);
  char* here = ::getcwd(nullptr, 0);
  ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
  {
    auto dying = OpenJournal();
    dying->StartCommand("set");
    Change bytes = BytesChange("a.mp3", 0, "xyz");
    bytes.before.device += 1000;  // the stick, before it was plugged in again
    bytes.before.inode += 1000;
    dying->Record(bytes);
    Change rename;
    rename.kind = Change::Kind::kRename;
    rename.path = "b.mp3";
    rename.newPath = "c.mp3";
    int error = 0;
    Files().Open("b.mp3", false, error)->Stamp(rename.before);
    rename.before.device += 1000;
    rename.before.inode += 1000;
    rename.newSize = rename.before.size;
    dying->Record(rename);
    dying->MakeDurable();
    WriteFile("a.mp3", "xyz" + before.substr(3));
    ASSERT_EQ(::rename("b.mp3", "c.mp3"), 0);
  }
  ASSERT_EQ(::chdir(state.Path().c_str()), 0);
  auto next = OpenJournal();
  const auto recovered = next->RecoverAbandoned(Files());
  ASSERT_EQ(::chdir(here), 0);
  std::free(here);
  ASSERT_EQ(recovered.size(), 1u);
  for (const FileOutcome& file : recovered[0].second) EXPECT_TRUE(file.reverted) << file.reason;
  EXPECT_EQ(ReadFile(a), before);
  EXPECT_TRUE(testsupport::FileExists(b));
  EXPECT_FALSE(testsupport::FileExists(dir.File("c.mp3")));
}

}  // namespace
}  // namespace journal
