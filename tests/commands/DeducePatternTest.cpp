/*
 * Checks how a file name is taken apart by a pattern such as "%TR% - %A% - %T%" and how the parts
 * reach the list. The first tests work on bare strings: Parse turns the pattern into a matcher or
 * gives an error text, and Match returns the field values in pattern order, or nullopt. The later
 * ones list real files in a scratch folder, run DeduceTags over the grid and read the cells back.
 * Grid rows count from 1, in the order the files were added.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ListTest.h"
#include "MpegBytes.h"
#include "ScratchFiles.h"
#include "TagBytes.h"
#include "commands/Commands.h"

namespace {

using Values = std::optional<std::vector<std::string>>;

// A refused pattern has to fail here: the nullopt returned for it would otherwise pass in the
// cases that expect a name not to match.
Values MatchWith(const std::string& pattern, const std::string& name) {
  std::string error;
  const auto parsed = cmds::DeducePattern::Parse(pattern, error);
  EXPECT_TRUE(parsed) << pattern << ": " << error;
  return parsed ? parsed->Match(name) : std::nullopt;
}

TEST(DeducePatternTest, MatchesFieldsBetweenLiterals) {
  using V = std::vector<std::string>;
  struct Case {
    std::string pattern, name;
    Values values;
  };
  // A text field ends at the first place that lets the rest match, and the last field takes what
  // remains, so "A - B - C" gives "A" and "B - C". Track and year take digits only: in "Band
  // (live) (1999)" the first "(" would leave "live) (1999" as the year, so the match moves on to
  // the second. With no literal between them, "05Song" splits where the digits end.
  const Case cases[] = {
      {"%TR% - %A% - %T%", "05 - Some Band - Some Song", V{"05", "Some Band", "Some Song"}},
      {"%A% - %ALB% - %TR% - %T%", "Band - Album - 3 - Song - Live",
       V{"Band", "Album", "3", "Song - Live"}},
      {"%A% - %T%", "A - B - C", V{"A", "B - C"}},
      {"%TR%. %T%", "12. Song", V{"12", "Song"}},
      {"%A% (%Y%)", "Band (live) (1999)", V{"Band (live)", "1999"}},
      {"%tr%%T%", "05Song", V{"05", "Song"}},
      {"%Track% %Title%", "7 x", V{"7", "x"}},
      {"%TR,R,2,0% %T%", "07 x", V{"07", "x"}},
      // Literals are plain text, not expressions.
      {"[%Y%] %A% (%ALB%)", "[1999] A (B)", V{"1999", "A", "B"}},
      {"%A%.*%T%", "a.*b", V{"a", "b"}},
      {"%A%.*%T%", "a.xb", std::nullopt},
      {"%A%$^+?{}|\\%T%", "a$^+?{}|\\b", V{"a", "b"}},
      {"100%% %T%", "100% x", V{"x"}},
      // Empty fields.
      {"%A% - %T%", " - Song", V{"", "Song"}},
      {"%A% - %T%", "Band - ", V{"Band", ""}},
      {"%TR% - %T%", " - Song", V{"", "Song"}},
      // Names that do not match.
      {"%TR% - %A% - %T%", "Some Band - Some Song", std::nullopt},
      {"%A% - %T%", "A-B", std::nullopt},
      {"%Y%", "19x9", std::nullopt},
      {"(%A%)", "(a", std::nullopt},
      {"%A% - %T%.live", "a - b", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern + " | " + c.name);
    EXPECT_EQ(MatchWith(c.pattern, c.name), c.values);
  }
}

TEST(DeducePatternTest, LongNamesStayQuick) {
  // Without remembering failed places this would try about 200^4 splits.
  const std::string name(200, 'a');
  // The name holds no "b", so the closing literal can never match and the matcher has to rule out
  // the splits of all four fields before it gives up.
  EXPECT_EQ(MatchWith("%A%a%T%a%ALB%a%CMNT%b", name), std::nullopt);
}

TEST(DeducePatternTest, RefusesWhatIsNoFieldPattern) {
  // In turn: an item that cannot be deduced, an unclosed item, the same field twice, and three
  // texts without any field, "%%" being a plain percent sign.
  for (const char* pattern : {"%A% - %BR%", "%A% - %T", "%A% %A%", "no field", "", "%%"}) {
    SCOPED_TRACE(pattern);
    std::string error;
    EXPECT_FALSE(cmds::DeducePattern::Parse(pattern, error));
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  EXPECT_TRUE(cmds::DeducePattern::Parse("%A% - %T%", error)->IsDefault());
  EXPECT_FALSE(cmds::DeducePattern::Parse("%T% - %A%", error)->IsDefault());
}

class DeduceWithPatternTest : public testsupport::ListTest {
 protected:
  std::vector<std::string> mismatches;
  // The pattern must be one that Parse accepts, because the result is dereferenced unchecked.
  void Run(const std::string& pattern, bool allFiles) {
    std::string error;
    cmds::DeduceTags(grid, allFiles, *cmds::DeducePattern::Parse(pattern, error),
                     [this](int, const std::string& path) { mismatches.push_back(path); });
  }
};

// "05" lands in the track cell as "5". The second name has one separator where the pattern needs
// two, and the third fits the pattern but not the track's range; both are reported, in row order.
TEST_F(DeduceWithPatternTest, FillsTheNamedCellsAndReportsWhatDoesNotMatch) {
  AddFile("05 - Band - Song.mp3");
  const std::string other = AddFile("Band - Song.mp3");
  AddFile("300 - Band - Song.mp3");  // more than a track holds
  Run("%TR% - %A% - %T%", true);

  EXPECT_EQ(grid.Cell(1, cmds::kTrackColumn), "5");
  EXPECT_EQ(grid.Cell(1, cmds::kArtistColumn), "Band");
  EXPECT_EQ(grid.Cell(1, cmds::kTitleColumn), "Song");
  EXPECT_EQ(grid.Cell(2, cmds::kArtistColumn), "Artiste Inconnu");  // left unchanged
  EXPECT_EQ(mismatches, (std::vector<std::string>{other, dir.File("300 - Band - Song.mp3")}));
}

// A name without the separator is a mismatch for the callback, yet the default pattern still
// writes its cells: the whole name becomes the title.
TEST_F(DeduceWithPatternTest, TheDefaultPatternIsTodaysRule) {
  const std::string bare = AddFile("no separator.mp3");
  AddFile("A - B - C.mp3");
  Run("%A% - %T%", true);
  // Filled all the same, and told: its artist comes out empty.
  EXPECT_EQ(mismatches, std::vector<std::string>{bare});
  EXPECT_EQ(grid.Cell(1, cmds::kArtistColumn), "");
  EXPECT_EQ(grid.Cell(1, cmds::kTitleColumn), "no separator");
  EXPECT_EQ(grid.Cell(2, cmds::kArtistColumn), "A");
  EXPECT_EQ(grid.Cell(2, cmds::kTitleColumn), "B - C");
}

TEST_F(DeduceWithPatternTest, UntaggedOnlyLeavesTaggedFilesAlone) {
  testsupport::Tag tag;
  tag.title = "Real";
  tag.artist = "Real";
  tag.album = "Real";
  AddFile("1 - A - X - T.mp3", &tag);
  AddFile("2 - B - Y - U.mp3");
  // With allFiles false the tagged first row keeps even its empty track cell, although its name
  // offers "1".
  Run("%TR% - %A% - %ALB% - %T%", false);
  EXPECT_EQ(grid.Row(1)[cmds::kAlbumColumn], "Real");
  EXPECT_EQ(grid.Row(1)[cmds::kTrackColumn], "");
  EXPECT_EQ(grid.Row(2)[cmds::kAlbumColumn], "Y");
  EXPECT_EQ(grid.Row(2)[cmds::kTrackColumn], "2");
  EXPECT_EQ(grid.Row(2)[cmds::kTitleColumn], "U");
}

}  // namespace
