/*
 * Runs the renaming of listed files to "Artist - Title" plus an extension, first through its pure
 * helpers and then on real files in a scratch folder. The fixture edits grid cells, writes the
 * tags, renames, and collects what the failure handler is told, so a test can compare disk, grid
 * and failures. Rows count from 1 and are handled in list order, which matters because a name
 * taken or given up by one row decides what a later row may have. The last test holds the dry-run
 * plan against what the renaming then does to the same list.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "ListTest.h"
#include "MpegBytes.h"
#include "ScratchFiles.h"
#include "TagBytes.h"
#include "commands/ReadCheck.h"

namespace {

using testsupport::FileExists;
using testsupport::FrameKind;
using testsupport::MpegStream;
using testsupport::Tag;
using testsupport::TagBytes;
using testsupport::WriteFile;

// Layer III gives ".mp3" for each of the three known versions. The other layers, an unknown one
// included, give ".mpa" under version 1.0 and ".mp2" under 2.0 and 2.5. Without a known version
// the result is ".mpa" even for layer III, and empty names count as unknown, which is what a file
// that cannot be read ends up with.
TEST(ExtensionTest, ChosenFromVersionAndLayerNames) {
  struct Case {
    std::string version, layer, extension;
  };
  const Case cases[] = {
      {"1.0", "III", ".mp3"},     {"1.0", "II", ".mpa"},      {"1.0", "I", ".mpa"},
      {"1.0", "Unknown", ".mpa"}, {"2.0", "III", ".mp3"},     {"2.5", "III", ".mp3"},
      {"2.0", "II", ".mp2"},      {"2.5", "II", ".mp2"},      {"2.0", "I", ".mp2"},
      {"2.0", "Unknown", ".mp2"}, {"Unknown", "III", ".mpa"}, {"", "", ".mpa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version + "/" + c.layer);
    EXPECT_EQ(cmds::ExtensionFor(c.version, c.layer), c.extension);
  }
}

TEST(NewFileNameTest, FolderThenArtistSeparatorTitleExtension) {
  // The old name supplies only its folder: its stem and extension are dropped, whatever their
  // case. A bare name has no folder to put in front, and empty texts still leave the separator, so
  // the result is " - .mp3" rather than a bare extension.
  EXPECT_EQ(cmds::NewFileName("/d/old.MP3", "A", "T", ".mp3"), "/d/A - T.mp3");
  EXPECT_EQ(cmds::NewFileName("old.wav", "A", "T", ".mpa"), "A - T.mpa");
  EXPECT_EQ(cmds::NewFileName("/d/x", "", "", ".mp3"), "/d/ - .mp3");
}

TEST(StaysInFolderTest, RefusesNamesThatLeaveTheFolder) {
  struct Case {
    std::string artist, title;
    bool stays;
  };
  // A slash in either text is refused, even where the path would resolve inside the folder: "/abs"
  // gives "/d//abs - T.mp3". The length 4 in the string with a zero byte keeps the slash behind
  // that byte, which a plain literal would lose.
  const Case cases[] = {
      {"A", "T", true},          {"..", "T", true},  // ".. - T.mp3" is an ordinary name
      {"../../etc", "T", false}, {"A", "x/../../y", false},
      {"/abs", "T", false},      {"A", std::string("T\0/x", 4), false},
      {"A:B", "T\\U", true},  // ordinary name characters here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.artist + " | " + c.title);
    const std::string newPath = cmds::NewFileName("/d/old.mp3", c.artist, c.title, ".mp3");
    EXPECT_EQ(cmds::StaysInFolder("/d/old.mp3", newPath), c.stays);
  }
  // These paths are given directly because NewFileName puts " - " into each name it builds and so
  // cannot yield a bare "." or "..".
  EXPECT_FALSE(cmds::StaysInFolder("/d/old.mp3", "/d/.."));
  EXPECT_FALSE(cmds::StaysInFolder("/d/old.mp3", "/d/."));
  EXPECT_FALSE(cmds::StaysInFolder("/d/old.mp3", "/e/x.mp3"));
}

// Gathers the failures of one run beside the grid, audio record and scratch folder that the tests
// share.
class RenameFilesTest : public testsupport::ListTest {
 protected:
  // Changes the cells only; the file keeps its old tag until WriteTags runs.
  void SetNames(int row, const std::string& artist, const std::string& title) {
    grid.SetCell(row, cmds::kArtistColumn, artist);
    grid.SetCell(row, cmds::kTitleColumn, title);
  }
  // Writes the tags, then renames, as the command does after the confirmation.
  void Run() {
    // Writing has to come first: a renamed row is filled again from the tag in its file, so an
    // edit not yet written would vanish from the grid.
    cmds::WriteTags(grid, audio);
    cmds::RenameFiles(grid, audio,
                      [this](const std::string& from, const std::string& to, int error) {
                        failures.push_back({from, to, error});
                      });
  }

  // One call of the failure handler: the path the file keeps, the name it was meant to get, and
  // either an errno value or one of the cmds codes.
  struct Failure {
    std::string from, to;
    int error;
  };
  // In the order the rows were walked, so tests may index it by the expected sequence of failures.
  std::vector<Failure> failures;
};

TEST_F(RenameFilesTest, ExtensionFollowsTheStreamNotTheOldName) {
  struct Case {
    std::string oldName;
    FrameKind kind;
    std::string newName;
  };
  const Case cases[] = {
      {"a.MP3", testsupport::kMpeg1Layer3, "A - a.mp3"},
      {"b.wav", testsupport::kMpeg1Layer3, "A - b.mp3"},
      {"c.mp3", testsupport::kMpeg2Layer3, "A - c.mp3"},
      {"d.mp2", testsupport::kMpeg25Layer3, "A - d.mp3"},
      {"e.mp3", testsupport::kMpeg1Layer2, "A - e.mpa"},
      {"f.mp3", testsupport::kMpeg1Layer1, "A - f.mpa"},
  };
  for (const Case& c : cases) {
    AddFile(c.oldName, c.kind);
    // The row just added is the last one, so the row count is its number. The title is the first
    // letter of the old name, which keeps the new names distinct: "a.MP3" becomes "A - a.mp3".
    SetNames(grid.FileRowCount(), "A", c.oldName.substr(0, 1));
  }
  const std::string notMpeg = dir.File("g.mp3");
  // The byte 'x' is 0x78, so no 0xFF occurs and no frame header can begin anywhere in the file.
  WriteFile(notMpeg, std::string(2000, 'x'));
  grid.Add(notMpeg);
  SetNames(grid.FileRowCount(), "A", "g");

  Run();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.oldName);
    EXPECT_FALSE(FileExists(dir.File(c.oldName)));
    EXPECT_TRUE(FileExists(dir.File(c.newName)));
  }
  // A file without MPEG audio is not renamed: it has no stream to name an extension after.
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].from, notMpeg);
  EXPECT_EQ(failures[0].error, cmds::kErrorNoMpegAudio);
  EXPECT_TRUE(FileExists(notMpeg));
  // ".mpa" is what an unknown version would give, so this name would appear if the file were
  // renamed despite having no stream.
  EXPECT_FALSE(FileExists(dir.File("A - g.mpa")));
}

TEST_F(RenameFilesTest, EncoderFilesTakeTheirExtensionAndTheirTagNames) {
  struct Case {
    std::string fixture, newName;
  };
  // Files without tag names fall back to the French placeholders for artist and title; the first
  // fixture carries its own names.
  const Case cases[] = {
      {"l3-mpeg1-cbr128-js-id3v1.mp3", "Fixture Artist - Fixture Title.mp3"},
      {"l2-mpeg1-192.mp2", "Artiste Inconnu - Sans Titre.mpa"},
      {"l3-mpeg2-cbr32-mono.mp3", "Artiste Inconnu - Sans Titre.mp3"},
      {"l3-mpeg25-cbr8-mono.mp3", "Artiste Inconnu - Sans Titre.mp3"},
      {"l2-mpeg2-64-mono.mp2", "Artiste Inconnu - Sans Titre.mp2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    // Each case needs its own folder and list: the MPEG 2 and MPEG 2.5 layer III files both become
    // "Artiste Inconnu - Sans Titre.mp3", and in one folder the second would find the name taken.
    testsupport::TempDir folder;
    testsupport::MemoryGrid list(audio);
    const std::string path = folder.File(c.fixture);
    WriteFile(path, testsupport::Fixture(c.fixture));
    list.Add(path);
    cmds::WriteTags(list, audio);
    // No handler is passed, so a failure would show only in the two checks below.
    cmds::RenameFiles(list, audio, nullptr);
    EXPECT_TRUE(FileExists(folder.File(c.newName)));
    EXPECT_EQ(list.Cell(1, cmds::kPathColumn), folder.File(c.newName));
  }
}

TEST_F(RenameFilesTest, RenamedRowShowsNewPathAndTheTagAsWritten) {
  AddFile("old.mp3");
  // Ten characters more than the 30 bytes an ID3v1 title holds. The file name takes all 40 from
  // the cell, while the row afterwards shows the 30 that the tag could keep.
  const std::string title(40, 't');
  SetNames(1, "Artist", title);
  grid.SetCell(1, cmds::kAlbumColumn, "Album");
  Run();
  const std::string newPath = dir.File("Artist - " + title + ".mp3");
  ASSERT_TRUE(FileExists(newPath));
  EXPECT_EQ(grid.Row(1),
            (cmds::RowTexts{newPath, std::string(30, 't'), "Artist", "Album", "    ", " ", ""}));
}

// Rows 1 and 2 have no names and want the same placeholder name, which row 1 gets by coming first.
// Row 3 wants a name held by a file outside the list, so both kinds of clash are covered.
TEST_F(RenameFilesTest, TakenNameFailsAndNeverReplacesAFile) {
  const std::string first = AddFile("1.mp3");
  const std::string second = AddFile("2.mp3");
  const std::string bystanderPath = dir.File("Other - Song.mp3");
  WriteFile(bystanderPath, "keep me");
  const std::string third = AddFile("3.mp3");
  SetNames(3, "Other", "Song");
  // Taken before the run, to show that a failed rename leaves every cell of the row as it was.
  const cmds::RowTexts secondRow = grid.Row(2);

  Run();
  const std::string placeholderName = dir.File("Artiste Inconnu - Sans Titre.mp3");
  EXPECT_FALSE(FileExists(first));
  EXPECT_TRUE(FileExists(placeholderName));
  EXPECT_EQ(grid.Cell(1, cmds::kPathColumn), placeholderName);
  EXPECT_TRUE(FileExists(second));
  EXPECT_TRUE(FileExists(third));
  EXPECT_EQ(testsupport::ReadFile(bystanderPath), "keep me");
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0].from, second);
  EXPECT_EQ(failures[0].to, placeholderName);
  EXPECT_EQ(failures[0].error, EEXIST);
  EXPECT_EQ(failures[1].from, third);
  EXPECT_EQ(failures[1].to, bystanderPath);
  // The failed row keeps its path; its tag was written before the renaming.
  EXPECT_EQ(grid.Row(2), secondRow);
}

TEST_F(RenameFilesTest, NamesThatLeaveTheFolderFailAndTheFileStays) {
  const std::string a = AddFile("a.mp3");
  const std::string b = AddFile("b.mp3");
  SetNames(1, "../../escape", "T");
  // This path would only go down into a subfolder, not up, and is refused all the same.
  SetNames(2, "A", "sub/x");
  Run();
  EXPECT_TRUE(FileExists(a));
  EXPECT_TRUE(FileExists(b));
  ASSERT_EQ(failures.size(), 2u);
  // The handler gets the refused path as it was built, with its ".." parts unresolved.
  EXPECT_EQ(failures[0].to, dir.File("../../escape - T.mp3"));
  EXPECT_EQ(failures[1].to, dir.File("A - sub/x.mp3"));
  EXPECT_FALSE(FileExists(dir.Path() + "/../../escape - T.mp3"));
}

TEST_F(RenameFilesTest, FileAlreadyBearingItsNameCountsAsRenamed) {
  // Title "T" and artist "A" give exactly the name the file already has. The file on disk under
  // that name is the row's own, so it must not count as taken; the album edit gives the run
  // something to write.
  Tag tag{"T", "A", "", "", "", 0, 1};
  const std::string path = AddFile("A - T.mp3", testsupport::kMpeg1Layer3, &tag);
  grid.SetCell(1, cmds::kAlbumColumn, "New Album");
  Run();
  EXPECT_TRUE(failures.empty());
  EXPECT_TRUE(FileExists(path));
  EXPECT_EQ(grid.Cell(1, cmds::kAlbumColumn), "New Album");  // refreshed from the written tag
}

TEST_F(RenameFilesTest, MissingFileFails) {
  const std::string path = AddFile("gone.mp3");
  // Removed only after it was listed, so the row exists while its file does not. WriteTags has no
  // handler in Run, which is why a single failure, from the renaming, is expected.
  std::remove(path.c_str());
  SetNames(1, "A", "T");
  Run();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].to, dir.File("A - T.mpa"));  // no stream found: no version
  EXPECT_EQ(failures[0].error, ENOENT);
}

TEST_F(RenameFilesTest, PlanShowsEveryOutcomeWithoutTouchingFiles) {
  AddFile("1.mp3");      // placeholders: takes the placeholder name
  AddFile("2.mp3");      // same name as row 1
  AddFile("A - T.mp3");  // keeps its name
  SetNames(3, "A", "T");
  AddFile("4.mp3");  // leaves the folder
  SetNames(4, "x/..", "T");
  WriteFile(dir.File("B - T.mp3"), "");  // on disk already
  AddFile("5.mp3");
  SetNames(5, "B", "T");
  AddFile("6.mp3");  // wants row 7's old name before row 7 gives it up
  SetNames(6, "C", "7");
  AddFile("C - 7.mp3");
  SetNames(7, "C", "8");
  AddFile("8.mp3");  // row 7 gave this name up before row 8 comes
  SetNames(8, "C", "7");
  std::remove(AddFile("9.mp3").c_str());  // missing: fails, and its name stays free
  SetNames(9, "D", "T");
  AddFile("10.mp3", testsupport::kMpeg1Layer2);  // the same name, ".mpa" as a missing file gets
  SetNames(10, "D", "T");

  // The plan must be made before Run, because it records the paths as they are before anything
  // moves.
  const auto plan = cmds::PlanRenames(grid);
  ASSERT_EQ(plan.size(), 10u);
  using O = cmds::RenameOutcome;
  // Rows 6 to 8 show the order at work: row 6 wants "C - 7.mp3" while row 7 still has it and
  // fails, row 7 moves on to "C - 8.mp3", and row 8 then finds "C - 7.mp3" free. Row 9 fails
  // without claiming "D - T.mpa", so row 10 gets it.
  const O expected[] = {O::kRename, O::kTaken,  O::kUnchanged, O::kRefused,    O::kTaken,
                        O::kTaken,  O::kRename, O::kRename,    O::kUnreadable, O::kRename};
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i + 1);
    // Entries count from 0 and rows from 1, with one entry for each row, failing or not.
    EXPECT_EQ(plan[i].row, i + 1);
    EXPECT_EQ(plan[i].oldPath, grid.Cell(i + 1, cmds::kPathColumn));
    EXPECT_EQ(plan[i].outcome, expected[i]);
  }
  EXPECT_EQ(plan[0].newPath, dir.File("Artiste Inconnu - Sans Titre.mp3"));
  EXPECT_EQ(plan[8].newPath, dir.File("D - T.mpa"));
  EXPECT_EQ(plan[8].error, ENOENT);
  EXPECT_EQ(plan[9].newPath, dir.File("D - T.mpa"));
  EXPECT_TRUE(FileExists(dir.File("1.mp3")));
  EXPECT_FALSE(FileExists(dir.File("Artiste Inconnu - Sans Titre.mp3")));

  // The plan agrees with what renaming does.
  Run();
  std::vector<int> failedRows;
  for (const Failure& f : failures) {
    for (const auto& entry : plan) {
      // Failures carry no row number, so the old path, unique in this list, leads back to the
      // planned row.
      if (entry.oldPath == f.from) failedRows.push_back(entry.row);
    }
  }
  // Rows 2, 5 and 6 find their name taken, row 4 is refused and row 9 is missing. Row 3, which
  // keeps its name, counts as a success and reports nothing.
  EXPECT_EQ(failedRows, (std::vector<int>{2, 4, 5, 6, 9}));
  EXPECT_TRUE(FileExists(dir.File("D - T.mpa")));
}

}  // namespace
