/*
 * Makes sure that files without MPEG audio, and rows passed over at load, are left alone by both
 * writing tags and renaming. A list of three unsuitable files and one good one is run through
 * WriteTags, PlanRenames and RenameFiles, and the bytes on disk are compared after each writer.
 * The final test ties the reason codes these walks report to their meaning and wording.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <tuple>

#include "ListTest.h"
#include "commands/ReadCheck.h"
#include "commands/RenameFiles.h"
#include "commands/WriteTags.h"
#include "platform/Platform.h"

namespace {

using testsupport::FileExists;
using testsupport::MpegStream;
using testsupport::ReadFile;
using testsupport::WriteFile;

// Files named like MP3 files that hold no MPEG audio, as a folder of music may have.
struct NotAudio {
  const char* name;
  std::string bytes;
};
std::vector<NotAudio> NotAudioFiles() {
  // The length 16 keeps the zero bytes inside the RIFF header, where a plain literal would stop.
  // "cut.mp3" does begin with a frame header, but 200 bytes of the stream are not enough to count
  // as audio.
  return {
      {"sound.wav", std::string("RIFF\x24\x10\0\0WAVEfmt ", 16) + std::string(4000, '\0')},
      {"empty.mp3", ""},
      {"cut.mp3", MpegStream().substr(0, 200)},
  };
}

// The unsuitable files take rows 1 to 3 and the good one row 4, so reaching row 4 proves that a
// refusal does not end the walk.
class WriteRefusalTest : public testsupport::ListTest {
 protected:
  // Lists the files that hold no audio, then one good file last.
  void ListAll() {
    for (const NotAudio& file : NotAudioFiles()) {
      const std::string path = dir.File(file.name);
      WriteFile(path, file.bytes);
      grid.Add(path);
      paths.push_back(path);
    }
    good = AddFile("good.mp3");
    // Every row gets new names, so there is something to write for each and an unchanged file
    // really was refused.
    for (int row = 1; row <= grid.FileRowCount(); ++row) {
      grid.SetCell(row, cmds::kArtistColumn, "A");
      grid.SetCell(row, cmds::kTitleColumn, "T" + std::to_string(row));
    }
  }
  void ExpectUntouched() {
    // A second call gives the same files in the same order, so index i matches the path stored by
    // ListAll.
    const auto files = NotAudioFiles();
    for (std::size_t i = 0; i < files.size(); ++i) {
      EXPECT_EQ(ReadFile(paths[i]), files[i].bytes) << paths[i];
    }
  }

  std::vector<std::string> paths;
  std::string good;
};

TEST_F(WriteRefusalTest, NoWriterTouchesAFileWithoutMpegAudio) {
  ListAll();
  // Without a handler, as before: the walk goes on in silence.
  cmds::WriteTags(grid, audio);
  ExpectUntouched();
  // The good file had no tag, so exactly one of 128 bytes is appended.
  EXPECT_EQ(ReadFile(good).size(), MpegStream().size() + 128);

  std::vector<std::tuple<int, int>> refused;
  cmds::WriteTags(grid, audio, {}, [&](int row, const std::string&, int reason) {
    refused.emplace_back(row, reason);
  });
  // Refusals come in row order, and row 4 is absent because it was written.
  EXPECT_EQ(refused, (std::vector<std::tuple<int, int>>{{1, cmds::kErrorNoMpegAudio},
                                                        {2, cmds::kErrorNoMpegAudio},
                                                        {3, cmds::kErrorNoMpegAudio}}));
  ExpectUntouched();

  for (const cmds::PlannedRename& entry : cmds::PlanRenames(grid)) {
    SCOPED_TRACE(entry.oldPath);
    // The plan must foresee the same refusals that RenameFiles reports below.
    EXPECT_EQ(entry.outcome,
              entry.row == 4 ? cmds::RenameOutcome::kRename : cmds::RenameOutcome::kUnreadable);
    if (entry.row != 4) {
      EXPECT_EQ(entry.error, cmds::kErrorNoMpegAudio);
    }
  }
  std::vector<std::tuple<std::string, int>> kept;
  cmds::RenameFiles(grid, audio, [&](const std::string& from, const std::string&, int reason) {
    kept.emplace_back(from, reason);
  });
  EXPECT_EQ(kept, (std::vector<std::tuple<std::string, int>>{{paths[0], cmds::kErrorNoMpegAudio},
                                                             {paths[1], cmds::kErrorNoMpegAudio},
                                                             {paths[2], cmds::kErrorNoMpegAudio}}));
  ExpectUntouched();
  EXPECT_TRUE(FileExists(dir.File("A - T4.mp3")));
  // ".mpa" is the extension an unknown version would give, the name row 1 would get if it were not
  // refused.
  EXPECT_FALSE(FileExists(dir.File("A - T1.mpa")));
}

TEST_F(WriteRefusalTest, RowsPassedOverAtLoadAreNeverWrittenEvenOnceTheyHoldAudio) {
  const std::string later = AddFile("later.mp3");
  // The file holds good audio by now, so only the mark on the row can be the cause of the
  // refusals.
  grid.PassOver(1);
  grid.SetCell(1, cmds::kTitleColumn, "New");
  std::vector<int> reasons;
  cmds::WriteTags(grid, audio, {},
                  [&](int, const std::string&, int reason) { reasons.push_back(reason); });
  cmds::RenameFiles(grid, audio, [&](const std::string&, const std::string&, int reason) {
    reasons.push_back(reason);
  });
  // One refusal from each walk: the first from WriteTags, the second from RenameFiles.
  EXPECT_EQ(reasons, (std::vector<int>{cmds::kErrorPassedOver, cmds::kErrorPassedOver}));
  // The file is still under its old name and has no tag appended.
  EXPECT_EQ(ReadFile(later), MpegStream());
  EXPECT_EQ(cmds::PlanRenames(grid).front().error, cmds::kErrorPassedOver);
}

TEST(RefusalTest, EachCodeHasItsMeaningAndItsEnglishWords) {
  struct Case {
    int code;
    cmds::Refusal refusal;
    std::string english;
  };
  // Three system errors share the meaning "read only" yet keep their own system text, while ENOSPC
  // shows that another errno value falls under the general system error.
  const Case cases[] = {
      {0, cmds::Refusal::kNone, ""},
      {cmds::kErrorNoMpegAudio, cmds::Refusal::kNoMpegAudio, "no MPEG audio frame found"},
      {cmds::kErrorPassedOver, cmds::Refusal::kPassedOver, "passed over when it was read"},
      {mpeg::platform::kErrorFileChanged, cmds::Refusal::kChangedSinceRead,
       "the file changed since it was read"},
      {EACCES, cmds::Refusal::kReadOnly, mpeg::platform::ErrorText(EACCES)},
      {EPERM, cmds::Refusal::kReadOnly, mpeg::platform::ErrorText(EPERM)},
      {EROFS, cmds::Refusal::kReadOnly, mpeg::platform::ErrorText(EROFS)},
      {ENOSPC, cmds::Refusal::kSystemError, mpeg::platform::ErrorText(ENOSPC)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(cmds::RefusalOf(c.code), c.refusal);
    // Code 0 means no refusal, so only its meaning is checked, not its words.
    if (c.code != 0) {
      EXPECT_EQ(cmds::EnglishReason(c.code), c.english);
    }
  }
}

}  // namespace
