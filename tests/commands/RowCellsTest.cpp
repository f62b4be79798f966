/*
 * Turns the audio record of a file into the texts of its grid row and compares them cell by cell.
 * Each test writes a small file, assigns its path to the record, which reads it, and only then
 * asks for the row. The cases separate a tag with empty fields from no tag at all, and cover the
 * values that are replaced on display.
 */
#include <gtest/gtest.h>

#include "MemoryGrid.h"
#include "MpegBytes.h"
#include "ScratchFiles.h"
#include "TagBytes.h"

namespace {

using testsupport::MpegStream;
using testsupport::Tag;
using testsupport::TagBytes;

class RowCellsTest : public ::testing::Test {
 protected:
  // Leaves no handler for files that cannot be opened, so the missing file shows itself only
  // through its placeholders.
  void SetUp() override { audio.OnOpenError = nullptr; }
  testsupport::TempDir dir;
  mpeg::TMPEGAudio audio;
};

TEST_F(RowCellsTest, TaggedFileShowsItsTagAsUtf8) {
  const std::string path = dir.File("a.mp3");
  // The tag holds "é" as the single Latin-1 byte E9; the cell must hold its UTF-8 form, C3 A9.
  // Genre code 8 is shown as "Jazz" and the track number as text.
  Tag tag{"Caf\xE9", "Artist", "Album", "1999", "Comment", 3, 8};
  testsupport::WriteFile(path, MpegStream() + TagBytes(tag));
  audio.AssignFileName(path);
  const cmds::RowTexts row = cmds::RowFromRecord(path, audio);
  EXPECT_EQ(row, (cmds::RowTexts{path, "Caf\xC3\xA9", "Artist", "Album", "1999", "Jazz", "Comment",
                                 "3"}));
}

TEST_F(RowCellsTest, FileWithoutTagShowsPlaceholders) {
  const std::string path = dir.File("plain.mp3");
  testsupport::WriteFile(path, MpegStream());
  audio.AssignFileName(path);
  EXPECT_EQ(cmds::RowFromRecord(path, audio),
            (cmds::RowTexts{path, "Sans Titre", "Artiste Inconnu", "", "    ", " ", ""}));
}

TEST_F(RowCellsTest, MissingFileShowsPlaceholdersAndThePathAsGiven) {
  // The "/./" would disappear if the path were normalised; the row has to repeat it unchanged.
  const std::string path = dir.Path() + "/./missing.mp3";
  audio.AssignFileName(path);
  EXPECT_EQ(cmds::RowFromRecord(path, audio),
            (cmds::RowTexts{path, "Sans Titre", "Artiste Inconnu", "", "    ", " ", ""}));
}

TEST_F(RowCellsTest, CellsOfTagEdgeCases) {
  struct Case {
    const char* what;
    Tag tag;
    int column;
    std::string cell;
  };
  // An empty title stays empty because a tag is present; the placeholder is for files without one.
  // Code 125 still has a name while 126 and 200 give a single space. The marker is matched with
  // its case. The year is built with a count, since a literal would end at its first zero byte.
  const Case cases[] = {
      {"empty title stays empty", {"", "A", "B", "2000", "C", 0, 1}, cmds::kTitleColumn, ""},
      {"code 125 is named", {"T", "A", "B", "2000", "C", 0, 125}, cmds::kGenreColumn, "Dance Hall"},
      {"code 126 shows a space", {"T", "A", "B", "2000", "C", 0, 126}, cmds::kGenreColumn, " "},
      {"code 200 shows a space", {"T", "A", "B", "2000", "C", 0, 200}, cmds::kGenreColumn, " "},
      {"album holding the marker is empty",
       {"T", "A", "[notag]", "2000", "C", 0, 1},
       cmds::kAlbumColumn,
       ""},
      {"marker in other case is shown",
       {"T", "A", "[NoTag]", "2000", "C", 0, 1},
       cmds::kAlbumColumn,
       "[NoTag]"},
      {"comment holding the marker is empty",
       {"T", "A", "B", "2000", "[notag]", 0, 1},
       cmds::kCommentColumn,
       ""},
      {"year of zero bytes kept whole",
       {"T", "A", "B", std::string(4, '\0'), "C", 0, 1},
       cmds::kYearColumn,
       std::string(4, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.File("t.mp3");
    testsupport::WriteFile(path, MpegStream() + TagBytes(c.tag));
    // The path is the same for every case, so the expectations hold only if assigning it again
    // reads the rewritten file.
    audio.AssignFileName(path);
    EXPECT_EQ(cmds::RowFromRecord(path, audio)[c.column], c.cell);
  }
}

}  // namespace
