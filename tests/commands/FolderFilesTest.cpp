/*
 * Checks which names count as MPEG files and which files a folder walk returns. The walk is tried
 * on a scratch tree with hidden folders, links and a folder named like a song, and its result is
 * compared as a whole, order included.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "MpegBytes.h"
#include "ScratchFiles.h"
#include "TagBytes.h"
#include "commands/FolderFiles.h"

namespace {

namespace fs = std::filesystem;

TEST(FolderFilesTest, MpegExtensionsInAnyCase) {
  struct Case {
    const char* name;
    bool mpeg;
  };
  // The extension needs its dot and must end the name, but nothing has to stand before it: ".mp3"
  // counts, "mp3" does not.
  const Case cases[] = {{"a.mp3", true}, {"a.MP3", true},  {"b.Mp2", true},      {"c.mpa", true},
                        {"d.MPA", true}, {"e.wav", false}, {"f.mp3.bak", false}, {".mp3", true},
                        {"mp3", false},  {"g.mp4", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(cmds::HasMpegExtension(c.name), c.mpeg) << c.name;
}

TEST(FolderFilesTest, WalksSubfoldersSortedSkippingHiddenAndLinkedFolders) {
  testsupport::TempDir dir;
  const fs::path root = dir.Path();
  for (const char* folder : {"b", "b/deep", "a", "a b", ".Trash-1000", "b/.hidden", "other"}) {
    fs::create_directories(root / folder);
  }
  for (const char* file :
       {"b/2.mp3", "b/10.MP3", "b/deep/x.mpa", "a/z.mp2", "a b/y.mp3", "top.mp3", "notes.txt",
        "cover.jpg", ".Trash-1000/gone.mp3", "b/.hidden/h.mp3", ".dot.mp3", "other/o.mp3"}) {
    testsupport::WriteFile((root / file).string(), "x");
  }
  fs::create_directory(root / "folder.mp3");  // a folder is never listed, whatever its name
  fs::create_directory_symlink(root / "other", root / "linked");
  // Points back to the root; a walk that followed links would go round in circles here.
  fs::create_directory_symlink(root, root / "b/loop");

  // Sorted folder by folder, not as plain strings, where "a b/" would precede "a/" because a blank
  // sorts before a slash. Digits compare as text: "10" before "2".
  const std::vector<std::string> expected = {
      (root / "a/z.mp2").string(),      (root / "a b/y.mp3").string(),
      (root / "b/10.MP3").string(),     (root / "b/2.mp3").string(),
      (root / "b/deep/x.mpa").string(), (root / "other/o.mp3").string(),
      (root / "top.mp3").string()};
  EXPECT_EQ(cmds::MpegFilesUnder(root.string()), expected);
}

TEST(FolderFilesTest, MissingOrUnreadableFolderGivesNothing) {
  testsupport::TempDir dir;
  EXPECT_TRUE(cmds::MpegFilesUnder(dir.File("missing")).empty());
  testsupport::WriteFile(dir.File("plain.mp3"), "x");
  EXPECT_TRUE(cmds::MpegFilesUnder(dir.File("plain.mp3")).empty());
}

}  // namespace
