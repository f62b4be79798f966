/*
 * Covers track numbers from the numbering of a list down to the bytes in a file. Numbers are
 * handed out by list order, cells are parsed into a value from 0 to 255, and a comment gives up
 * room once a track is set. The last test goes through the grid and WriteTags to see the result on
 * disk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ListTest.h"
#include "MpegBytes.h"
#include "ScratchFiles.h"
#include "TagBytes.h"
#include "commands/Commands.h"

namespace {

TEST(TrackNumbersTest, InListOrderOverallOrPerFolder) {
  using V = std::vector<int>;
  const std::vector<std::string> paths{"/a/x.mp3", "/a/y.mp3", "/b/x.mp3", "/a/z.mp3", "w.mp3"};
  struct Case {
    int start;
    bool perFolder;
    V numbers;
  };
  // Per folder, each folder keeps its own count even when its files are not adjacent: "/a/z.mp3"
  // gets 3 although a "/b" file comes before it, and "w.mp3", with no folder, starts afresh.
  // Numbers run on past 255 without wrapping, though TrackValue does not accept such a cell.
  const Case cases[] = {
      {1, false, V{1, 2, 3, 4, 5}},
      {1, true, V{1, 2, 1, 3, 1}},
      {254, false, V{254, 255, 256, 257, 258}},
      {5, true, V{5, 6, 5, 7, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + (c.perFolder ? " per folder" : ""));
    EXPECT_EQ(cmds::TrackNumbers(paths, c.start, c.perFolder), c.numbers);
  }
  EXPECT_TRUE(cmds::TrackNumbers({}, 1, true).empty());
}

TEST(TrackCellTest, ValuesAndCommentRoom) {
  // An empty cell means track 0, that is, no track; nullopt marks text that is no valid number,
  // such as a sign, a leading space or 256.
  const struct {
    std::string cell;
    std::optional<int> track;
  } cells[] = {{"", 0},
               {"7", 7},
               {"255", 255},
               {"256", std::nullopt},
               {"-1", std::nullopt},
               {" 7", std::nullopt},
               {"x", std::nullopt}};
  for (const auto& c : cells) {
    SCOPED_TRACE(c.cell);
    EXPECT_EQ(cmds::TrackValue(c.cell), c.track);
  }
  EXPECT_EQ(cmds::TrackText(0), "");
  EXPECT_EQ(cmds::TrackText(12), "12");

  const std::string thirty(30, 'c');
  EXPECT_EQ(cmds::CommentForTrack(thirty, 0), thirty);
  EXPECT_EQ(cmds::CommentForTrack(thirty, 1), thirty.substr(0, 28));
  std::string accents;
  // Each "é" is two bytes in UTF-8, so the limit must count characters: 28 of them are 56 bytes.
  for (int i = 0; i < 30; ++i) accents += "\u00e9";
  EXPECT_EQ(cmds::CommentForTrack(accents, 9), accents.substr(0, 56));  // 28 characters
}

class TrackWriteTest : public testsupport::ListTest {};

TEST_F(TrackWriteTest, ATrackCellIsWrittenAndLeavesRoomForIt) {
  testsupport::Tag tag;
  // 29 bytes reach up to byte 125, which must become zero for the track in byte 126 to be
  // recognised. The write therefore has to drop the last one.
  tag.comment = std::string(29, 'c');
  const std::string path = AddFile("a.mp3", &tag);
  const std::string untouched = AddFile("b.mp3", &tag);
  const std::string before = testsupport::ReadFile(untouched);
  grid.SetCell(1, cmds::kTrackColumn, "12");

  cmds::WriteTags(grid, audio);

  const std::string bytes = testsupport::ReadFile(path);
  const std::string image = bytes.substr(bytes.size() - 128);
  EXPECT_EQ(image[126], 12);
  EXPECT_EQ(image[125], 0);  // ID3v1.1: the comment ends before the track
  EXPECT_EQ(image.substr(97, 28), std::string(28, 'c'));
  // Row 2 was not edited, so its file must stay the same byte for byte, full-length comment
  // included.
  EXPECT_EQ(testsupport::ReadFile(untouched), before);
  EXPECT_EQ(grid.Row(1)[cmds::kTrackColumn], "12");
}

}  // namespace
