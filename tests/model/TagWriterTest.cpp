/*
 * Checks what SaveTag and StripTag do to the 128-byte tag at the end of a file, and that the audio
 * before it stays as it was. A test writes a file, has the record analyse it, changes fields,
 * saves or strips, and then compares the raw bytes and the record separately. Where a
 * FaultyFileSystem is alive it counts opens or makes chosen calls fail. Failures come back in two
 * ways: a file that is missing or cannot be opened gives a return code, while an error met later,
 * while working on the open file, is raised as EInOutError.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>

#include "ModelTestSupport.h"
#include "mpegmodel/IoError.h"
#include "mpegmodel/MPEGAudio.h"

namespace mpeg {
namespace {

using modeltest::FaultyFileSystem;
using modeltest::Frames;
using modeltest::ReadFile;
using modeltest::TagBytes;

constexpr std::uint32_t kMpeg1 = 0xFFFB9064;  // 417-byte frames

class TagWriterTest : public ::testing::Test {
 protected:
  // Writes the file and lets the record read it.
  std::string Load(const std::string& bytes, const std::string& name = "a.mp3") {
    const std::string path = dir_.File(name);
    modeltest::WriteFile(path, bytes);
    audio_.AssignFileName(path);
    return path;
  }

  // Needs at least 128 bytes: with fewer the subtraction wraps round and substr throws.
  static std::string Tail(const std::string& bytes) { return bytes.substr(bytes.size() - 128); }

  modeltest::TempDir dir_;
  // GoogleTest builds a new fixture for each test, so no field set in one test reaches the next.
  TMPEGAudio audio_ = modeltest::QuietRecord();
  // Four frames of 417 bytes make 1668 bytes; with a tag the file has 1796.
  const std::string audioBytes_ = Frames(kMpeg1, 417, 4);
};

TEST_F(TagWriterTest, AppendsToAFileWithoutATag) {
  const std::string path = Load(audioBytes_);
  ASSERT_FALSE(audio_.HasTag());
  audio_.SetTitle("Title");
  audio_.SetArtist("Artist");
  audio_.SetAlbum("Album");
  audio_.SetYear("2024");
  audio_.SetComment("Comment");
  audio_.SetGenreNr(17);
  EXPECT_EQ(audio_.SaveTag(), 0);

  const std::string bytes = ReadFile(path);
  EXPECT_EQ(bytes.size(), audioBytes_.size() + 128);
  EXPECT_EQ(bytes.substr(0, audioBytes_.size()), audioBytes_);
  // The last two arguments are the track, which was not set and is written as 0, and the genre.
  EXPECT_EQ(Tail(bytes), TagBytes("Title", "Artist", "Album", "2024", "Comment", 0, 17));
  // The closing analysis shows the file as it now is.
  EXPECT_TRUE(audio_.HasTag());
  EXPECT_EQ(audio_.Data().Title, "Title");
  EXPECT_EQ(audio_.Data().Length, static_cast<std::int32_t>(bytes.size()));
}

TEST_F(TagWriterTest, WithoutTheClosingAnalysisTheFileIsWrittenAndNotReadAgain) {
  const std::string path = Load(audioBytes_);
  audio_.AnalyseAfterWrite = false;
  // Created after Load, so the open made by the first analysis is not counted.
  FaultyFileSystem files;
  audio_.SetTitle("Title");
  audio_.SetArtist("Artist");
  audio_.SetAlbum("");
  audio_.SetComment("");
  EXPECT_EQ(audio_.SaveTag(), 0);
  // The four blanks are the year a record holds for a file without a tag; they are written as they
  // stand.
  EXPECT_EQ(Tail(ReadFile(path)), TagBytes("Title", "Artist", "", "    "));
  // One open for the write; a closing analysis would have needed another.
  EXPECT_EQ(files.OpenCount(), 1);
  EXPECT_FALSE(audio_.HasTag()) << "the record still shows the file as it was read";

  // The record still says there is no tag, yet the new one is cut: StripTag goes by the file and
  // not by HasTag.
  EXPECT_EQ(audio_.StripTag(), 0);
  EXPECT_EQ(ReadFile(path), audioBytes_);
  EXPECT_EQ(files.OpenCount(), 2);
}

TEST_F(TagWriterTest, ReplacesATagInPlace) {
  const std::string old = TagBytes("Old", "Old artist", "Old album", "1999", "Old", 3, 80);
  const std::string path = Load(audioBytes_ + old);
  ASSERT_TRUE(audio_.HasTag());
  audio_.SetTitle("New");
  // The title alone was set; the other fields go back as the analysis read them, and the file
  // keeps its length.
  EXPECT_EQ(audio_.SaveTag(), 0);
  EXPECT_EQ(ReadFile(path),
            audioBytes_ + TagBytes("New", "Old artist", "Old album", "1999", "Old", 3, 80));
  EXPECT_EQ(audio_.Data().Track, 3);  // written back unchanged
}

TEST_F(TagWriterTest, SetTrackWritesTheTrackByte) {
  const std::string old = TagBytes("Old", "Old artist", "Old album", "1999", "Old", 3, 80);
  const std::string path = Load(audioBytes_ + old);
  audio_.SetTrack(12);
  EXPECT_EQ(audio_.SaveTag(), 0);
  EXPECT_EQ(ReadFile(path),
            audioBytes_ + TagBytes("Old", "Old artist", "Old album", "1999", "Old", 12, 80));
  EXPECT_EQ(audio_.Data().Track, 12);
}

TEST_F(TagWriterTest, SavingTwiceLeavesOneTag) {
  const std::string path = Load(audioBytes_);
  audio_.SetTitle("Once");
  EXPECT_EQ(audio_.SaveTag(), 0);
  audio_.SetTitle("Twice");
  // The closing analysis of the first save has read the tag, and this save must overwrite it
  // instead of adding a second.
  EXPECT_EQ(audio_.SaveTag(), 0);
  const std::string bytes = ReadFile(path);
  EXPECT_EQ(bytes.size(), audioBytes_.size() + 128);
  // A tag written at the start of the file would put "Twice" into these five bytes.
  EXPECT_EQ(bytes.substr(3, 5), audioBytes_.substr(3, 5));
  EXPECT_EQ(audio_.Data().Title, "Twice");
}

TEST_F(TagWriterTest, TheNoTagRecordIsWrittenWithoutItsMarker) {
  // A file without a tag, saved unchanged: the defaults stay in the record's texts, but the
  // marker "[notag]" never reaches the file.
  const std::string path = Load(audioBytes_);
  // Without a tag Data().Title is the file name, while TitleText gives a default text. Setting
  // that text makes the default what is saved.
  audio_.SetTitle(audio_.TitleText());
  audio_.SetArtist(audio_.ArtistText());
  EXPECT_EQ(audio_.SaveTag(), 0);
  // Genre 255 is what gets written when no genre was set.
  std::string expected = TagBytes("Sans Titre", "Artiste Inconnu", "", "    ", "", 0, 255);
  EXPECT_EQ(Tail(ReadFile(path)), expected);
  EXPECT_EQ(audio_.Data().Album, "");
  EXPECT_EQ(audio_.Data().Comment, "");
  EXPECT_EQ(audio_.Data().Year, "    ");
}

TEST_F(TagWriterTest, ATaggedFileMayHoldTheMarkerText) {
  const std::string path = Load(audioBytes_ + TagBytes("T", "A", "[notag]", "", "[notag]"));
  ASSERT_TRUE(audio_.HasTag());
  // The same text that is held back for an untagged file is real content here, so the text alone
  // must not decide whether it is dropped.
  EXPECT_EQ(audio_.SaveTag(), 0);
  EXPECT_EQ(Tail(ReadFile(path)), TagBytes("T", "A", "[notag]", "", "[notag]"));
}

struct ImageCase {
  const char* name;
  std::string comment;
  std::uint8_t track;
  std::string commentPlace;  // bytes 97 to 126
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const ImageCase& c, std::ostream* os) {
  *os << c.name;
}

// TagWriterTest is already a testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class TagImage : public TagWriterTest, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(TagImage, IsByteExact) {
  const ImageCase& c = GetParam();
  // Starts from a tag with empty places, so that the track, comment and year checked below come
  // from this save.
  std::string tag = TagBytes("Five!", "", "", "", "", 0, 42);
  const std::string path = Load(audioBytes_ + tag);
  audio_.SetTrack(c.track);
  audio_.SetComment(c.comment);
  audio_.SetYear("  7 ");
  EXPECT_EQ(audio_.SaveTag(), 0);
  // The places add up to the whole image: marker 3, title, artist and album 30 each, year 4,
  // comment 30 and genre 1 make 128 bytes.
  const std::string image = Tail(ReadFile(path));
  EXPECT_EQ(image.substr(0, 3), "TAG");
  EXPECT_EQ(image.substr(3, 30), "Five!" + std::string(25, '\0'));  // zeros, never blanks
  EXPECT_EQ(image.substr(33, 60), std::string(60, '\0'));
  // The blanks around the digit are part of the value and must not be trimmed.
  EXPECT_EQ(image.substr(93, 4), "  7 ");
  EXPECT_EQ(image.substr(97, 30), c.commentPlace);
  EXPECT_EQ(image[127], static_cast<char>(42));
  // Read back, the record holds what was written.
  EXPECT_EQ(audio_.Data().Track, c.track);
  // A track takes the last two bytes of the comment's place, a zero and the number, which leaves
  // 28 characters instead of 30.
  EXPECT_EQ(audio_.Data().Comment, c.comment.substr(0, c.track != 0 ? 28 : 30));
}

// Must stay exactly thirty characters long, since the cases below cut it at 28 and 29 to test the
// limits of the comment's place.
const std::string k30 = "a comment of thirty characters";

// Cases on both sides of the limit. With track 7 the thirty characters lose two, and 28 + zero + 7
// fill the place; without a track all thirty fit, and 29 leave one zero at the end.
INSTANTIATE_TEST_SUITE_P(
    Comments, TagImage,
    ::testing::Values(
        ImageCase{"ThirtyWithTrackKeepTwentyEight", k30, 7, k30.substr(0, 28) + '\0' + '\7'},
        ImageCase{"ThirtyWithoutTrackAllFit", k30, 0, k30},
        ImageCase{"TwentyNineWithTrackKeepTwentyEight", k30.substr(0, 29), 7,
                  k30.substr(0, 28) + '\0' + '\7'},
        ImageCase{"TwentyNineWithoutTrack", k30.substr(0, 29), 0, k30.substr(0, 29) + '\0'},
        ImageCase{"TwentyEightLeavesByte125Zero", k30.substr(0, 28), 5,
                  k30.substr(0, 28) + '\0' + '\5'},
        ImageCase{"Short", "hi", 0, "hi" + std::string(28, '\0')}),
    [](const auto& info) { return std::string(info.param.name); });

// An ID3v1.0 tag as encoders write it: every place padded with blanks, so byte 125 is a blank
// and byte 126 no track.
std::string BlankPaddedTag() {
  std::string tag = "TAG";
  for (const std::string text : {"Song", "Band", "Record", "2003", "Encoded by an encoder"}) {
    // The marker and three places of 30 make 93 bytes, which is where the year's four bytes begin.
    // A text longer than its room would make the padding count wrap round.
    const std::size_t room = tag.size() == 93 ? 4 : 30;
    tag += text + std::string(room - text.size(), ' ');
  }
  // The genre byte, bringing the 127 bytes so far to 128.
  return tag + '\x11';
}

TEST_F(TagWriterTest, AnUnchangedSaveWritesTheSameTagBytes) {
  const std::string tag = BlankPaddedTag();
  ASSERT_EQ(tag.size(), 128u);
  const std::string path = Load(audioBytes_ + tag);
  // Byte 126 holds a blank, value 32, but byte 125 is not zero, so it must not be read as track
  // 32.
  ASSERT_EQ(audio_.Data().Track, 0);
  ASSERT_EQ(audio_.Data().Comment, "Encoded by an encoder");
  EXPECT_EQ(audio_.SaveTag(), 0);
  // The record shows the comment without its blanks, so writing that text with zero padding would
  // change the file. A field that was not changed has to keep its old bytes.
  EXPECT_EQ(ReadFile(path), audioBytes_ + tag);
  EXPECT_EQ(audio_.Data().Track, 0);
}

TEST_F(TagWriterTest, AChangedPlaceIsZeroPaddedWhileTheOthersKeepTheirBytes) {
  const std::string tag = BlankPaddedTag();
  const std::string path = Load(audioBytes_ + tag);
  audio_.SetTitle("Other song");
  EXPECT_EQ(audio_.SaveTag(), 0);
  std::string expected = tag;
  // Ten characters and twenty zeros fill the title's 30 bytes, leaving none of the old padding.
  expected.replace(3, 30, "Other song" + std::string(20, '\0'));
  EXPECT_EQ(Tail(ReadFile(path)), expected);
}

TEST_F(TagWriterTest, SettingATrackOnAnId3v10TagMakesItId3v11) {
  const std::string path = Load(audioBytes_ + BlankPaddedTag());
  audio_.SetTrack(4);
  EXPECT_EQ(audio_.SaveTag(), 0);
  const std::string image = Tail(ReadFile(path));
  // The comment's own bytes, blanks included, up to its 28th; then the zero and the track.
  EXPECT_EQ(image.substr(97, 30), "Encoded by an encoder" + std::string(7, ' ') + '\0' + '\4');
  // Setting the track touches the comment's place alone; the blanks in the places before it
  // remain.
  EXPECT_EQ(image.substr(0, 97), BlankPaddedTag().substr(0, 97));
  EXPECT_EQ(audio_.Data().Track, 4);
  EXPECT_EQ(audio_.Data().Comment, "Encoded by an encoder");
}

TEST_F(TagWriterTest, RemovingTheTrackGivesTheCommentItsLastTwoBytes) {
  const std::string path = Load(audioBytes_ + TagBytes("T", "", "", "", "note", 9, 1));
  // With the track at 0, bytes 125 and 126 belong to the comment again, so all thirty characters
  // are kept.
  audio_.SetTrack(0);
  audio_.SetComment(k30);
  EXPECT_EQ(audio_.SaveTag(), 0);
  EXPECT_EQ(Tail(ReadFile(path)).substr(97, 30), k30);
  EXPECT_EQ(audio_.Data().Track, 0);
  EXPECT_EQ(audio_.Data().Comment, k30);
}

TEST_F(TagWriterTest, ALowerCaseMarkerIsAppendedAfter) {
  std::string notATag = TagBytes("x");
  // The marker is compared with its case, so these 128 bytes count as ordinary content.
  notATag.replace(0, 3, "tag");
  const std::string path = Load(audioBytes_ + notATag);
  EXPECT_EQ(audio_.StripTag(), 0);
  EXPECT_EQ(ReadFile(path), audioBytes_ + notATag);
  EXPECT_EQ(audio_.SaveTag(), 0);
  // 256 bytes more than the audio: the lower-case block, left in place, and the new tag behind it.
  EXPECT_EQ(ReadFile(path).size(), audioBytes_.size() + 256);
  EXPECT_EQ(ReadFile(path).substr(0, audioBytes_.size() + 128), audioBytes_ + notATag);
}

TEST_F(TagWriterTest, A128ByteFileIsNeverATag) {
  const std::string lone = TagBytes("Alone");
  const std::string path = Load(lone);
  // Cutting here would leave an empty file. A tag counts as one when something stands before it,
  // so the call succeeds and changes nothing.
  EXPECT_EQ(audio_.StripTag(), 0);
  EXPECT_EQ(ReadFile(path), lone);
  audio_.SetTitle("New");
  EXPECT_EQ(audio_.SaveTag(), 0);
  const std::string bytes = ReadFile(path);
  ASSERT_EQ(bytes.size(), 256u);
  EXPECT_EQ(bytes.substr(0, 128), lone);
  // The explicit length keeps the two zeros, at which a plain literal would end. They show that
  // the title is padded with zeros.
  EXPECT_EQ(bytes.substr(128, 8), std::string("TAGNew\0\0", 8));
}

TEST_F(TagWriterTest, StripTagCutsTheTagOnly) {
  const std::string path = Load(audioBytes_ + TagBytes("Gone"));
  EXPECT_EQ(audio_.StripTag(), 0);
  EXPECT_EQ(ReadFile(path), audioBytes_);
  EXPECT_FALSE(audio_.HasTag());
  // Without a tag the title falls back to the file name.
  EXPECT_EQ(audio_.Data().Title, "a.mp3");
  EXPECT_EQ(audio_.StripTag(), 0);  // nothing left to cut
  EXPECT_EQ(ReadFile(path), audioBytes_);
}

TEST_F(TagWriterTest, StripTagCutsAnOlderTagBeforeTheLastToo) {
  // Otherwise the older one would be the file's tag once the newer is gone.
  const std::string path =
      Load(audioBytes_ + TagBytes("Oldest") + TagBytes("Older") + TagBytes("Newer"));
  // Takes off 3 * 128 = 384 bytes in one call, back to the 1668 bytes of audio.
  EXPECT_EQ(audio_.StripTag(), 0);
  EXPECT_EQ(ReadFile(path), audioBytes_);
  EXPECT_FALSE(audio_.HasTag());
}

TEST_F(TagWriterTest, AMissingFileGivesMinusOneAndLeavesTheRecord) {
  const std::string path = Load(audioBytes_ + TagBytes("Kept"));
  ASSERT_EQ(unlink(path.c_str()), 0);
  audio_.SetComment("unsaved");
  // No closing analysis follows a missing file, so the unsaved comment survives. When a file
  // exists but cannot be opened, as in the next test, the analysis does run and the unsaved title
  // is lost.
  EXPECT_EQ(audio_.SaveTag(), -1);
  EXPECT_EQ(audio_.StripTag(), -1);
  EXPECT_EQ(audio_.Data().Title, "Kept");
  EXPECT_EQ(audio_.Data().Comment, "unsaved");
  EXPECT_TRUE(audio_.HasTag());
}

TEST_F(TagWriterTest, AFileThatCannotBeOpenedIsLeftAlone) {
  const std::string original = audioBytes_ + TagBytes("Old");
  const std::string path = Load(original);
  FaultyFileSystem files;
  FaultyFileSystem::Faults faults;
  faults.openError = EACCES;
  files.Break(path, faults);

  audio_.SetTitle("New");
  // The open error is returned, not raised, because nothing has been written yet.
  EXPECT_EQ(audio_.SaveTag(), EACCES);
  EXPECT_EQ(ReadFile(path), original);
  EXPECT_EQ(audio_.Data().Title, "Old");  // the closing analysis read the file again
  EXPECT_EQ(audio_.StripTag(), EACCES);
  EXPECT_EQ(ReadFile(path), original);
}

TEST_F(TagWriterTest, AFolderOrFifoCannotBeWritten) {
  // Keeps the assignments below from reading the path: opening a FIFO for reading normally blocks
  // until a writer appears.
  audio_.AnalyseOnAssign = false;
  audio_.AssignFileName(dir_.Path());
  EXPECT_EQ(audio_.SaveTag(), EISDIR);
  const std::string fifo = dir_.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  audio_.AssignFileName(fifo);
  EXPECT_EQ(audio_.SaveTag(), EINVAL);
  audio_.AssignFileName(fifo);
  EXPECT_EQ(audio_.StripTag(), EINVAL);
}

// The tagged flag chooses the way of writing: over an old tag in place, or appended to bare audio.
struct FailureCase {
  const char* name;
  bool tagged;
  FaultyFileSystem::Faults faults;
  int error;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

FaultyFileSystem::Faults WriteStopsAfter(std::int64_t bytes) {
  FaultyFileSystem::Faults faults;
  faults.writeLimit = bytes;
  return faults;
}

// The member pointer names the call that is to fail; the other faults keep their defaults.
FaultyFileSystem::Faults Failing(int FaultyFileSystem::Faults::*field, int error) {
  FaultyFileSystem::Faults faults;
  faults.*field = error;
  return faults;
}

class SaveTagFailure : public TagWriterTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SaveTagFailure, RaisesTheErrorAndLosesNothing) {
  const FailureCase& c = GetParam();
  const std::string original = audioBytes_ + (c.tagged ? TagBytes("Old", "A", "B", "1999") : "");
  const std::string path = Load(original);
  // Set up after Load, so that the analysis has read the file before the faults begin.
  FaultyFileSystem files;
  files.Break(path, c.faults);
  audio_.SetTitle("New");
  try {
    audio_.SaveTag();
    // Reached when SaveTag returns normally, so a swallowed error fails the test.
    ADD_FAILURE() << "no error raised";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.ErrorCode(), c.error);
    EXPECT_EQ(error.Path(), path);
  }
  const std::string bytes = ReadFile(path);
  // Never a cut into the audio, never a file left without its tag.
  ASSERT_GE(bytes.size(), original.size());
  EXPECT_EQ(bytes.substr(0, audioBytes_.size()), audioBytes_);
  // A write stopped after 50 of the 128 bytes can leave old and new text side by side. What must
  // hold is that the length is the same and the marker still stands.
  if (c.tagged) {
    EXPECT_EQ(bytes.size(), original.size());
    EXPECT_EQ(bytes.substr(audioBytes_.size(), 3), "TAG");
  } else {
    EXPECT_EQ(bytes, original);  // a failed append is cut back off
  }
  // No closing analysis: the record keeps its unsaved change.
  EXPECT_EQ(audio_.Data().Title, "New");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SaveTagFailure,
    ::testing::Values(
        FailureCase{"AppendStopsMidway", false, WriteStopsAfter(50), ENOSPC},
        FailureCase{"AppendWritesNothing", false, WriteStopsAfter(0), ENOSPC},
        FailureCase{"InPlaceStopsMidway", true, WriteStopsAfter(50), ENOSPC},
        FailureCase{"SizeFails", false, Failing(&FaultyFileSystem::Faults::sizeError, EIO), EIO},
        FailureCase{"ReadFails", true, Failing(&FaultyFileSystem::Faults::readError, EIO), EIO},
        FailureCase{"SeekFails", true, Failing(&FaultyFileSystem::Faults::seekError, ESPIPE),
                    ESPIPE}),
    [](const auto& info) { return std::string(info.param.name); });

// The tag is complete by the time closing fails, so it is not cut back off as after a failed
// write, but the error is still raised.
TEST_F(TagWriterTest, ACloseFailureAfterAnAppendKeepsTheNewTag) {
  const std::string path = Load(audioBytes_);
  FaultyFileSystem files;
  files.Break(path, Failing(&FaultyFileSystem::Faults::closeError, EDQUOT));
  audio_.SetTitle("New");
  try {
    audio_.SaveTag();
    ADD_FAILURE() << "no error raised";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.ErrorCode(), EDQUOT);
  }
  EXPECT_EQ(Tail(ReadFile(path)).substr(0, 6), "TAGNew");
}

TEST_F(TagWriterTest, StripTagRaisesAFailedCut) {
  const std::string original = audioBytes_ + TagBytes("Old");
  const std::string path = Load(original);
  FaultyFileSystem files;
  files.Break(path, Failing(&FaultyFileSystem::Faults::truncateError, EPERM));
  try {
    audio_.StripTag();
    ADD_FAILURE() << "no error raised";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.ErrorCode(), EPERM);
  }
  // A refused cut must leave the old tag whole.
  EXPECT_EQ(ReadFile(path), original);
}

TEST_F(TagWriterTest, WritesAtTheTrueEndOfFilesPast2GiB) {
  const std::string path = dir_.File("big.mp3");
  // The shift is done in 64 bits because the result, 2684354560, does not fit in a 32-bit int.
  constexpr std::int64_t kSize = (std::int64_t{5} << 29) + 333;  // 2.5 GiB
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  // Growing the file this way leaves a hole that reads as zeros, so gigabytes need not be written
  // where sparse files are supported.
  ASSERT_EQ(ftruncate(fd, kSize), 0);
  ASSERT_EQ(pwrite(fd, audioBytes_.data(), audioBytes_.size(), 0),
            static_cast<ssize_t>(audioBytes_.size()));
  close(fd);
  audio_.AssignFileName(path);

  // Reads just the last 128 bytes of a file expected to have the given size, instead of loading it
  // whole. A short read gives an empty string, which fails the comparison.
  const auto tailOf = [&](std::int64_t size) {
    char tail[128];
    const int in = ::open(path.c_str(), O_RDONLY);
    const ssize_t got = pread(in, tail, 128, size - 128);
    close(in);
    return got == 128 ? std::string(tail, 128) : std::string();
  };

  audio_.SetTitle("Appended");
  EXPECT_EQ(audio_.SaveTag(), 0);
  EXPECT_EQ(tailOf(kSize + 128).substr(0, 11), "TAGAppended");
  EXPECT_EQ(audio_.Data().Title, "Appended");

  audio_.SetTitle("In place");
  EXPECT_EQ(audio_.SaveTag(), 0);
  // The same expected size as after the append: the second save must find the tag past 2 GiB and
  // overwrite it.
  EXPECT_EQ(tailOf(kSize + 128).substr(0, 11), "TAGIn place");

  EXPECT_EQ(audio_.StripTag(), 0);
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // Exactly the first size again, so the cut was made at the full 64-bit offset.
  EXPECT_EQ(info.st_size, kSize);
}

}  // namespace
}  // namespace mpeg
