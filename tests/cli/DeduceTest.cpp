/*
 * Checks how the deduce command gets artist and title from file names, first as tab-separated
 * lines on stdout, then written into the tags with --write. The fixtures are copied under telling
 * names, and the files are read back to see which bytes or fields changed.
 */
#include "CliTest.h"

namespace clitest {
namespace {

using testsupport::ParseTag;
using testsupport::Tag;

class DeduceTest : public CliTest {};

TEST_F(DeduceTest, PrintsArtistAndTitleOfUntaggedFilesAndWritesNothing) {
  const std::string plain = Copy(kUntagged, "Les Rita - Marcia Baila.mp3");
  const std::string twice = Copy(kUntagged, "A - B - C.mp3");
  const std::string bare = Copy(kUntagged, "track01.mp3");
  const std::string tagged = Copy(kTagged, "Other Artist - Other Title.mp3");

  const CliResult r = RunCli({"deduce", plain, twice, bare, tagged});

  EXPECT_EQ(r.status, 0) << r.err;
  // The first " - " splits the name, so "A - B - C" gives A and "B - C"; a name without one is all
  // title. The tagged file has no line because --all is not given.
  EXPECT_EQ(r.out,
            plain + "\tLes Rita\tMarcia Baila\n" + twice + "\tA\tB - C\n" + bare + "\t\ttrack01\n");
  EXPECT_EQ(Read(plain), testsupport::Fixture(kUntagged));
  EXPECT_EQ(Read(tagged), testsupport::Fixture(kTagged));
}

TEST_F(DeduceTest, AllTakesTaggedFilesToo) {
  const std::string tagged = Copy(kTagged, "Other Artist - Other Title.mp3");
  const CliResult r = RunCli({"deduce", "--all", tagged});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, tagged + "\tOther Artist\tOther Title\n");
  EXPECT_EQ(Read(tagged), testsupport::Fixture(kTagged));
}

TEST_F(DeduceTest, WriteStoresArtistAndTitleOnly) {
  const std::string plain = Copy(kUntagged, "\u00c9ric - \u00c9t\u00e9.mp3");
  const std::string tagged = Copy(kTagged, "Other Artist - Other Title.mp3");

  const CliResult r = RunCli({"deduce", "--all", "--write", plain, tagged});

  EXPECT_EQ(r.status, 0) << r.err;
  const std::string after = Read(plain);
  // An untagged file grows by exactly one ID3v1 tag of 128 bytes.
  ASSERT_EQ(after.size(), testsupport::Fixture(kUntagged).size() + 128);
  const Tag fresh = ParseTag(after);
  EXPECT_EQ(fresh.artist, "\xC9ric");
  EXPECT_EQ(fresh.title, "\xC9t\xE9");
  EXPECT_EQ(fresh.album, "") << "never the no-tag marker";
  // 255 is the ID3v1 value for no genre; 0 would be a real one.
  EXPECT_EQ(fresh.genre, 255);
  EXPECT_EQ(fresh.track, 0);

  const Tag kept = ParseTag(Read(tagged));
  EXPECT_EQ(kept.artist, "Other Artist");
  EXPECT_EQ(kept.title, "Other Title");
  EXPECT_EQ(kept.album, "Fixture Album");
  EXPECT_EQ(kept.track, 7);
  EXPECT_EQ(kept.genre, 17);
}

TEST_F(DeduceTest, NameATagCannotHoldIsPrintedAsItIsAndWrittenFitted) {
  const std::string cyrillic = Copy(kUntagged, "\u0416anna - Song.mp3");
  const std::string fine = Copy(kUntagged, "Anna - Song.mp3");

  const CliResult shown = RunCli({"deduce", cyrillic});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.out, cyrillic + "\t\u0416anna\tSong\n");

  const CliResult written = RunCli({"deduce", "--write", cyrillic, fine});
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(written.err, "merlivaid3-cli: " + cyrillic + ": artist stored as \"Zhanna\"\n");
  EXPECT_EQ(ParseTag(Read(cyrillic)).artist, "Zhanna");
  EXPECT_EQ(ParseTag(Read(fine)).artist, "Anna");
}

}  // namespace
}  // namespace clitest
