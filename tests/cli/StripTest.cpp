/*
 * Runs the strip command and compares the files byte by byte afterwards, to show that it cuts the
 * ID3v1 tag off a file with audio and leaves other files alone.
 */
#include <cerrno>
#include <cstring>

#include "CliTest.h"

namespace clitest {
namespace {

class StripTest : public CliTest {};

TEST_F(StripTest, RemovesTheTagAndKeepsTheAudio) {
  const std::string tagged = Copy(kTagged, "a.mp3");
  const std::string plain = Copy(kUntagged, "b.mp3");
  // The ID3v1 tag is the last 128 of the fixture's 10576 bytes.
  const std::string audio = testsupport::Fixture(kTagged).substr(0, 10576 - 128);

  const CliResult r = RunCli({"strip", tagged, plain});

  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Read(tagged), audio);
  EXPECT_EQ(Read(plain), testsupport::Fixture(kUntagged)) << "a file without a tag keeps its bytes";
}

TEST_F(StripTest, FileWithoutAudioKeepsWhatLooksLikeATag) {
  // The last 128 bytes form a complete tag, but no MPEG frame comes before them, so they may be
  // ordinary data and must stay.
  const std::string bytes = std::string(300, 'x') + testsupport::TagBytes({"t", "a", "", "", ""});
  const std::string notes = Write("notes.bin", bytes);
  const std::string missing = Folder() + "/missing.mp3";

  const CliResult r = RunCli({"strip", notes, missing});

  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, ErrorLine(notes, "no MPEG audio frame found") +
                       ErrorLine(missing, std::strerror(ENOENT)));
  EXPECT_EQ(Read(notes), bytes);
}

}  // namespace
}  // namespace clitest
