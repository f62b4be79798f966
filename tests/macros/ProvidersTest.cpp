/*
 * Expands the macros that describe an audio file, the program and the clock, and compares the text
 * with literals. The file tests copy a fixture into a scratch folder, may stretch it or append a
 * tag, and have TMPEGAudio analyse it; expansion then reads the finished record. Tables without
 * parameters go through ValueOf, which trims, while widths and padding are checked untrimmed.
 * Expected dates and separators rest on process-wide regional settings, so a test that changes
 * them restores them.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ScratchFiles.h"
#include "mpegmodel/MpegModel.h"
#include "mpegmodel/macros/Formatting.h"
#include "mpegmodel/macros/Providers.h"

namespace mpeg {
namespace {

// ExpectValues adds the T parameter to the name itself; tables whose entries already carry
// parameters, such as a width and a fill character, are expanded directly and compare the padded
// text.
struct Value {
  std::string macro;     // long or short name
  std::string expected;  // after the expansion's trim
};

// The value of a macro as a template item without alignment: what the provider gives after
// the expansion's trim.
std::string ValueOf(const TMPEGAudio& record, const std::string& macro) {
  return MacroRegistry().ExpandTemplate("%" + macro + ",T%", &record, nullptr);
}

void ExpectValues(const TMPEGAudio& record, const std::vector<Value>& values) {
  for (const Value& v : values) EXPECT_EQ(ValueOf(record, v.macro), v.expected) << v.macro;
}

std::string FixturePath(const std::string& name) {
  return std::string(MERLIVA_TEST_DATA) + "/" + name;
}

// 2021-06-15 14:30:42 local time, as the file system would report it.
void SetModificationTime(const std::string& path) {
  std::tm local{};
  local.tm_year = 2021 - 1900;
  local.tm_mon = 5;
  local.tm_mday = 15;
  local.tm_hour = 14;
  local.tm_min = 30;
  local.tm_sec = 42;
  // -1 lets mktime decide whether summer time applies. With 0, a zone that has it in June would
  // store a time one hour off 14:30:42.
  local.tm_isdst = -1;
  const timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The 128 bytes of an ID3v1 tag with a title, an artist, the year 1999 and a genre.
std::string TagBytes(const std::string& title, const std::string& artist, std::uint8_t genre) {
  // The offsets are those of ID3v1: title at 3, artist at 33, year at 93, genre in the last byte.
  // Each replace overwrites as many bytes as it writes, which keeps the length at 128; a title or
  // artist over 30 bytes would run into the next field.
  std::string tag(128, '\0');
  tag.replace(0, 3, "TAG");
  tag.replace(3, title.size(), title);
  tag.replace(33, artist.size(), artist);
  tag.replace(93, 4, "1999");
  tag[127] = static_cast<char>(genre);
  return tag;
}

class ProvidersTest : public ::testing::Test {
 protected:
  // Copies a fixture under `name` into the test's own folder, optionally stretched with zero
  // bytes to `length` or followed by `tail`, and analyses it.
  std::unique_ptr<TMPEGAudio> Analysed(const std::string& fixture, const std::string& name,
                                       std::optional<std::uintmax_t> length = std::nullopt,
                                       const std::string& tail = "") {
    const std::string path = folder.File(name);
    // A name can be used once per test, because copy_file fails when the target exists.
    std::filesystem::copy_file(FixturePath(fixture), path);
    // The length is set before the tail is added, so that a tag ends up as the last 128 bytes of
    // the file, where ID3v1 is looked for.
    if (length) std::filesystem::resize_file(path, *length);
    if (!tail.empty()) std::ofstream(path, std::ios::binary | std::ios::app) << tail;
    // Has to follow every write, since writing moves the modification time. The stream above is a
    // temporary and is closed by the end of its statement.
    SetModificationTime(path);
    auto record = std::make_unique<TMPEGAudio>();
    record->OnOpenError = nullptr;
    record->AssignFileName(path);
    return record;
  }

  // GoogleTest builds a new fixture object for each test, so tests do not share this member.
  testsupport::TempDir folder;
};

TEST_F(ProvidersTest, AFileWithATag) {
  const auto record = Analysed("l3-mpeg1-cbr128-js-id3v1.mp3", "Some Band - Some Song.mp3");
  ASSERT_TRUE(record->HasTag());
  // The title macros differ by source: T reads the tag, ET cuts the file name, and GT prefers the
  // tag. At 16000 bytes a second the file lasts about two thirds of a second, so D gives 0 whole
  // seconds; 10576 bytes are 10.3 KB and 0.01 MB, hence 10 and 0.0.
  ExpectValues(*record, {
                            {"FN", "Some Band - Some Song.mp3"},
                            {"FNS", "Some Band - Some Song.mp3"},
                            {"FP", folder.Path() + "/"},
                            {"VL", ""},
                            {"T", "Fixture Title"},
                            {"ET", "Some Song"},
                            {"GT", "Fixture Title"},
                            {"FD", "15/06/2021"},
                            {"FDTFS", "20210615143042"},
                            {"FT", "14:30:42"},
                            {"A", "Fixture Artist"},
                            {"EA", "Some Band"},
                            {"GA", "Fixture Artist"},
                            {"ALB", "Fixture Album"},
                            {"Y", "2024"},
                            {"CMNT", "Comment with track number"},
                            {"G", "Rock"},
                            {"GNR", "17"},
                            {"TR", "7"},
                            {"D", "0"},
                            {"DC", "0"},
                            {"DM", "0.0"},
                            {"DMC", "0.0"},
                            {"DF", "0:00"},
                            {"L", "10576"},
                            {"LC", "10,576"},
                            {"LK", "10"},
                            {"LKC", "10"},
                            {"LM", "0.0"},
                            {"V", "1.0"},
                            {"LY", "III"},
                            {"LYN", "3"},
                            {"SR", "44100"},
                            {"SRK", "44.1"},
                            {"BR", "128"},
                            {"EP", "No"},
                            {"EP*", ""},
                            {"C", "No"},
                            {"C*", ""},
                            {"O", "Yes"},
                            {"O*", "*"},
                            {"M", "Joint-Stereo"},
                            {"S", "Stereo"},
                            {"GAT", "Fixture Artist - Fixture Title"},
                            {"FPN", folder.File("Some Band - Some Song.mp3")},
                        });
  // Defaults of the rows: a flag's lone space comes back as the row's width.
  EXPECT_EQ(record->ExpandMacros("[%EP*%][%O*%][%C*%][%GNR%][%LYN%]"), "[ ][*  ][ ][ 17][3]");
}

TEST_F(ProvidersTest, AFileWithoutATag) {
  const auto record = Analysed("l3-mpeg1-cbr128-js.mp3", "track01.mp3");
  ASSERT_FALSE(record->HasTag());
  // Without a tag, T and A give the record's default texts. GT and GA try the file name first, but
  // track01 has no hyphen to cut at, so they end at the same defaults. Album and comment have no
  // such default and show [notag].
  ExpectValues(*record, {
                            {"FileName", "track01.mp3"},
                            {"Title", "Sans Titre"},
                            {"Artist", "Artiste Inconnu"},
                            {"ExtractedTitle", ""},
                            {"ExtractedArtist", ""},
                            {"GuessedTitle", "Sans Titre"},
                            {"GuessedArtist", "Artiste Inconnu"},
                            {"Album", "[notag]"},
                            {"Year", ""},
                            {"Comment", "[notag]"},
                            {"Genre", ""},
                            {"GenreNr", "255"},
                            {"Track", "0"},
                            {"Length", "10448"},
                            {"GuessedArtistTitle", "Artiste Inconnu - Sans Titre"},
                        });
  EXPECT_EQ(providers::Genre(*record), " ");
  EXPECT_EQ(record->ExpandMacros("[%Y%][%G,L,3%]"), "[    ][   ]");

  // Without defaults, the title is what the analysis stored: the file name.
  record->DefaultTitle = "";
  // No new analysis is needed, because the defaults are read at expansion. Once they are empty, T
  // and A show the stored texts, but GT and GA stay empty.
  record->DefaultArtist = "";
  ExpectValues(*record, {{"T", "track01.mp3"}, {"A", "[notag]"}, {"GT", ""}, {"GA", ""}});
}

TEST_F(ProvidersTest, NamesOfTheFormArtistHyphenTitle) {
  struct Case {
    std::string name, extractedArtist, extractedTitle;
  };
  // The cut is at the first hyphen, with or without spaces round it, which is why Jean-Luc splits
  // inside the name. The extension goes from the last dot, so A - b.c.mp3 keeps b.c.
  const std::vector<Case> cases = {
      {"Some Band - Some Song.mp3", "Some Band", "Some Song"},
      {"Jean-Luc - Chanson.mp3", "Jean", "Luc - Chanson"},
      {"Artist - Title .mp3", "Artist", "Title"},  // the expansion trims what the cut leaves
      {"-Title.mp3", "", "Title"},
      {"Artist -.mp3", "Artist", ""},
      {"A - b.c.mp3", "A", "b.c"},
      {"A - noextension", "A", "noextension"},
      {"  A  -  B  .mp3", "A", "B"},
  };
  for (const Case& c : cases) {
    const auto record = Analysed("l3-mpeg1-cbr128-js.mp3", c.name);
    // An empty half falls back to its own default and leaves the other alone: -Title.mp3 guesses
    // Artiste Inconnu and Title.
    ExpectValues(*record,
                 {{"EA", c.extractedArtist},
                  {"ET", c.extractedTitle},
                  {"GA", c.extractedArtist.empty() ? "Artiste Inconnu" : c.extractedArtist},
                  {"GT", c.extractedTitle.empty() ? "Sans Titre" : c.extractedTitle}});
  }
  // The trim comes before the extension is cut: a space before it survives in the provider.
  const auto spaced = Analysed("l3-mpeg1-cbr128-js.mp3", "x - Title .mp3");
  EXPECT_EQ(providers::ExtractedTitle(*spaced), "Title ");
}

TEST_F(ProvidersTest, ATagWithAnEmptyArtistIsNotGuessedFromTheName) {
  const auto record = Analysed("l3-mpeg1-cbr128-js.mp3", "Name Artist - Name Title.mp3",
                               std::nullopt, TagBytes("Tag Title", "", 3));
  ASSERT_TRUE(record->HasTag());
  // Once a tag exists it decides the guesses: the empty artist stays empty, although EA finds Name
  // Artist in the file name. Neither the default text nor the name steps in.
  ExpectValues(*record, {{"GA", ""},
                         {"A", ""},
                         {"GT", "Tag Title"},
                         {"EA", "Name Artist"},
                         {"G", "Dance"},
                         {"Y", "1999"}});
}

TEST_F(ProvidersTest, PathsPassAsTheyAre) {
  const auto record =
      Analysed("l3-mpeg1-cbr128-js.mp3", "Caf\xC3\xA9 - Na\xC3\xAFve \xE6\x9D\xB1\xE4\xBA\xAC.mp3");
  ExpectValues(*record, {{"FN", "Caf\xC3\xA9 - Na\xC3\xAFve \xE6\x9D\xB1\xE4\xBA\xAC.mp3"},
                         {"FNS", "Caf\xC3\xA9 - Na\xC3\xAFve \xE6\x9D\xB1\xE4\xBA\xAC.mp3"},
                         {"EA", "Caf\xC3\xA9"},
                         {"ET", "Na\xC3\xAFve \xE6\x9D\xB1\xE4\xBA\xAC"},
                         {"GA", "Caf\xC3\xA9"}});
  // Widths, alignment and cuts count characters and never split one.
  const std::vector<Value> shaped = {
      {"EA,R,6,.", "..Caf\xC3\xA9"},
      {"ET,L,7", "Na\xC3\xAFve \xE6\x9D\xB1"},
      {"ET,C,11,\xE2\x80\x93",
       "\xE2\x80\x93"
       "Na\xC3\xAFve \xE6\x9D\xB1\xE4\xBA\xAC\xE2\x80\x93\xE2\x80\x93"},
      {"ET,R,2", "Na"},
  };
  // The artist has 4 characters in 5 bytes, so a width of 6 adds two dots. The title has 8: a
  // width of 7 drops the last, and centring in 11 puts one dash before and two after. Right
  // alignment still cuts at the end, so a width of 2 keeps Na.
  for (const Value& v : shaped) {
    EXPECT_EQ(record->ExpandMacros("%" + v.macro + "%"), v.expected) << v.macro;
  }
  const std::string folderItem = record->ExpandMacros("%FP,T%");
  EXPECT_EQ(folderItem, folder.Path() + "/");
}

// Tag texts are Latin-1 bytes; the engine hands them over in UTF-8, whatever shapes them.
TEST_F(ProvidersTest, TagTextsComeOutInUtf8) {
  const auto record = Analysed("l3-mpeg1-cbr128-js.mp3", "t.mp3", std::nullopt,
                               TagBytes("\xC9t\xE9", "Bj\xF6rk", 17));
  ASSERT_TRUE(record->HasTag());
  ExpectValues(*record, {{"T", "\xC3\x89t\xC3\xA9"},
                         {"A", "Bj\xC3\xB6rk"},
                         {"GT", "\xC3\x89t\xC3\xA9"},
                         {"GAT", "Bj\xC3\xB6rk - \xC3\x89t\xC3\xA9"}});
  // Widths apply after the conversion: the title is 3 characters in 5 bytes and gets two dots in a
  // field of 5. The U parameter raises the plain letters and leaves the accented one as it is.
  EXPECT_EQ(record->ExpandMacros("%T,R,5,.%|%A,L,3%|%A,T,,,U%"),
            "..\xC3\x89t\xC3\xA9|Bj\xC3\xB6|BJ\xC3\xB6RK");
  // A character given by its Latin-1 code comes in UTF-8 too.
  EXPECT_EQ(record->ExpandMacros("%233%"), "\xC3\xA9");
}

// Regional settings whose texts lie outside Latin-1 (through the engine's setting, so that no
// system locale needs to be installed).
TEST_F(ProvidersTest, LocaleTextsOutsideLatin1PassAsTheyAre) {
  const auto record = Analysed("l3-mpeg1-cbr128-js.mp3", "t.mp3", 3725000);
  const LocaleSettings saved = Locale();
  struct Case {
    LocaleSettings settings;
    std::vector<Value> values;
  };
  const std::vector<Case> cases = {
      // ja_JP: a date of 11 characters; %FD%'s default width of 10 grows to hold it.
      {{",", ".", ":",
        "yyyy\xE5\xB9\xB4MM\xE6\x9C\x88"
        "dd\xE6\x97\xA5",
        "H\xE6\x99\x82mm\xE5\x88\x86"},
       {{"FD,T",
         "2021\xE5\xB9\xB4"
         "06\xE6\x9C\x88"
         "15\xE6\x97\xA5"},
        {"FD",
         "2021\xE5\xB9\xB4"
         "06\xE6\x9C\x88"
         "15\xE6\x97\xA5"},
        {"FD,R,12,\xE3\x83\xBB",
         "\xE3\x83\xBB"
         "2021\xE5\xB9\xB4"
         "06\xE6\x9C\x88"
         "15\xE6\x97\xA5"},
        {"FT,T",
         "14\xE6\x99\x82"
         "30\xE5\x88\x86"}}},
      // ko_KR
      {{",", ".", ":", "yy. M. d.", "AP h:mm:ss"},
       {{"FD,T", "21. 6. 15."}, {"FT,T", "PM 2:30:42"}}},
      // de_CH: the thousands separator U+2019; the fields stay right-aligned by characters.
      {{"\xE2\x80\x99", ".", ":", "dd.MM.yyyy", "HH:mm:ss"},
       {{"LC",
         "      3\xE2\x80\x99"
         "725\xE2\x80\x99"
         "000"},
        {"LC,T",
         "3\xE2\x80\x99"
         "725\xE2\x80\x99"
         "000"},
        {"FD,T", "15.06.2021"}}},
      // fr_FR: a narrow no-break space stays one.
      {{"\xE2\x80\xAF", ",", "h", "dd/MM/yyyy", "HH'h'mm"},
       {{"LKC,T",
         "3\xE2\x80\xAF"
         "638"},
        {"LM,T", "3,6"},
        {"FT,T", "14h30"}}},
  };
  for (const Case& c : cases) {
    // The record is analysed once and each pass only swaps the settings, so dates and numbers must
    // be formatted at expansion.
    SetLocale(c.settings);
    for (const Value& v : c.values) {
      EXPECT_EQ(record->ExpandMacros("%" + v.macro + "%"), v.expected)
          << c.settings.ShortDateFormat << " " << v.macro;
    }
  }
  // A failed EXPECT does not return, so a mismatch above does not skip this restore, which later
  // tests depend on.
  SetLocale(saved);
}

TEST_F(ProvidersTest, AVariableBitRateFile) {
  const auto record = Analysed("l3-mpeg1-vbr-xing.mp3", "vbr.mp3");
  // BR gives VBR in place of a number. LK cuts and LKC rounds: 5676 bytes are 5.54 KB, shown as 5
  // and 6.
  ExpectValues(*record, {{"BR", "VBR"},
                         {"D", "1"},
                         {"DF", "0:01"},
                         {"L", "5676"},
                         {"LC", "5,676"},
                         {"LK", "5"},
                         {"LKC", "6"},
                         {"LM", "0.0"},
                         {"V", "1.0"},
                         {"SRK", "44.1"}});
  EXPECT_EQ(record->ExpandMacros("%BR%"), "VBR");
}

TEST_F(ProvidersTest, StreamParametersOfOtherFiles) {
  struct Case {
    std::string fixture;
    std::vector<Value> values;
  };
  // M names the channel mode, while S reduces it to Mono or Stereo. Sample rates are rounded to
  // one decimal: 22050 gives 22.1, and 11025 gives 11.0. The starred macros give a star for yes
  // and nothing visible for no.
  const std::vector<Case> cases = {
      {"l3-mpeg1-cbr64-mono-crc.mp3",
       {{"EP", "Yes"},
        {"EP*", "*"},
        {"C", "Yes"},
        {"C*", "*"},
        {"O", "No"},
        {"O*", ""},
        {"M", "Single-Channel"},
        {"S", "Mono"},
        {"SR", "32000"},
        {"SRK", "32.0"},
        {"BR", "64"},
        {"V", "1.0"},
        {"LY", "III"}}},
      {"l3-mpeg2-vbr-xing.mp3",
       {{"V", "2.0"},
        {"SR", "22050"},
        {"SRK", "22.1"},
        {"BR", "VBR"},
        {"D", "3"},
        {"T", "Second Version"},
        {"A", "Lame VBR"},
        {"ALB", ""},
        {"Y", ""},
        {"CMNT", ""},
        {"G", ""},
        {"GNR", "255"},
        {"M", "Joint-Stereo"}}},
      {"l3-mpeg25-cbr8-mono.mp3", {{"V", "2.5"}, {"SR", "8000"}, {"SRK", "8.0"}, {"BR", "8"}}},
      {"l2-mpeg1-192.mp2",
       {{"LY", "II"}, {"LYN", "2"}, {"M", "Stereo"}, {"S", "Stereo"}, {"BR", "192"}}},
      {"l3-mpeg25-cbr32-stereo.mp3", {{"M", "Stereo"}, {"SRK", "11.0"}, {"V", "2.5"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    ExpectValues(*Analysed(c.fixture, c.fixture), c.values);
  }
  // Number formats keep their field's leading spaces until the expansion trims them.
  const auto record = Analysed("l3-mpeg25-cbr8-mono.mp3", "eight.mp3");
  EXPECT_EQ(providers::SampleRateKHz(*record), " 8.0");
  EXPECT_EQ(providers::LengthComma(*record), std::string(15, ' ') + "3,168");
}

TEST_F(ProvidersTest, LongFilesShowGroupedAndRoundedNumbers) {
  // 8 kbit/s: 1000 bytes a second.
  const auto hour = Analysed("l3-mpeg25-cbr8-mono.mp3", "hour.mp3", 3725000);
  // 3725 s are 1 h 2 min 5 s. DM shows them all as 62.1 minutes, but DF leaves the hours out and
  // gives 2:05. LK cuts 3637.7 KB to 3637, where LKC rounds it to 3,638.
  ExpectValues(*hour, {{"D", "3725"},
                       {"DC", "3,725"},
                       {"DM", "62.1"},
                       {"DMC", "62.1"},
                       {"DF", "2:05"},
                       {"L", "3725000"},
                       {"LC", "3,725,000"},
                       {"LK", "3637"},
                       {"LKC", "3,638"},
                       {"LM", "3.6"}});
  EXPECT_EQ(providers::DurationComma(*hour), std::string(15, ' ') + "3,725");
  // The provider pads to 20 characters; the expansion trims that and pads again to the macro's own
  // width, 8 for DF and 10 for DC.
  EXPECT_EQ(hour->ExpandMacros("%DF%|%DC%"), "    2:05|     3,725");

  // 18 h 20 min: past the 65,535 s that 16 bits would hold (and wrap to 464).
  const auto night = Analysed("l3-mpeg25-cbr8-mono.mp3", "night.mp3", 66000000);
  ExpectValues(*night, {{"D", "66000"}, {"DC", "66,000"}, {"DM", "1,100.0"}, {"DF", "20:00"}});

  const auto mebibyte = Analysed("l3-mpeg25-cbr8-mono.mp3", "mebibyte.mp3", 1048576);
  // One mebibyte sits on the unit boundary: 1024 KB and 1.0 MB. At 1000 bytes a second it lasts
  // 1048.576 s, cut to 1048, which is 17 min 28 s.
  ExpectValues(*mebibyte, {{"LK", "1024"},
                           {"LKC", "1,024"},
                           {"LM", "1.0"},
                           {"D", "1048"},
                           {"DF", "17:28"},
                           {"DM", "17.5"}});

  // Other separators from the regional settings.
  const LocaleSettings saved = Locale();
  // The hour record was analysed under the earlier settings, so its values must follow the new
  // ones without another analysis; the time separator shows up in DF as 2.05.
  SetLocale(LocaleSettings{".", ",", ".", "d.M.yyyy", "H.mm"});
  ExpectValues(*hour, {{"DC", "3.725"},
                       {"DM", "62,1"},
                       {"DF", "2.05"},
                       {"LM", "3,6"},
                       {"FD", "15.6.2021"},
                       {"FT", "14.30"}});
  SetLocale(saved);
}

TEST_F(ProvidersTest, AMissingFile) {
  TMPEGAudio record;
  record.OnOpenError = nullptr;
  record.AssignFileName(folder.File("Missing Artist - Missing Song.mp3"));
  // The path is never created. What comes from the name still works, so GA and GT give its two
  // halves, while date, length and bit rate show empty-record values.
  ExpectValues(record, {
                           {"FN", "Missing Artist - Missing Song.mp3"},
                           {"FNS", "Error converting long filename to short."},
                           {"FP", folder.Path() + "/"},
                           {"T", "Sans Titre"},
                           {"EA", "Missing Artist"},
                           {"ET", "Missing Song"},
                           {"GA", "Missing Artist"},
                           {"GT", "Missing Song"},
                           {"FD", "30/12/1899"},
                           {"FDTFS", "18991230000000"},
                           {"FT", "00:00:00"},
                           {"L", "0"},
                           {"LM", "0.0"},
                           {"D", "0"},
                           {"DF", "0:00"},
                           {"V", "Unknown"},
                           {"LY", "Unknown"},
                           {"LYN", "0"},
                           {"BR", "0"},
                           {"SR", "0"},
                           {"SRK", "0.0"},
                           {"M", "Stereo"},
                           {"S", "Stereo"},
                           {"ALB", "[notag]"},
                       });
  record.DefaultTitle = "";
  // With no default, T shows the stored message, cut at 30 characters, the length of an ID3v1
  // title.
  EXPECT_EQ(ValueOf(record, "T"), "[not found: Missing Artist - M");
}

TEST_F(ProvidersTest, AnAnalysisRefreshesTheDisplayText) {
  const std::string path = folder.File("tagged.mp3");
  std::filesystem::copy_file(FixturePath("l3-mpeg1-cbr128-js-id3v1.mp3"), path);
  TMPEGAudio record;
  record.OnOpenError = nullptr;
  record.AssignFileName(path);
  EXPECT_EQ(record.DisplayText(), "");

  // Set before the second AssignFileName, because it is the analysis that fills DisplayText. The
  // path is the same one, so a repeated name must be analysed again too.
  record.TextTemplate = "%T,T% / %A,T% / %BR,T% / %FN,T%";
  record.AssignFileName(path);
  EXPECT_EQ(record.DisplayText(), "Fixture Title / Fixture Artist / 128 / tagged.mp3");
}

// The clock is read around the expansion: the value must be one of the readings in between.
std::vector<std::string> ClockReadings(std::time_t from, std::time_t to, const char* format) {
  // Holds one reading for each second from the first to the last, both included. If the clock
  // steps back between them, the list is empty and nothing can match.
  std::vector<std::string> readings;
  for (std::time_t t = from; t <= to; ++t) {
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, format, &local);
    readings.emplace_back(buffer);
  }
  return readings;
}

TEST(SystemProviders, ProgramVersionAndTheClock) {
  TMPEGAudio record;
  // No file was assigned, as these macros need none. The version text has 14 characters, so a
  // width of 16 adds two dots.
  EXPECT_EQ(record.ExpandMacros("%PV%|%ProgramVersion,R,16,.%"), "MerlivaID3 1.2|..MerlivaID3 1.2");

  // Both expansions must lie between the two clock readings, so that a change of second or of day
  // on the way still finds a match.
  const std::time_t before = std::time(nullptr);
  const std::string date = record.ExpandMacros("%CD,T%");
  const std::string time = record.ExpandMacros("%CT,T%");
  const std::time_t after = std::time(nullptr);
  // The strftime formats here and below repeat the fixed regional settings, dd/MM/yyyy and
  // HH:mm:ss; they have to change together.
  EXPECT_THAT(date, ::testing::AnyOfArray(ClockReadings(before, after, "%d/%m/%Y")));
  // The current time is the time of day in the long time format, not the date.
  EXPECT_THAT(time, ::testing::AnyOfArray(ClockReadings(before, after, "%H:%M:%S")));
  EXPECT_EQ(record.ExpandMacros("%CT%").size(), 8u);
}

}  // namespace
}  // namespace mpeg
