/*
 * Checks the deduction of title and artist from names of the form "Artist - Title", first through
 * the string helpers and then through the whole list. BaseName strips folder and extension,
 * TextBefore yields the artist and TextAfter the title. The fixture's tests write files, list
 * them, call DeduceTags and compare the cells, once for untagged files only and once for all
 * files.
 */
#include <gtest/gtest.h>

#include "ListTest.h"
#include "MpegBytes.h"
#include "ScratchFiles.h"
#include "TagBytes.h"

namespace {

using testsupport::MpegStream;
using testsupport::Tag;
using testsupport::TagBytes;
using testsupport::WriteFile;

TEST(TextSplitTest, BeforeAndAfterTheFirstSeparator) {
  struct Case {
    std::string text, before, after;
  };
  // Without the separator the text before is empty and the text after is the whole input, so such
  // a name ends up as a title with no artist. Both blanks belong to the separator: "A -B" is not
  // split.
  const Case cases[] = {
      {"A - B", "A", "B"},  {"A - B - C", "A", "B - C"}, {"AB", "", "AB"},  {"A-B", "", "A-B"},
      {"A -B", "", "A -B"}, {"A - ", "A", ""},           {" - B", "", "B"}, {"", "", ""},
      {" - ", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(cmds::TextBefore(" - ", c.text), c.before);
    EXPECT_EQ(cmds::TextAfter(" - ", c.text), c.after);
  }
}

TEST(BaseNameTest, DropsFolderAndLastExtension) {
  struct Case {
    std::string path, base;
  };
  // Only a dot in the last path part starts an extension, and the last such dot counts:
  // "dir.d/file" keeps "file", while ".hidden" is all extension and leaves nothing.
  const Case cases[] = {
      {"/music/A - B.mp3", "A - B"},
      {"A - B.mp3", "A - B"},
      {"/music/A. B - C.mp3", "A. B - C"},
      {"/music/A - B.mp3.bak", "A - B.mp3"},
      {"/music/noext", "noext"},
      {"/x - y/A.mp3", "A"},
      {"/music/.hidden", ""},
      {"/music/dir.d/file", "file"},
      {"c:A - B.mp3", "c:A - B"},  // on this platform a colon is a name character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(cmds::BaseName(c.path), c.base);
  }
}

class DeduceTagsTest : public testsupport::ListTest {
 protected:
  // Title comes first, the reverse of the file name: "Plain - Song" is expected as {"Song",
  // "Plain"}.
  std::pair<std::string, std::string> TitleArtist(int row) const {
    return {grid.Cell(row, cmds::kTitleColumn), grid.Cell(row, cmds::kArtistColumn)};
  }
};

using Cells = std::pair<std::string, std::string>;  // title, artist

TEST_F(DeduceTagsTest, UntaggedOnlyModeLeavesTaggedFilesAlone) {
  // The values stand in the order title, artist, album, year, comment, track, genre.
  const Tag real{"Real Title", "Real Artist", "Al", "2001", "Co", 0, 1};
  const Tag titlePlaceholder{"Sans Titre", "Real Artist", "", "", "", 0, 1};
  const Tag artistPlaceholder{"Real Title", "Artiste Inconnu", "", "", "", 0, 1};
  const Tag bothPlaceholders{"Sans Titre", "Artiste Inconnu", "", "", "", 0, 1};
  AddFile("Plain - Song.mp3");
  AddFile("Tagged - Song.mp3", &real);
  AddFile("T1 - S1.mp3", &titlePlaceholder);
  AddFile("T2 - S2.mp3", &artistPlaceholder);
  AddFile("T3 - S3.mp3", &bothPlaceholders);
  // A copy, since Row returns a reference into the grid and would show any change on both sides of
  // the comparison.
  const cmds::RowTexts taggedRow = grid.Row(2);

  cmds::DeduceTags(grid, /*allFiles=*/false);
  EXPECT_EQ(TitleArtist(1), (Cells{"Song", "Plain"}));
  EXPECT_EQ(grid.Row(2), taggedRow);
  // The title placeholder decides the artist cell, the artist placeholder the title cell.
  EXPECT_EQ(TitleArtist(3), (Cells{"Sans Titre", "T1"}));
  EXPECT_EQ(TitleArtist(4), (Cells{"S2", "Artiste Inconnu"}));
  EXPECT_EQ(TitleArtist(5), (Cells{"S3", "T3"}));
}

TEST_F(DeduceTagsTest, AllFilesModeReplacesBothCellsOfEveryRowAndNothingElse) {
  const Tag real{"Real Title", "Real Artist", "Al", "2001", "Co", 0, 1};
  AddFile("A - B.mp3", &real);
  AddFile("no separator.mp3");
  AddFile("A - B - C.mp3", &real);
  // Typed into the grid and not written to the file, so this text would be lost if deducing filled
  // the row again from the tag.
  grid.SetCell(1, cmds::kAlbumColumn, "typed");
  cmds::DeduceTags(grid, /*allFiles=*/true);
  EXPECT_EQ(TitleArtist(1), (Cells{"B", "A"}));
  EXPECT_EQ(TitleArtist(2), (Cells{"no separator", ""}));
  EXPECT_EQ(TitleArtist(3), (Cells{"B - C", "A"}));
  EXPECT_EQ(grid.Cell(1, cmds::kAlbumColumn), "typed");
  EXPECT_EQ(grid.Cell(3, cmds::kYearColumn), "2001");
}

TEST_F(DeduceTagsTest, LongTitleStandsWholeInTheCell) {
  // Forty characters are more than the 30 an ID3v1 title holds; the cut must not happen in the
  // cell.
  const std::string title(40, 't');
  AddFile("A - " + title + ".mp3");
  cmds::DeduceTags(grid, false);
  EXPECT_EQ(TitleArtist(1), (Cells{title, "A"}));
}

TEST_F(DeduceTagsTest, UnreadableFileIsTakenAsUntagged) {
  const std::string path = AddFile("Gone - Away.mp3");
  // The file goes after its row was filled, so the deduction meets a listed path that can no
  // longer be opened.
  std::remove(path.c_str());
  cmds::DeduceTags(grid, false);
  EXPECT_EQ(TitleArtist(1), (Cells{"Away", "Gone"}));
}

TEST_F(DeduceTagsTest, NoFileNoWork) {
  int steps = 0;
  cmds::Progress progress;
  // Counts the progress calls; an empty list must not report even one step.
  progress.onRow = [&](int, int) { ++steps; };
  cmds::DeduceTags(grid, true, progress);
  EXPECT_EQ(steps, 0);
}

}  // namespace
