/*
 * Copies thirty tagged files with the command line tool onto a newly made volume, once for each
 * file system format, and checks the outcome in two stages. While the volume is mounted, the
 * copies are read back for their ID3v1 tags and their unchanged audio. After unmounting, the
 * directory entries are read from the image to prove the play order. The stages cannot be swapped,
 * since unmounting takes the files out of reach. Source names and ID3v2 track numbers both
 * contradict the play order, so neither can produce the expected result by chance.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CliRunner.h"
#include "FuseVolume.h"
#include "MpegBytes.h"
#include "ScratchFiles.h"
#include "StickFiles.h"
#include "TagBytes.h"

namespace sticktest {
namespace {

// The album title has no separate ID3v1 form: one string is compared with both tags, so it must be
// plain text of at most 30 bytes.
struct Album {
  std::string artist;        // as the ID3v2 tag holds it
  std::string album;         // as the ID3v2 tag holds it
  std::string fitArtist;     // the ID3v1 text, Latin-1
  std::string artistFolder;  // the folder on the stick
  std::string albumFolder;
};

// The first literal is split because a hex escape runs on through following hex digits and would
// take in the "a" of "al". The second album shows that only the folder name changes: the colon
// becomes a dash and the question mark goes, while its tag keeps "Live: Paris?".
const std::vector<Album> kAlbums{
    {"\xC5\x81ukasz \xC5\xBB"
     "al",
     "Nocturnes", "Lukasz Zal", "Lukasz Zal", "Nocturnes"},
    {"Zaz", "Live: Paris?", "Zaz", "Zaz", "Live- Paris"},
    {"Cafe Tacvba", "Re", "Cafe Tacvba", "Cafe Tacvba", "Re"},
};
constexpr int kTracks = 10;

// "Été n°K" in UTF-8, as the ID3v2 tag holds it, and in Latin-1, as the ID3v1 tag must.
std::string TitleUtf8(int track) {
  return "\xC3\x89t\xC3\xA9 n\xC2\xB0" + std::to_string(track);
}
std::string TitleLatin1(int track) {
  return "\xC9t\xE9 n\xB0" + std::to_string(track);
}
// Names that sort against the play order, so that only the copy's order can give it.
std::string SourceName(std::size_t album, int track) {
  // Track 1 gives 99 and track 10 gives 90, so each number has two digits and sorting by name is
  // exactly the reverse of playing.
  return "s" + std::to_string(album) + "-" + std::to_string(100 - track) + ".mp3";
}

class CopyToStickTest : public ::testing::TestWithParam<Format> {
 protected:
  // The command inherits this variable, which keeps any state it stores under it in a scratch
  // folder. The destructor body runs before the members go, so the variable is unset while the
  // folder still exists.
  CopyToStickTest() { setenv("XDG_STATE_HOME", state_.Path().c_str(), 1); }
  ~CopyToStickTest() override { unsetenv("XDG_STATE_HOME"); }

  testsupport::TempDir sources_;
  testsupport::TempDir state_;
};

TEST_P(CopyToStickTest, ThirtyFilesOfThreeAlbumsLandInPlayOrderWithFittedNumberedTags) {
  FuseVolume volume(GetParam());
  if (!volume.Mounted()) GTEST_SKIP() << "FUSE is not available: " << volume.Why();

  const std::string audio = testsupport::Fixture("l3-mpeg1-cbr128-js.mp3");
  std::vector<std::string> args{"copy",      "--to",     volume.Root(),   "--folders",
                                "%A%/%ALB%", "--number", "--sync-from-v2"};
  std::vector<std::pair<std::string, std::string>> sources;  // path, bytes
  for (std::size_t a = 0; a < kAlbums.size(); ++a) {
    for (int track = 1; track <= kTracks; ++track) {
      // The ID3v2 track is not the play order: numbering must win.
      const std::string bytes =
          Id3v2Tag(TitleUtf8(track), kAlbums[a].artist, kAlbums[a].album, "2024", "99") + audio;
      const std::string path = sources_.File(SourceName(a, track));
      testsupport::WriteFile(path, bytes);
      sources.emplace_back(path, bytes);
    }
  }
  // The order of the arguments is the play order: album by album, tracks 1 to 10 in each.
  for (const auto& source : sources) args.push_back(source.first);

  const clitest::CliResult result = clitest::RunCli(args);
  ASSERT_EQ(result.status, 0) << result.err;

  // The copies' tags, read on the mounted volume.
  for (std::size_t a = 0; a < kAlbums.size(); ++a) {
    for (int track = 1; track <= kTracks; ++track) {
      const std::string copy = volume.Root() + "/" + kAlbums[a].artistFolder + "/" +
                               kAlbums[a].albumFolder + "/" + SourceName(a, track);
      const std::string bytes = testsupport::ReadFile(copy);
      bool hasTag = false;
      const testsupport::Tag tag = testsupport::ParseTag(bytes, &hasTag);
      // Stops here when no tag was found, since the comparisons below would then say nothing and
      // the last 128 bytes could not be cut off.
      ASSERT_TRUE(hasTag) << copy;
      EXPECT_EQ(tag.title, TitleLatin1(track));
      EXPECT_EQ(tag.artist, kAlbums[a].fitArtist);
      EXPECT_EQ(tag.album, kAlbums[a].album);
      EXPECT_EQ(tag.year, "2024");
      EXPECT_EQ(tag.track, track) << copy;
      // The audio and the ID3v2 tag come over byte for byte.
      const std::string& source = sources[a * kTracks + static_cast<std::size_t>(track - 1)].second;
      // An ID3v1 tag is the last 128 bytes of a file, so what comes before it must equal the
      // source. The sources lie in one flat list: album index 2, track 3 is entry 2 * 10 + 2 = 22.
      EXPECT_EQ(bytes.substr(0, bytes.size() - 128), source);
    }
  }
  // Copying must leave the sources themselves untouched.
  for (const auto& [path, bytes] : sources) EXPECT_EQ(testsupport::ReadFile(path), bytes) << path;

  // The entry order is read from the image, which is complete only once the file system has let it
  // go.
  ASSERT_TRUE(volume.Unmount());
  const auto order = volume.EntryOrder();
  std::vector<std::string> artists;
  for (const Album& album : kAlbums) artists.push_back(album.artistFolder);
  // The whole list is compared, so a stray file or folder left in the root fails as well. A folder
  // that is absent makes at() throw, which also fails the test.
  EXPECT_EQ(order.at("/"), artists);
  for (std::size_t a = 0; a < kAlbums.size(); ++a) {
    const std::string artist = "/" + kAlbums[a].artistFolder + "/";
    EXPECT_EQ(order.at(artist), std::vector<std::string>{kAlbums[a].albumFolder});
    std::vector<std::string> expected;
    for (int track = 1; track <= kTracks; ++track) expected.push_back(SourceName(a, track));
    EXPECT_EQ(order.at(artist + kAlbums[a].albumFolder + "/"), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Volumes, CopyToStickTest,
                         ::testing::Values(Format::kFat16, Format::kFat32, Format::kExfat),
                         [](const ::testing::TestParamInfo<Format>& info) {
                           // The result becomes part of the test's name, which may hold only
                           // letters, digits and underscores. The last format leaves the switch
                           // and takes the return below it, so each path returns a string.
                           switch (info.param) {
                             case Format::kFat16:
                               return std::string("Fat16");
                             case Format::kFat32:
                               return std::string("Fat32");
                             case Format::kExfat:
                               break;
                           }
                           return std::string("Exfat");
                         });

}  // namespace
}  // namespace sticktest
