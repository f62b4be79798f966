/*
 * Tests copying in its two stages without a user interface. PlanCopies reads the grid and a
 * CopyRule and settles a target and an outcome for each file; CopyFiles then carries out that plan
 * and reports through the callbacks in CopySteps. Sources and targets live in two separate scratch
 * folders. Files may change between the two stages, so the last test alters them there on purpose.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>

#include "MemoryGrid.h"
#include "MpegBytes.h"
#include "ScratchFiles.h"
#include "TagBytes.h"
#include "commands/CopyToStick.h"

namespace {

// Supplies an empty target folder and a grid that Source fills. The order of the Source calls is
// the order of plan.copies.
class CopyToStickTest : public ::testing::Test {
 protected:
  // Members are built in the order of their declaration, so audio_ has to stay declared before
  // grid_, which is built from it.
  CopyToStickTest() : grid_(audio_) {
    audio_.OnOpenError = nullptr;
    ::mkdir(stick_.File("").c_str(), 0755);
  }

  // A source in its own folder `folder` (made if missing), with an ID3v1 tag.
  std::string Source(const std::string& folder, const std::string& name, const std::string& title,
                     const std::string& artist) {
    ::mkdir(sources_.File(folder).c_str(), 0755);
    const std::string path = sources_.File(folder + "/" + name);
    // Every source has the same audio and a 128-byte tag, hence the same size whatever its texts
    // are.
    testsupport::WriteFile(path, testsupport::Fixture("l3-mpeg1-cbr128-js.mp3") +
                                     testsupport::TagBytes(title, artist, "Album"));
    grid_.Add(path);
    return path;
  }
  // Sets just the destination. Without a pattern or a folder template the copy keeps its file name
  // and goes straight into the destination.
  cmds::CopyRule Rule() const {
    cmds::CopyRule rule;
    rule.destination = stick_.Path();
    return rule;
  }

  mpeg::TMPEGAudio audio_;
  testsupport::MemoryGrid grid_;
  testsupport::TempDir sources_;
  testsupport::TempDir stick_;
};

TEST_F(CopyToStickTest, PlanNamesTargetsAndReportsCollisionsAndRefusals) {
  Source("a", "one.mp3", "Title", "Artist");
  Source("b", "one.mp3", "Other", "Artist");      // same name as the first
  Source("a", "ONE.mp3", "Third", "Artist");      // the same, but for case
  Source("a", "what?.mp3", "Fourth", "Who: Me");  // characters FAT refuses
  Source("a", "untitled.mp3", "Fifth", "");       // no artist for the folder
  testsupport::WriteFile(stick_.File("taken.mp3"), "x");
  Source("a", "taken.mp3", "Sixth", "Artist");  // already on the stick

  cmds::CopyRule rule = Rule();
  rule.portable = true;
  rule.ignoreCase = true;
  rule.folders = "%A%";
  const cmds::CopyPlan plan = cmds::PlanCopies(grid_, rule);
  ASSERT_EQ(plan.copies.size(), 6u);
  const std::string root = stick_.Path() + "/";
  EXPECT_EQ(plan.copies[0].outcome, cmds::CopyOutcome::kCopy);
  EXPECT_EQ(plan.copies[0].target, root + "Artist/one.mp3");
  // Nothing has been copied at this point: the name is taken by an earlier entry of the same plan,
  // not by a file on disk.
  EXPECT_EQ(plan.copies[1].outcome, cmds::CopyOutcome::kTaken);
  EXPECT_EQ(plan.copies[2].outcome, cmds::CopyOutcome::kTaken);
  EXPECT_EQ(plan.copies[3].outcome, cmds::CopyOutcome::kCopy);
  // The colon in the artist becomes a dash, and the question mark in the file name is dropped.
  EXPECT_EQ(plan.copies[3].target, root + "Who- Me/what.mp3");
  EXPECT_EQ(plan.copies[4].outcome, cmds::CopyOutcome::kRefused);
  // The folder template puts the sixth in "Artist/", where nothing takes its name.
  EXPECT_EQ(plan.copies[5].outcome, cmds::CopyOutcome::kCopy);
  // Each folder is listed once, in the order of first use, although two copies go to Artist.
  EXPECT_EQ(plan.newFolders, (std::vector<std::string>{root + "Artist", root + "Who- Me"}));
  // Three copies are due, the first, fourth and sixth, all of one size. Taken and refused entries
  // need no room, and the plan may ask for more than the bare sum.
  EXPECT_GE(plan.bytesNeeded, plan.copies[0].CopySize() * 3);

  // Without folders, the sixth meets the file on the stick; case counts where the volume's does.
  rule.folders.clear();
  // With case respected, ONE.mp3 and one.mp3 are different names, so the third source can now be
  // copied.
  rule.ignoreCase = false;
  const cmds::CopyPlan flat = cmds::PlanCopies(grid_, rule);
  EXPECT_EQ(flat.copies[2].outcome, cmds::CopyOutcome::kCopy);
  EXPECT_EQ(flat.copies[5].outcome, cmds::CopyOutcome::kTaken);
  EXPECT_TRUE(flat.newFolders.empty());
}

TEST_F(CopyToStickTest, CopiesCarryTheCellsAndLeaveSourcesAlone) {
  const std::string source = Source("a", "song.mp3", "Old", "Artist");
  const std::string before = testsupport::ReadFile(source);
  // Grid rows count from 1, entries of plan.copies from 0. The edits are made in the grid alone,
  // so the source file still says "Old".
  grid_.SetCell(1, cmds::kTitleColumn, "New title");
  grid_.SetCell(1, cmds::kTrackColumn, "7");
  cmds::CopyRule rule = Rule();
  // R,2,0 pads track 7 on the left to "07". The extension is not part of the pattern; the target
  // gets it all the same.
  rule.pattern = "%TR,R,2,0% - %T%";
  const cmds::CopyPlan plan = cmds::PlanCopies(grid_, rule);
  ASSERT_EQ(plan.copies[0].target, stick_.Path() + "/07 - New title.mp3");

  std::vector<std::string> temporaries;
  std::vector<std::string> failures;
  cmds::CopySteps steps;
  // Called with the path of the temporary file before it is made. 0 lets the copy go on; an error
  // number makes it fail.
  steps.beforeTemporary = [&](const std::string& path) {
    temporaries.push_back(path);
    return 0;
  };
  steps.onFailure = [&](const cmds::PlannedCopy&, const std::string& reason) {
    failures.push_back(reason);
  };
  cmds::CopyFiles(plan, steps);
  // front() needs an element. The message is evaluated only if the expectation fails, and then
  // there is one.
  EXPECT_TRUE(failures.empty()) << failures.front();
  EXPECT_EQ(testsupport::ReadFile(source), before);
  const std::string copy = testsupport::ReadFile(plan.copies[0].target);
  // All but the last 128 bytes must match the source, so only the tag may differ.
  EXPECT_EQ(copy.substr(0, copy.size() - 128), before.substr(0, before.size() - 128));
  const testsupport::Tag tag = testsupport::ParseTag(copy);
  EXPECT_EQ(tag.title, "New title");
  EXPECT_EQ(tag.artist, "Artist");
  EXPECT_EQ(tag.track, 7);
  // The temporary names' stem: hidden, in the target's folder; none is left once renamed.
  ASSERT_EQ(temporaries.size(), 1u);
  EXPECT_EQ(temporaries[0].rfind(stick_.Path() + "/" + cmds::kTemporaryCopyPrefix, 0), 0u);
  EXPECT_EQ(testsupport::ReadFile(plan.copies[0].target).size(), copy.size());
}

TEST_F(CopyToStickTest, AChangedSourceARefusedJournalAndATargetMadeMeanwhileCopyNothing) {
  const std::string changed = Source("a", "changed.mp3", "One", "Artist");
  Source("a", "unjournaled.mp3", "Two", "Artist");
  Source("a", "raced.mp3", "Three", "Artist");
  const cmds::CopyPlan plan = cmds::PlanCopies(grid_, Rule());
  // The plan remembers the source as it was read; four more bytes are enough to make the copy
  // refuse it.
  testsupport::WriteFile(changed, testsupport::ReadFile(changed) + "more");
  testsupport::WriteFile(plan.copies[2].target, "someone else's");

  std::vector<std::string> failures;
  cmds::CopySteps steps;
  // The journal refuses once: the copy at hand fails, the next one asks again.
  int asked = 0;
  // The first question must come from the second file, as the failures below show: the changed
  // source has to be refused before the journal is asked.
  steps.beforeTemporary = [&asked](const std::string&) { return ++asked == 1 ? EIO : 0; };
  steps.onFailure = [&](const cmds::PlannedCopy& copy, const std::string& reason) {
    failures.push_back(copy.source + ": " + reason);
  };
  cmds::CopyFiles(plan, steps);
  ASSERT_EQ(failures.size(), 3u);
  EXPECT_NE(failures[0].find("changed since it was read"), std::string::npos) << failures[0];
  EXPECT_NE(failures[1].find("journal"), std::string::npos) << failures[1];
  EXPECT_NE(failures[2].find("already exists"), std::string::npos) << failures[2];
  // The copy must not replace a file that appeared after the plan was made.
  EXPECT_EQ(testsupport::ReadFile(plan.copies[2].target), "someone else's");
  // Nothing else is left on the stick: no copy, no temporary file.
  struct stat info {};
  EXPECT_NE(::stat(plan.copies[0].target.c_str(), &info), 0);
  EXPECT_NE(::stat(plan.copies[1].target.c_str(), &info), 0);
  DIR* dir = ::opendir(stick_.Path().c_str());
  ASSERT_NE(dir, nullptr);
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  // readdir returns names in no fixed order. Hidden names are listed too, so a temporary file left
  // behind would show up here.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "raced.mp3"}));
}

}  // namespace
