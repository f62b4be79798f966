/*
 * Checks what a record holds and the texts it makes of it. A record starts cleared, ResetData puts
 * it in a different no-tag state, and setters fill fields without making a tag. AssignFileName
 * stores the path and, while AnalyseOnAssign is true, reads the file as well, so tests that want
 * only the path turn that off first.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>

#include "ModelTestSupport.h"
#include "mpegmodel/DateTime.h"
#include "mpegmodel/MPEGAudio.h"

namespace mpeg {
namespace {

using modeltest::QuietRecord;

TEST(Record, StartsCleared) {
  // Built directly, because QuietRecord would clear the OnOpenError handler that is checked below.
  const TMPEGAudio audio;
  EXPECT_FALSE(audio.HasTag());
  EXPECT_FALSE(audio.IsValid());
  EXPECT_EQ(audio.TitleText(), "Sans Titre");
  EXPECT_EQ(audio.ArtistText(), "Artiste Inconnu");
  EXPECT_EQ(audio.ScanLimit, 0);
  EXPECT_TRUE(audio.AnalyseOnAssign);
  EXPECT_TRUE(static_cast<bool>(audio.OnOpenError));
  EXPECT_EQ(audio.FirstFramePos(), 0);
  // The marker is empty and the genre 0 here, while ResetData gives "BAD" and 255. HasTag is false
  // in both states.
  EXPECT_EQ(audio.Data().TagMarker, "");
  EXPECT_EQ(audio.Data().Title, "");
  EXPECT_EQ(audio.Data().GenreNr, 0);
  EXPECT_EQ(audio.Data().FileDate, 0);
  EXPECT_EQ(audio.TextTemplate, "");
  EXPECT_EQ(audio.DisplayText(), "");
}

TEST(Record, ResetDataGivesTheNoTagState) {
  TMPEGAudio audio = QuietRecord();
  // Keeps the assignment from reading the path, so ResetData starts from just the name and genre
  // set here.
  audio.AnalyseOnAssign = false;
  audio.AssignFileName("/somewhere/a.mp3");
  audio.SetGenreNr(7);
  audio.ResetData();
  const TAudioData& data = audio.Data();
  EXPECT_EQ(data.TagMarker, "BAD");
  for (const auto* text : {&data.Title, &data.Artist, &data.Album, &data.Comment}) {
    EXPECT_EQ(*text, "[notag]");
  }
  EXPECT_EQ(data.Year, "    ");
  EXPECT_EQ(data.GenreNr, 255);
  EXPECT_EQ(data.Track, 0);
  EXPECT_EQ(data.FileName, "");
  EXPECT_EQ(data.VolumeLabel, "");
  EXPECT_EQ(data.FileDate, 0);
  EXPECT_EQ(data.Length, 0);
  EXPECT_EQ(data.BitRate, 0);
  EXPECT_FALSE(audio.HasTag());
  EXPECT_FALSE(audio.IsValid());
  // The stored title is "[notag]", but without a tag the default text is given in its place.
  EXPECT_EQ(audio.TitleText(), "Sans Titre");
  EXPECT_EQ(audio.ArtistText(), "Artiste Inconnu");
  EXPECT_EQ(audio.GenreText(), " ");
  EXPECT_EQ(audio.VersionText(), "Unknown");
  EXPECT_EQ(audio.LayerText(), "Unknown");
  EXPECT_EQ(audio.ModeText(), "Stereo");
}

TEST(Record, DefaultsApplyOnlyWithoutATag) {
  TMPEGAudio audio = QuietRecord();
  audio.ResetData();
  audio.SetTitle("from the name.mp3");
  audio.SetArtist("someone");
  // Setters do not make a tag: the defaults still stand.
  EXPECT_EQ(audio.TitleText(), "Sans Titre");
  EXPECT_EQ(audio.ArtistText(), "Artiste Inconnu");

  // An empty default steps aside, and the stored text shows although there is still no tag.
  audio.DefaultTitle = "";
  audio.DefaultArtist = "";
  EXPECT_EQ(audio.TitleText(), "from the name.mp3");
  EXPECT_EQ(audio.ArtistText(), "someone");
}

TEST(Record, SettersCutToTheirPlaces) {
  TMPEGAudio audio = QuietRecord();
  const std::string forty(40, 'x');
  audio.SetTitle(forty);
  audio.SetArtist(forty);
  audio.SetAlbum(forty);
  audio.SetComment(forty);
  audio.SetYear("19999");
  // Past the end of the genre table, yet stored as it is: the setter does not check the code.
  audio.SetGenreNr(200);
  EXPECT_EQ(audio.Data().Title, std::string(30, 'x'));
  EXPECT_EQ(audio.Data().Artist, std::string(30, 'x'));
  EXPECT_EQ(audio.Data().Album, std::string(30, 'x'));
  EXPECT_EQ(audio.Data().Comment, std::string(30, 'x'));
  EXPECT_EQ(audio.Data().Year, "1999");
  EXPECT_EQ(audio.Data().GenreNr, 200);
  EXPECT_EQ(audio.Data().TagMarker, "");  // untouched
}

// Whole: a path cut to 255 bytes could name another file.
TEST(Record, AssignFileNameKeepsTheWholePathAndMayNotAnalyse) {
  TMPEGAudio audio = QuietRecord();
  audio.AnalyseOnAssign = false;
  audio.SetTitle("kept");
  // 300 bytes in all, so a cut at 255 would show.
  const std::string path = "/" + std::string(299, 'p');
  audio.AssignFileName(path);
  EXPECT_EQ(audio.FileName(), path);
  EXPECT_EQ(audio.Data().Title, "kept");
  EXPECT_EQ(audio.Data().TagMarker, "");
}

TEST(Record, FlagTextsFollowTheFlags) {
  modeltest::TempDir dir;
  const std::string path = dir.File("crc.mp3");
  // MPEG 2 Layer III with CRC, copyright set, original clear.
  modeltest::WriteFile(path, modeltest::Frames(0xFFF280C8, 208, 3));
  TMPEGAudio audio = QuietRecord();
  audio.AssignFileName(path);
  // The frames must fit their header for this to hold: 64 kbit/s at 22050 Hz gives 72 * 64000 /
  // 22050, cut to 208 bytes.
  ASSERT_TRUE(audio.IsValid());
  // In the header a clear protection bit means that a CRC is there, so the flag is the reverse of
  // the bit.
  EXPECT_EQ(audio.ErrorProtText("Yes", "No"), "Yes");
  EXPECT_EQ(audio.CopyrightText("*", " "), "*");
  EXPECT_EQ(audio.OriginalText("Yes", "No"), "No");
  EXPECT_EQ(audio.VersionText(), "2.0");
  EXPECT_EQ(audio.LayerText(), "III");
  EXPECT_EQ(audio.ModeText(), "Single-Channel");
}

TEST(Record, ShortFileNameIsThePathOrTheErrorText) {
  modeltest::TempDir dir;
  const std::string path = dir.File("long name with blanks.mp3");
  modeltest::WriteFile(path, "abc");
  TMPEGAudio audio = QuietRecord();
  audio.AnalyseOnAssign = false;
  audio.AssignFileName(path);
  EXPECT_EQ(audio.ShortFileName(), path);
  audio.AssignFileName(dir.File("missing.mp3"));
  // A failed lookup is not reported apart: the error text comes back where the path would be.
  EXPECT_EQ(audio.ShortFileName(), "Error converting long filename to short.");
}

TEST(Record, FileDateTimeDecodesThePackedDate) {
  modeltest::TempDir dir;
  const std::string path = dir.File("dated.mp3");
  modeltest::WriteFile(path, "abcdefgh");
  // 2021-03-14 15:09:26 local time.
  std::tm when{};
  // tm_year counts from 1900 and tm_mon from 0, so 121 and 2 are March 2021.
  when.tm_year = 121;
  when.tm_mon = 2;
  when.tm_mday = 14;
  when.tm_hour = 15;
  when.tm_min = 9;
  when.tm_sec = 26;
  // Leaves it to mktime to find out whether summer time applies on that day.
  when.tm_isdst = -1;
  const timespec times[2] = {{std::mktime(&when), 0}, {std::mktime(&when), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

  TMPEGAudio audio = QuietRecord();
  audio.AssignFileName(path);
  // The year counts from 1980, giving 41, and the seconds go in steps of two, giving 13 for 26. An
  // odd second would not come back whole.
  const std::int32_t expectedDos = (41 << 25) | (3 << 21) | (14 << 16) | (15 << 11) | (9 << 5) | 13;
  EXPECT_EQ(audio.Data().FileDate, expectedDos);
  // The value is in days with the time of day as the fraction, here 54566 of 86400 seconds.
  const DateTimeParts parts = DecodeDateTime(audio.FileDateTime());
  EXPECT_EQ(parts.year, 2021);
  EXPECT_EQ(parts.month, 3);
  EXPECT_EQ(parts.day, 14);
  EXPECT_EQ(parts.hour, 15);
  EXPECT_EQ(parts.minute, 9);
  EXPECT_EQ(parts.second, 26);
  // 2021-03-14 is day 44269 after 1899-12-30.
  EXPECT_DOUBLE_EQ(audio.FileDateTime(), 44269 + (15 * 3600 + 9 * 60 + 26) / 86400.0);
}

TEST(Record, DisplayTextStaysEmptyWithoutATemplate) {
  TMPEGAudio audio = QuietRecord();
  audio.ResetData();
  audio.SetTitle("x");
  audio.SetGenreNr(3);
  // Filled fields alone give no text, since TextTemplate is still empty.
  EXPECT_EQ(audio.DisplayText(), "");
}

}  // namespace
}  // namespace mpeg
