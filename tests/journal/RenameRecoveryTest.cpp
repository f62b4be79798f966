#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>
#include <string>

#include "ScratchFiles.h"
#include "journal/Journal.h"
#include "journal/JournalingFileSystem.h"
#include "platform/Platform.h"
#include "platform/RenameNoReplace.h"

// Renames cut short at each of their steps, then put back by the next start; and the undo of a
// rename that changed only the letter case, where the file system ignores case.
namespace journal {
namespace {

using mpeg::platform::File;
using mpeg::platform::FileSystem;
using mpeg::platform::NamePart;
using mpeg::platform::PathPart;

// Thrown at the step a kill is armed for: the process stops there, nothing after it runs.
struct Killed {};

std::string Fold(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Spelling -> content of the files of a folder on disk.
std::map<std::string, std::string> Listing(const std::string& folder) {
  std::map<std::string, std::string> listing;
  const std::unique_ptr<DIR, int (*)(DIR*)> entries(::opendir(folder.c_str()), ::closedir);
  while (const dirent* entry = ::readdir(entries.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") listing[name] = testsupport::ReadFile(folder + "/" + name);
  }
  return listing;
}

// A folder on disk as a file system without the no-replace flag shows it: with or without hard
// links, telling letter case apart or not (as FAT and exFAT through FUSE, whose rename between
// two spellings of one name does nothing). Each step of a rename (link, unlink, rename) can kill.
class SimulatedFolder final : public FileSystem {
 public:
  SimulatedFolder(bool ignoresCase, bool hardLinks)
      : ignoresCase_(ignoresCase), hardLinks_(hardLinks) {}

  // The n-th rename step from now on (n >= 1) is made, then kills; 0: none.
  void KillAfterStep(int n) {
    killAfter_ = n;
    steps_ = 0;
  }

  bool Exists(const std::string& path) override { return !Resolve(path).empty(); }
  std::unique_ptr<File> Open(const std::string& path, bool writable, int& error) override {
    const std::string found = Resolve(path);
    return mpeg::platform::Files().Open(found.empty() ? path : found, writable, error);
  }
  int RenameNoReplace(const std::string& from, const std::string& to) override {
    return mpeg::platform::RenameNoReplaceWith(Calls(), from, to);
  }
  int RemoveName(const std::string& path) override {
    return ::unlink(Resolve(path).c_str()) == 0 ? 0 : errno;
  }
  bool HoldsExactly(const std::string& path) override {
    return Listing(PathPart(path)).count(NamePart(path)) != 0;
  }

 private:
  // The entry a path reaches: itself, or where case is ignored, the entry spelled otherwise.
  std::string Resolve(const std::string& path) const {
    for (const auto& [name, content] : Listing(PathPart(path))) {
      if (name == NamePart(path) || (ignoresCase_ && Fold(name) == Fold(NamePart(path)))) {
        return PathPart(path) + name;
      }
    }
    return {};
  }
  int Step(int result) {
    if (++steps_ == killAfter_) throw Killed{};
    return result;
  }
  mpeg::platform::RenameCalls Calls() {
    mpeg::platform::RenameCalls calls;
    calls.renameNoReplace = [](const std::string&, const std::string&) { return EINVAL; };
    calls.link = [this](const std::string& from, const std::string& to) {
      if (!hardLinks_) return EPERM;
      if (!Resolve(to).empty()) return EEXIST;
      return Step(::link(Resolve(from).c_str(), to.c_str()) == 0 ? 0 : errno);
    };
    calls.unlink = [this](const std::string& path) { return Step(RemoveName(path)); };
    calls.rename = [this](const std::string& from, const std::string& to) {
      const std::string source = Resolve(from);
      if (source.empty()) return ENOENT;
      if (ignoresCase_ && Fold(source) == Fold(to)) return Step(0);  // does nothing
      const std::string replaced = Resolve(to);
      if (!replaced.empty() && replaced != to) ::unlink(replaced.c_str());
      return Step(::rename(source.c_str(), to.c_str()) == 0 ? 0 : errno);
    };
    calls.look = [this](const std::string& path) { return Resolve(path).empty() ? ENOENT : 0; };
    calls.holdsExactly = [this](const std::string& folder, const std::string& name) {
      return HoldsExactly(folder + name);
    };
    return calls;
  }

  bool ignoresCase_;
  bool hardLinks_;
  int killAfter_ = 0;
  int steps_ = 0;
};

class RenameRecoveryTest : public ::testing::Test {
 protected:
  std::unique_ptr<Journal> OpenJournal() {
    std::string error;
    auto journal = Journal::Open(state.File("journal"), error);
    EXPECT_NE(journal, nullptr) << error;
    return journal;
  }
  // Renames `from` to `to` in a command of its own, through the journal over `folder`; false
  // when a kill cut it short (the command is left unfinished, its lock free).
  bool JournaledRename(SimulatedFolder& folder, const std::string& from, const std::string& to) {
    auto journal = OpenJournal();
    JournalingFileSystem files(folder, journal.get());
    files.CommandStarts("rename");
    try {
      EXPECT_EQ(files.RenameNoReplace(dir.File(from), dir.File(to)), 0);
    } catch (const Killed&) {
      return false;
    }
    files.CommandEnds();
    return true;
  }

  testsupport::TempDir dir;
  testsupport::TempDir state;
};

// Whatever step a kill comes at, the next start leaves the file under its old name alone.
TEST_F(RenameRecoveryTest, ARenameCutShortAtAnyStepIsPutBack) {
  struct Case {
    const char* what;
    bool ignoresCase, hardLinks;
    std::string to;
    int steps;  // how many a whole rename takes
  };
  const Case cases[] = {
      // link then unlink: cut between them, the file has both names
      {"through a hard link", false, true, "b.mp3", 2},
      // a rename that does nothing, then one to a temporary name and one from it
      {"case only, case ignored", true, false, "A.mp3", 3},
      {"to another name, case ignored", true, false, "b.mp3", 1},
  };
  for (const Case& c : cases) {
    for (int kill = 1; kill <= c.steps; ++kill) {
      SCOPED_TRACE(std::string(c.what) + ", killed after step " + std::to_string(kill));
      testsupport::WriteFile(dir.File("a.mp3"), "audio");
      SimulatedFolder folder(c.ignoresCase, c.hardLinks);
      folder.KillAfterStep(kill);
      ASSERT_FALSE(JournaledRename(folder, "a.mp3", c.to));

      folder.KillAfterStep(0);
      const auto recovered = OpenJournal()->RecoverAbandoned(folder);

      ASSERT_EQ(recovered.size(), 1u);
      ASSERT_EQ(recovered[0].second.size(), 1u);
      EXPECT_TRUE(recovered[0].second[0].reverted) << recovered[0].second[0].reason;
      EXPECT_EQ(Listing(dir.Path()), (std::map<std::string, std::string>{{"a.mp3", "audio"}}));
      ::unlink(dir.File("a.mp3").c_str());
    }
  }
}

// Where case is ignored, both spellings open the file: undo goes by the spelling it bears.
TEST_F(RenameRecoveryTest, UndoOfACaseOnlyRenameWhereCaseIsIgnoredRespellsTheName) {
  testsupport::WriteFile(dir.File("a.mp3"), "audio");
  SimulatedFolder folder(true, false);
  ASSERT_TRUE(JournaledRename(folder, "a.mp3", "A.mp3"));
  ASSERT_EQ(Listing(dir.Path()), (std::map<std::string, std::string>{{"A.mp3", "audio"}}));

  auto journal = OpenJournal();
  const std::optional<CommandSummary> last = journal->LastFinished();
  ASSERT_TRUE(last.has_value());
  const std::vector<FileOutcome> undone = journal->Undo(last->id, folder);

  ASSERT_EQ(undone.size(), 1u);
  EXPECT_TRUE(undone[0].reverted) << undone[0].reason;
  EXPECT_EQ(Listing(dir.Path()), (std::map<std::string, std::string>{{"a.mp3", "audio"}}));
  EXPECT_EQ(journal->Command(last->id)->state, CommandSummary::State::kReverted);
}

}  // namespace
}  // namespace journal
