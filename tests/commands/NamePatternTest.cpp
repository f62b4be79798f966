/*
 * Checks how new file names are built from a pattern and the list's cells. The first tests cover
 * the string steps: making a name portable, preparing the pattern and dropping control characters.
 * The fixture's tests then plan renames for listed files and look at the new path, the outcome and
 * whether text was lost. The last one carries the renames out on disk.
 */
#include <gtest/gtest.h>

#include <string>

#include "ListTest.h"
#include "MpegBytes.h"
#include "ScratchFiles.h"
#include "TagBytes.h"
#include "commands/Commands.h"

namespace {

using testsupport::Tag;

TEST(PortableBaseNameTest, ReplacesWhatUsbSticksRefuse) {
  struct Case {
    std::string base, portable;
  };
  const Case cases[] = {
      {"Why? Is it: so", "Why Is it- so"},
      {"AC/DC", "AC-DC"},
      {"a\\b|c", "a-b-c"},
      {"say \"hi\"", "say 'hi'"},
      {"<x>", "(x)"},
      {"a*b", "ab"},
      {"a   b", "a b"},
      {"a ? b", "a b"},
      {"end. . ", "end"},
      {"a\tb\x7F", "ab"},
      {"con", "con_"},
      {"COM1", "COM1_"},
      {"Lpt9.live", "Lpt9_.live"},
      {"nul .", "nul_"},
      {"CONSOLE", "CONSOLE"},
      {"COM10", "COM10"},
      {"Caf\u00e9 \u6771\u4eac", "Caf\u00e9 \u6771\u4eac"},
      {"???", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    EXPECT_EQ(cmds::PortableBaseName(c.base, ".mp3"), c.portable);
  }
}

TEST(PortableBaseNameTest, FitsTwoHundredFiftyFiveBytesAtACharacterBoundary) {
  std::string accents;
  for (int i = 0; i < 200; ++i) accents += "\u00e9";  // two bytes each
  // The extension takes 4 of the 255 bytes and leaves 251; at two bytes a letter, 125 whole
  // letters fit, which is 250.
  const std::string cut = cmds::PortableBaseName(accents, ".mp3");
  EXPECT_EQ(cut.size(), 250u);  // 251 would split a character
  EXPECT_EQ(cut, accents.substr(0, 250));

  // 252 bytes: the cut to 251 removes the "b" and leaves the blank at the end, which must go as
  // well.
  const std::string spaced = std::string(250, 'a') + " b";
  EXPECT_EQ(cmds::PortableBaseName(spaced, ".mp3"), std::string(250, 'a'));  // no trailing blank
}

TEST(NameTemplateTest, ItemsWithoutAlignmentAreTakenAsIs) {
  struct Case {
    std::string pattern, prepared;
  };
  // An item with no alignment, or with an unknown one like "x", gets T; a valid one is kept in
  // either case. Unknown items and "%%" pass through untouched.
  const Case cases[] = {
      {"%A% - %T%", "%A,T% - %T,T%"}, {"%TR,R,2,0% - %A%", "%TR,R,2,0% - %A,T%"},
      {"%T,,10%", "%T,T,10%"},        {"%T,x,,,U%", "%T,T,,,U%"},
      {"%t,l,5%", "%t,l,5%"},         {"100%% %T%", "100%% %T,T%"},
      {"%foo% %fc%", "%foo% %fc%"},  // stay as written
      {"no items", "no items"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    // The fallback makes a refused pattern show up as a failed comparison instead of reading an
    // empty optional.
    EXPECT_EQ(cmds::NameTemplate(c.pattern).value_or("<none>"), c.prepared);
  }
  EXPECT_FALSE(cmds::NameTemplate("%A% - %T"));
}

TEST(WithoutControlCharactersTest, RemovesC0DelAndC1) {
  // In UTF-8 both U+0085 and U+00A0 start with the byte C2, so the filter has to judge characters,
  // not bytes: the first goes, the no-break space stays.
  EXPECT_EQ(cmds::WithoutControlCharacters("a\r\nb\tc\x7F"
                                           "d\u0085e\u00a0f"),
            "abcde\u00a0f");
}

class NamePatternTest : public testsupport::ListTest {
 protected:
  NamePatternTest() {
    tag.title = "Title";
    tag.artist = "Artist";
    tag.album = "Album";
    tag.year = "1999";
    tag.track = 7;
  }
  // Plans the whole list but returns the entry of the first row, so the file under test must be
  // added first.
  cmds::PlannedRename Plan(const std::string& pattern, bool portable = false) {
    cmds::NameRule rule;
    rule.pattern = pattern;
    rule.portable = portable;
    const auto plan = cmds::PlanRenames(grid, rule);
    return plan.at(0);
  }
  Tag tag;
};

TEST_F(NamePatternTest, PatternsExpandIntoNames) {
  AddFile("old.mp3", &tag);
  struct Case {
    std::string pattern, name;
  };
  // %NL% and %TB% put control characters into the text, and these are dropped from the name. An
  // empty comment is no obstacle as long as something else remains.
  const Case cases[] = {
      {"%A% - %T%", "Artist - Title.mp3"}, {"%TR,R,2,0% - %A% - %T%", "07 - Artist - Title.mp3"},
      {"%Y% %ALB%", "1999 Album.mp3"},     {"%BR% kbps %T%", "128 kbps Title.mp3"},
      {"%T,,,,U%", "TITLE.mp3"},           {"%T,L,3%", "Tit.mp3"},
      {"%T,L,8,_%", "Title___.mp3"},       {"%A%%NL%%TB%%T%", "ArtistTitle.mp3"},
      {"100%% %T%", "100% Title.mp3"},     {"%foo% %T%", "%foo% Title.mp3"},
      {"%CMNT%%T%", "Title.mp3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    const cmds::PlannedRename entry = Plan(c.pattern);
    EXPECT_EQ(entry.newPath, dir.File(c.name));
    EXPECT_EQ(entry.outcome, cmds::RenameOutcome::kRename);
    // Shortening that the pattern itself asks for, such as "%T,L,3%" giving "Tit", does not count
    // as loss.
    EXPECT_FALSE(entry.lossy);
  }
  // Without a pattern: the cells, whole, as always.
  EXPECT_EQ(cmds::PlanRenames(grid).at(0).newPath, dir.File("Artist - Title.mp3"));
}

TEST_F(NamePatternTest, NamesFollowTheCellsAsTheTagWillHoldThem) {
  AddFile("old.mp3");  // no tag yet: the cells are written before renaming
  grid.SetCell(1, cmds::kArtistColumn, "A");
  // Ten characters more than the tag's title field holds. A pattern sees the title cut to 30,
  // while the rule without a pattern uses the cell whole.
  grid.SetCell(1, cmds::kTitleColumn, std::string(40, 't'));
  grid.SetCell(1, cmds::kTrackColumn, "3");

  const cmds::PlannedRename cut = Plan("%TR% %A% - %T%");
  EXPECT_EQ(cut.newPath, dir.File("3 A - " + std::string(30, 't') + ".mp3"));
  EXPECT_TRUE(cut.lossy);  // the title lost ten characters

  EXPECT_FALSE(Plan("%TR% %A%").lossy);                  // the long title is not in the name
  EXPECT_EQ(Plan("%ALB%|").newPath, dir.File("|.mp3"));  // no "[notag]" marker
  EXPECT_EQ(cmds::PlanRenames(grid).at(0).newPath,
            dir.File("A - " + std::string(40, 't') + ".mp3"));
}

TEST_F(NamePatternTest, SameChecksAsTheFixedRule) {
  tag.artist = "AC/DC";
  tag.title = "Why? Is it: so";
  AddFile("old.mp3", &tag);
  testsupport::WriteFile(dir.File("taken.mp3"), "x");

  // The slash in "AC/DC" cannot stand in a file name; without the portable option it is not
  // replaced, so the rename is refused.
  EXPECT_EQ(Plan("%A% - %T%").outcome, cmds::RenameOutcome::kRefused);
  EXPECT_EQ(Plan("%CMNT%").outcome, cmds::RenameOutcome::kRefused);  // empty comment: no name
  EXPECT_EQ(Plan("%A").outcome, cmds::RenameOutcome::kRefused);      // unclosed item
  // taken.mp3 exists on disk without being listed, so the check has to look beyond the grid.
  EXPECT_EQ(Plan("taken").outcome, cmds::RenameOutcome::kTaken);
  EXPECT_EQ(Plan("old").outcome, cmds::RenameOutcome::kUnchanged);

  const cmds::PlannedRename portable = Plan("%A% - %T%", true);
  EXPECT_EQ(portable.outcome, cmds::RenameOutcome::kRename);
  EXPECT_EQ(portable.newPath, dir.File("AC-DC - Why Is it- so.mp3"));
  // Replacing characters counts as loss, even though no field was cut.
  EXPECT_TRUE(portable.lossy);
}

TEST_F(NamePatternTest, RenameFilesUsesTheRule) {
  AddFile("old.mp3", &tag);
  AddFile("other.mp3", &tag);
  // Both files carry the same tag; a track of its own keeps the second from claiming "07
  // Title.mp3" too.
  grid.SetCell(2, cmds::kTrackColumn, "8");
  cmds::NameRule rule;
  rule.pattern = "%TR,R,2,0% %T%";
  int failures = 0;
  // Tags are written before the renaming, so the 8 typed into the grid is in the file when its
  // name is built.
  cmds::WriteTags(grid, audio);
  cmds::RenameFiles(
      grid, audio, [&](const std::string&, const std::string&, int) { ++failures; }, rule);
  EXPECT_EQ(failures, 0);
  EXPECT_TRUE(testsupport::FileExists(dir.File("07 Title.mp3")));
  EXPECT_TRUE(testsupport::FileExists(dir.File("08 Title.mp3")));
  // The row has to follow its file to the new path, or later commands would look for other.mp3.
  EXPECT_EQ(grid.Cell(2, cmds::kPathColumn), dir.File("08 Title.mp3"));
}

}  // namespace
