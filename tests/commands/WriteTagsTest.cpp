/*
 * Checks cmds::WriteTags, which carries the cells of a list grid into the 128-byte tags at the end
 * of MP3 files. A test puts files into a scratch folder, lists them, changes cells, runs the
 * command and reads the bytes back from disk, so the file is judged rather than the grid. The
 * first tests pin how a cell becomes a tag field, with and without a tag to start from. The later
 * ones cover walks over several rows: files that fail to open or write, files that are gone,
 * progress and stopping. Rows are numbered from 1 in the order of adding.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "FaultyFileSystem.h"
#include "ListTest.h"
#include "MpegBytes.h"
#include "ScratchFiles.h"
#include "TagBytes.h"
#include "mpegmodel/IoError.h"

namespace {

using testsupport::MpegStream;
using testsupport::ParseTag;
using testsupport::ReadFile;
using testsupport::Tag;
using testsupport::TagBytes;
using testsupport::WriteFile;

class WriteTagsTest : public testsupport::ListTest {
 protected:
  // Reads the tag from the bytes on disk. EXPECT is used because ASSERT cannot stand in a function
  // that returns a value, so a missing tag is recorded and the caller's field checks still run.
  Tag TagOf(const std::string& path) {
    bool hasTag = false;
    Tag tag = ParseTag(ReadFile(path), &hasTag);
    EXPECT_TRUE(hasTag) << path;
    return tag;
  }

  // The last two numbers are the track, 7, and the genre code, 8, which is Jazz.
  const Tag tagged{"Title", "Artist", "Album", "1999", "Comment", 7, 8};
};

// The file lies in the folder but is never listed: the walk goes by the grid's rows, not by what
// the folder holds.
TEST_F(WriteTagsTest, EmptyListTouchesNothing) {
  const std::string path = dir.File("a.mp3");
  WriteFile(path, MpegStream());
  cmds::WriteTags(grid, audio);
  EXPECT_EQ(ReadFile(path), MpegStream());
}

TEST_F(WriteTagsTest, UntaggedFileWrittenUnchangedKeepsShowingTheSameRow) {
  const std::string path = AddFile("plain.mp3");
  const cmds::RowTexts before = grid.Row(1);
  cmds::WriteTags(grid, audio);

  const std::string bytes = ReadFile(path);
  // Growth by exactly one tag shows that it was appended once, with no padding added.
  EXPECT_EQ(bytes.size(), MpegStream().size() + 128);
  const Tag tag = TagOf(path);
  EXPECT_EQ(tag.title, "Sans Titre");
  EXPECT_EQ(tag.artist, "Artiste Inconnu");
  // The model decides whether the no-tag marker itself reaches the file; the list shows
  // both forms as an empty cell.
  EXPECT_TRUE(tag.album == "[notag]" || tag.album.empty()) << tag.album;
  EXPECT_EQ(tag.year, "    ");
  EXPECT_TRUE(tag.comment == "[notag]" || tag.comment.empty()) << tag.comment;
  EXPECT_EQ(tag.genre, 255);
  EXPECT_EQ(tag.track, 0);

  // The file now has a tag holding the defaults, and its row has to read the same as when it had
  // none.
  grid.RefreshRow(1, path);
  EXPECT_EQ(grid.Row(1), before);
}

// One cell is changed per case, so the other fields of `expected` also prove that untouched cells
// leave the tag's values alone.
TEST_F(WriteTagsTest, CellsOverTaggedFile) {
  struct Case {
    const char* what;
    int column;
    std::string cell;
    Tag expected;  // the tag after writing, starting from `tagged`
  };
  const std::string long40(40, 'x');
  // Two rules are easy to break here. An empty title is written as empty, while an empty album,
  // year or comment keeps the old value; and a placeholder keeps the old value only in the other
  // one's column, so "Sans Titre" is plain text as a title but no value as an artist. Genre names
  // match by exact case, and what matches none gives 255. The 29-byte comment is one over the 28
  // left beside a track, so it is cut back to the last blank, leaving 24.
  const Case cases[] = {
      {"title replaced", 1, "New", {"New", "Artist", "Album", "1999", "Comment", 7, 8}},
      {"title cut to 30",
       1,
       long40,
       {std::string(30, 'x'), "Artist", "Album", "1999", "Comment", 7, 8}},
      {"title cell holding the artist placeholder keeps the tag's title", 1, "Artiste Inconnu",
       tagged},
      {"title cell holding the title placeholder is written",
       1,
       "Sans Titre",
       {"Sans Titre", "Artist", "Album", "1999", "Comment", 7, 8}},
      {"artist cell holding the title placeholder keeps the tag's artist", 2, "Sans Titre", tagged},
      {"artist cell holding the artist placeholder is written",
       2,
       "Artiste Inconnu",
       {"Title", "Artiste Inconnu", "Album", "1999", "Comment", 7, 8}},
      {"empty title is written empty", 1, "", {"", "Artist", "Album", "1999", "Comment", 7, 8}},
      {"empty album keeps the album", 3, "", tagged},
      {"empty year keeps the year", 4, "", tagged},
      {"empty comment keeps the comment", 6, "", tagged},
      {"year cut to 4", 4, "20245", {"Title", "Artist", "Album", "2024", "Comment", 7, 8}},
      {"year of blanks", 4, "    ", {"Title", "Artist", "Album", "    ", "Comment", 7, 8}},
      {"genre by name", 5, "Rock", {"Title", "Artist", "Album", "1999", "Comment", 7, 17}},
      {"genre 'Other' is 12", 5, "Other", {"Title", "Artist", "Album", "1999", "Comment", 7, 12}},
      {"genre in other case", 5, "rock", {"Title", "Artist", "Album", "1999", "Comment", 7, 255}},
      {"genre blank", 5, " ", {"Title", "Artist", "Album", "1999", "Comment", 7, 255}},
      {"genre empty", 5, "", {"Title", "Artist", "Album", "1999", "Comment", 7, 255}},
      {"Latin-1 character",
       1,
       "Caf\xC3\xA9",
       {"Caf\xE9", "Artist", "Album", "1999", "Comment", 7, 8}},
      {"character outside Latin-1 fitted",
       1,
       "5 \xE2\x82\xAC",
       {"5 EUR", "Artist", "Album", "1999", "Comment", 7, 8}},
      {"comment beside a track fitted into 28 bytes at a word",
       6,
       "Thirty bytes of comment, full",
       {"Title", "Artist", "Album", "1999", "Thirty bytes of comment,", 7, 8}},
      {"31 accented characters cut to 30",
       3,
       [] {
         // Each character takes two bytes in UTF-8, 62 in all, but one byte in the tag. The limit
         // therefore has to count converted bytes: cutting the UTF-8 at 30 would leave only 15
         // characters.
         std::string s;
         for (int i = 0; i < 31; ++i) s += "\xC3\xA9";
         return s;
       }(),
       {"Title", "Artist", std::string(30, '\xE9'), "1999", "Comment", 7, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new grid for each case keeps the file at row 1, though the same path is written afresh
    // every time.
    testsupport::MemoryGrid list(audio);
    const std::string path = dir.File("t.mp3");
    WriteFile(path, MpegStream() + TagBytes(tagged));
    list.Add(path);
    list.SetCell(1, c.column, c.cell);
    cmds::WriteTags(list, audio);
    const Tag tag = TagOf(path);
    EXPECT_EQ(tag.title, c.expected.title);
    EXPECT_EQ(tag.artist, c.expected.artist);
    EXPECT_EQ(tag.album, c.expected.album);
    EXPECT_EQ(tag.year, c.expected.year);
    EXPECT_EQ(tag.comment, c.expected.comment);
    EXPECT_EQ(tag.genre, c.expected.genre);
    EXPECT_EQ(tag.track, c.expected.track);
    // The old tag is replaced where it stood; a second one behind it would add another 128 bytes.
    EXPECT_EQ(ReadFile(path).size(), MpegStream().size() + 128);
  }
}

// The untouched cell would be written as "Sans Titre", but the artist's placeholder in the title
// column counts as no value, so the title falls back to the analysed one.
TEST_F(WriteTagsTest, UntaggedTitleCellHoldingArtistPlaceholderKeepsTheAnalysedTitle) {
  const std::string path = AddFile("song.mp3");
  grid.SetCell(1, cmds::kTitleColumn, "Artiste Inconnu");
  cmds::WriteTags(grid, audio);
  EXPECT_EQ(TagOf(path).title, "song.mp3");  // what the analysis stores for a file without a tag
}

TEST_F(WriteTagsTest, GenreCodeWithoutNameSurvivesAnEditOfAnotherField) {
  Tag odd = tagged;
  odd.genre = 200;
  const std::string kept = AddFile("kept.mp3", &odd);
  const std::string renamed = AddFile("renamed.mp3", &odd);
  // The case rests on this blank: code 200 has no name to show, so the cell looks the same as one
  // cleared by hand.
  ASSERT_EQ(grid.Cell(1, cmds::kGenreColumn), " ");
  grid.SetCell(1, cmds::kTitleColumn, "Edited");
  grid.SetCell(2, cmds::kGenreColumn, "Jazz");
  cmds::WriteTags(grid, audio);
  EXPECT_EQ(TagOf(kept).title, "Edited");
  EXPECT_EQ(TagOf(kept).genre, 200);
  // A named genre still replaces the nameless code.
  EXPECT_EQ(TagOf(renamed).genre, 8);
}

// The counterpart of the nameless code: 8 would have shown as "Jazz", so a blank in its place can
// only be an edit and is written as 255.
TEST_F(WriteTagsTest, GenreBlankOverANamedCodeClearsIt) {
  const std::string path = AddFile("jazz.mp3", &tagged);
  grid.SetCell(1, cmds::kGenreColumn, " ");
  cmds::WriteTags(grid, audio);
  EXPECT_EQ(TagOf(path).genre, 255);
}

// The second run has to find the tag the first one wrote; otherwise the file would grow by 256
// bytes.
TEST_F(WriteTagsTest, NewFileWithoutTagGrowsByOneTagAndWritingAgainKeepsOne) {
  const std::string path = AddFile("a.mp3");
  cmds::WriteTags(grid, audio);
  cmds::WriteTags(grid, audio);
  EXPECT_EQ(ReadFile(path).size(), MpegStream().size() + 128);
}

TEST_F(WriteTagsTest, FileThatCannotBeOpenedIsPassedOver) {
  testsupport::FaultyFileSystem files;
  const std::string first = AddFile("1.mp3", &tagged);
  const std::string locked = AddFile("2.mp3", &tagged);
  const std::string last = AddFile("3.mp3", &tagged);
  // Broken only after all the rows are listed, so the fault meets the writing and not the listing.
  files.Break(locked, {.openError = EACCES});
  // Every row is edited, so an unchanged file afterwards is due to the failure and not to a lack
  // of changes.
  for (int row = 1; row <= 3; ++row) grid.SetCell(row, cmds::kTitleColumn, "New");

  EXPECT_NO_THROW(cmds::WriteTags(grid, audio));
  EXPECT_EQ(TagOf(first).title, "New");
  EXPECT_EQ(ReadFile(locked), MpegStream() + TagBytes(tagged));
  EXPECT_EQ(TagOf(last).title, "New");
}

// Without a failure handler a file that cannot be opened is skipped, but one that fails during
// writing ends the walk with an exception. Row 1, written before it, keeps its new title.
TEST_F(WriteTagsTest, WriteFailureStopsTheWalkWithTheSystemError) {
  testsupport::FaultyFileSystem files;
  const std::string first = AddFile("1.mp3", &tagged);
  const std::string broken = AddFile("2.mp3", &tagged);
  const std::string last = AddFile("3.mp3", &tagged);
  files.Break(broken, {.writeLimit = 0});
  for (int row = 1; row <= 3; ++row) grid.SetCell(row, cmds::kTitleColumn, "New");

  try {
    cmds::WriteTags(grid, audio);
    ADD_FAILURE() << "no EInOutError";
  } catch (const mpeg::EInOutError& error) {
    EXPECT_EQ(error.ErrorCode(), ENOSPC);
  }
  EXPECT_EQ(TagOf(first).title, "New");
  EXPECT_EQ(TagOf(last).title, "Title");  // rows below the failure are not written
}

// Rows 1 to 3 fail in three ways, on writing, on opening and by being absent, and row 4 has to be
// reached all the same. With a handler even the write failure no longer throws.
TEST_F(WriteTagsTest, WithAFailureHandlerEveryFailureIsToldAndTheWalkGoesOn) {
  testsupport::FaultyFileSystem files;
  const std::string broken = AddFile("1.mp3", &tagged);
  const std::string locked = AddFile("2.mp3", &tagged);
  const std::string gone = AddFile("3.mp3", &tagged);
  const std::string last = AddFile("4.mp3", &tagged);
  files.Break(broken, {.writeLimit = 0});
  files.Break(locked, {.openError = EACCES});
  std::remove(gone.c_str());
  for (int row = 1; row <= 4; ++row) grid.SetCell(row, cmds::kTitleColumn, "New");

  std::vector<std::tuple<int, std::string, int>> failed;
  std::vector<int> written;
  EXPECT_NO_THROW(cmds::WriteTags(
      grid, audio, {},
      [&](int row, const std::string& path, int reason) { failed.emplace_back(row, path, reason); },
      [&](int row) { written.push_back(row); }));
  EXPECT_EQ(failed, (std::vector<std::tuple<int, std::string, int>>{
                        {1, broken, ENOSPC}, {2, locked, EACCES}, {3, gone, ENOENT}}));
  // The second callback gets only rows whose write succeeded, so no row is told to both.
  EXPECT_EQ(written, std::vector<int>{4});
  EXPECT_EQ(TagOf(last).title, "New");
  // Trying to write a file that is gone must not create an empty one in its place.
  EXPECT_FALSE(testsupport::FileExists(gone));
}

TEST_F(WriteTagsTest, MissingFileIsPassedOver) {
  const std::string gone = AddFile("gone.mp3", &tagged);
  const std::string kept = AddFile("kept.mp3", &tagged);
  std::remove(gone.c_str());
  grid.SetCell(2, cmds::kTitleColumn, "New");
  cmds::WriteTags(grid, audio);
  EXPECT_FALSE(testsupport::FileExists(gone));
  EXPECT_EQ(TagOf(kept).title, "New");
}

TEST_F(WriteTagsTest, ProgressCountsRowsAndStopLeavesTheRest) {
  const std::string a = AddFile("a.mp3", &tagged);
  const std::string b = AddFile("b.mp3", &tagged);
  grid.SetCell(1, cmds::kTitleColumn, "New");
  grid.SetCell(2, cmds::kTitleColumn, "New");
  std::vector<std::pair<int, int>> steps;
  cmds::Progress progress;
  progress.onRow = [&](int row, int total) { steps.emplace_back(row, total); };
  // False until row 1 has been reported, then true: row 2 is neither reported nor written.
  progress.stopRequested = [&] { return steps.size() == 1; };
  cmds::WriteTags(grid, audio, progress);
  EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{1, 2}}));
  EXPECT_EQ(TagOf(a).title, "New");
  EXPECT_EQ(TagOf(b).title, "Title");
}

}  // namespace
