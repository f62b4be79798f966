/*
 * Checks which list cells CellsFromId3v2 derives from the text frames of an ID3v2 tag. Each case
 * gives the frames, the track already in the row (0 for none) and the expected column and text
 * pairs, whose order counts too.
 */
#include <gtest/gtest.h>

#include "commands/Id3v2Cells.h"

namespace {

using cmds::Column;
using Cells = std::vector<std::pair<Column, std::string>>;

struct CellsCase {
  const char* what;
  id3v2::TextFields v2;
  int keptTrack;
  Cells expected;
};

TEST(Id3v2Cells, GiveWhatSyncWritesAsTheListShowsIt) {
  const std::string comment30 = "Thirty characters of a comment";
  // Beside a track an ID3v1 comment has room for 28 characters; that would end in "comme", so the
  // cut goes back to the last whole word. Letters outside Latin-1 are transliterated, and "07/12"
  // gives track 7. An absent track frame yields no cell, but an unusable one such as "A1" yields
  // an empty cell, which replaces the row's 3.
  const CellsCase cases[] = {
      {"every field, fitted; the comment makes room for the track",
       {"2.3",
        "Ночь",
        "Łukasz Żal",
        "Café",
        "2024-05-01",
        comment30,
        {"hip hop"},
        "07/12",
        std::nullopt},
       0,
       {{cmds::kTitleColumn, "Noch"},
        {cmds::kArtistColumn, "Lukasz Zal"},
        {cmds::kAlbumColumn, "Caf\xC3\xA9"},
        {cmds::kYearColumn, "2024"},
        {cmds::kGenreColumn, "Hip-Hop"},
        {cmds::kCommentColumn, "Thirty characters of a"},
        {cmds::kTrackColumn, "7"}}},
      {"absent and empty frames give nothing; the row's track keeps the comment short",
       {"2.4",
        std::nullopt,
        "",
        std::nullopt,
        std::nullopt,
        comment30,
        {""},
        std::nullopt,
        std::nullopt},
       5,
       {{cmds::kCommentColumn, "Thirty characters of a"}}},
      {"without a track anywhere the comment keeps its 30 characters",
       {"2.4",
        std::nullopt,
        std::nullopt,
        std::nullopt,
        std::nullopt,
        comment30,
        {},
        std::nullopt,
        std::nullopt},
       0,
       {{cmds::kCommentColumn, comment30}}},
      {"no genre of the list is shown as a code without name; no number is no track",
       {"2.3",
        std::nullopt,
        std::nullopt,
        std::nullopt,
        "c. 1999",
        std::nullopt,
        {"Synthwave"},
        "A1",
        std::nullopt},
       3,
       {{cmds::kYearColumn, "1999"}, {cmds::kGenreColumn, " "}, {cmds::kTrackColumn, ""}}},
  };
  for (const CellsCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(cmds::CellsFromId3v2(c.v2, c.keptTrack), c.expected);
  }
}

}  // namespace
