/*
 * Runs the command line program's show command on small MPEG files and checks the exit status, the
 * standard output and the error output it leaves. A test first puts its input in place with Copy,
 * Write or plain system calls, then hands the resulting paths to RunCli and compares the CliResult
 * with exact text, with fragments or with parsed JSON. Output is expected in argument order, one
 * line a file, so the tests pair lines with inputs by index. Status 0 stands for a clean run, 1
 * for a run in which a file or the output failed, and 2 for a wrong template.
 */
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CliTest.h"

namespace clitest {
namespace {

using testsupport::MpegStream;
using testsupport::Tag;
using testsupport::TagBytes;

class ShowTest : public CliTest {};

// Collects six bits a character and emits a byte as soon as eight are there. "TWE=" gives 19, 22
// and 4: after W twelve bits are held, and the upper eight are 77, "M"; after E ten are held, and
// the upper eight are 97, "a". The two bits left over are padding and are dropped at "=".
std::string Base64Decoded(const std::string& text) {
  const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  unsigned bits = 0;
  int count = 0;
  for (const char c : text) {
    if (c == '=') break;
    // The input must hold only base64 digits and "=", since find returns npos for anything else.
    // bits is never cleared: the oldest bits run out at the top of the unsigned value, and the
    // mask below keeps just the current byte.
    bits = (bits << 6) | static_cast<unsigned>(digits.find(c));
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return bytes;
}

struct StreamCase {
  const char* fixture;
  const char* expected;  // "%V,T% %LY,T% %BR,T% %SR,T% %M,T% %D%"
};

// One run over several files covers MPEG 1.0, 2.0 and 2.5, Layers II and III, constant and
// variable bit rates. A variable rate prints as the word VBR in place of a number.
TEST_F(ShowTest, FormatGivesTheStreamOfEachKindOfFile) {
  const StreamCase cases[] = {
      {"l2-mpeg1-192.mp2", "1.0 II 192 44100 Stereo 0"},
      {"l2-mpeg2-64-mono.mp2", "2.0 II 64 24000 Single-Channel 2"},
      {"l3-mpeg1-cbr64-mono-crc.mp3", "1.0 III 64 32000 Single-Channel 1"},
      {"l3-mpeg1-vbr-xing.mp3", "1.0 III VBR 44100 Joint-Stereo 1"},
      {"l3-mpeg2-vbr-xing.mp3", "2.0 III VBR 22050 Joint-Stereo 3"},
      {"l3-mpeg25-cbr8-mono.mp3", "2.5 III 8 8000 Single-Channel 3"},
      {"l3-mpeg1-id3v2-id3v1.mp3", "1.0 III 128 44100 Joint-Stereo 0"},
  };
  std::vector<std::string> args{"show", "--format", "%V,T% %LY,T% %BR,T% %SR,T% %M,T% %D,T%"};
  // The arguments follow the order of the cases, which lets line i of the output be checked
  // against case i.
  for (const StreamCase& c : cases) args.push_back(Copy(c.fixture, c.fixture));

  const CliResult r = RunCli(args);

  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> lines = Lines(r.out);
  // Must stop the test on a mismatch, because the loop below indexes cases by the number of lines.
  ASSERT_EQ(lines.size(), std::size(cases)) << r.out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i], cases[i].expected) << cases[i].fixture;
  }
}

// The artist has 14 characters, so R,16,* puts two stars in front; C,8,-,U centres the four
// letters of ROCK between two dashes on each side. Track and genre numbers without options come
// out three wide, as "  7" and " 17". NL yields a carriage return and a line feed, while the line
// end that show adds itself is a bare line feed. An unknown field stays in the text as written.
TEST_F(ShowTest, FormatOptionsNewLineAndTabWorkAsInTemplates) {
  const std::string path = Copy(kTagged, "a.mp3");
  const CliResult r = RunCli(
      {"show", "--format", "%T,T%%NL%%A,R,16,*%%TB%%TR%|%GNR%|%G,C,8,-,U%|%FN,T%|%zz,L,3%", path});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Fixture Title\r\n**Fixture Artist\t  7| 17|--ROCK--|a.mp3|%zz,L,3%\n");
}

TEST_F(ShowTest, Latin1TagTextsPrintAsUtf8AndWidthsCountCharacters) {
  // "\xC9" and "dith" are separate literals because d is a hexadecimal digit and would otherwise
  // become part of the escape. Genre 8 is Jazz.
  const std::string path = Write(
      "x.mp3", MpegStream(testsupport::kMpeg1Layer3, 3) + TagBytes(Tag{"Caf\xE9",
                                                                       "\xC9"
                                                                       "dith",
                                                                       "", "1999", "", 0, 8}));
  const CliResult r = RunCli({"show", "--format", "%T,R,6,*%|%A,T%|%G,T%", path});
  EXPECT_EQ(r.status, 0) << r.err;
  // The title has four characters but five bytes in UTF-8, so a width of 6 needs two stars;
  // counting bytes would give only one.
  EXPECT_EQ(r.out, "**Caf\u00e9|\u00c9dith|Jazz\n");

  const CliResult j = RunCli({"show", "--json", path});
  const auto record = nlohmann::json::parse(j.out);
  EXPECT_EQ(record["Title"], "Caf\u00e9");
  EXPECT_EQ(record["Artist"], "\u00c9dith");
}

// The fragments are looked up one by one, so the test fixes what the default line contains but not
// the order or the separators, apart from the path in front.
TEST_F(ShowTest, DefaultLineShowsTagAndStream) {
  const std::string tagged = Copy(kTagged, "t.mp3");
  const std::string vbr = Copy("l3-mpeg1-vbr-xing.mp3", "v.mp3");
  const CliResult r = RunCli({"show", tagged, vbr});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 2u) << r.out;
  for (const char* part : {"t.mp3", "Fixture Artist - Fixture Title", "Fixture Album", "2024",
                           "Rock", "Comment with track number", "MPEG 1.0 layer III", "128 kbit/s",
                           "44100 Hz", "Joint-Stereo", "0:00"}) {
    EXPECT_NE(lines[0].find(part), std::string::npos) << part << " in " << lines[0];
  }
  // Searching backwards from position 0 can only match at the very start, which makes this a
  // prefix test.
  EXPECT_EQ(lines[0].rfind(tagged, 0), 0u) << "the line starts with the full path";
  // The Xing header's 5676 bytes in 24 frames of 26 ms: 72 kbit/s on average.
  EXPECT_NE(lines[1].find("| VBR ~72 kbit/s |"), std::string::npos) << lines[1];
  // Durations do not round alike for the two files: this one, of about 0.62 s, shows as 0:01,
  // while the constant-rate one, of about 0.65 s, shows as 0:00 above.
  EXPECT_NE(lines[1].find("0:01"), std::string::npos) << lines[1];
}

TEST_F(ShowTest, JsonHoldsEveryFieldOfTheRecord) {
  const std::string tagged = Copy(kTagged, "t.mp3");
  const std::string id3v2 = Copy("l3-mpeg1-id3v2-id3v1.mp3", "v2.mp3");
  const CliResult r = RunCli({"show", "--json", tagged, id3v2});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 2u);

  // ordered_json keeps the keys in the order of the text. The plain json type sorts them by name,
  // and the comparison of the key order below would be lost.
  const auto first = nlohmann::ordered_json::parse(lines[0]);
  std::vector<std::string> keys;
  for (const auto& item : first.items()) keys.push_back(item.key());
  const std::vector<std::string> expectedKeys{
      "TagMarker",     "Title",      "Artist",      "Album",        "Year",      "Comment",
      "GenreNr",       "GenreName",  "Track",       "Duration",     "Length",    "Version",
      "Layer",         "SampleRate", "BitRate",     "Mode",         "Copyright", "Original",
      "ErrorProt",     "Padding",    "FrameLength", "FileName",     "FileDate",  "VolumeLabel",
      "FirstFramePos", "HasTag",     "IsValid",     "FileModified", "FileSize",  "AverageBitRate",
      "FrameCount",    "ID3v2"};
  // Compares names and order together, so a field that is added, dropped or moved in the record
  // has to be changed here too.
  EXPECT_EQ(keys, expectedKeys);

  EXPECT_EQ(first["TagMarker"], "TAG");
  EXPECT_EQ(first["Title"], "Fixture Title");
  EXPECT_EQ(first["Artist"], "Fixture Artist");
  EXPECT_EQ(first["Album"], "Fixture Album");
  EXPECT_EQ(first["Year"], "2024");
  EXPECT_EQ(first["Comment"], "Comment with track number");
  EXPECT_EQ(first["Track"], 7);
  EXPECT_EQ(first["GenreNr"], 17);
  EXPECT_EQ(first["Version"], 1);
  EXPECT_EQ(first["Layer"], 3);
  EXPECT_EQ(first["BitRate"], 128);
  EXPECT_EQ(first["SampleRate"], 44100);
  EXPECT_EQ(first["Mode"], 1);
  // Length is that of the whole file, the 128 bytes of the ID3v1 tag included; the audio takes
  // 10448 bytes.
  EXPECT_EQ(first["Length"], 10576);
  EXPECT_EQ(first["FirstFramePos"], 0);
  EXPECT_EQ(first["FileName"], tagged);
  EXPECT_EQ(first["HasTag"], true);
  EXPECT_EQ(first["IsValid"], true);
  // The copy is made during the test, so its date can't be known in advance; only a positive
  // number is asked for.
  EXPECT_GT(first["FileDate"].get<int>(), 0);
  // A file without an ID3v2 tag still has the key, with null as its value.
  EXPECT_TRUE(first["ID3v2"].is_null());
  EXPECT_EQ(first["GenreName"], "Rock");
  EXPECT_EQ(first["FileSize"], 10576);
  // lame's Info frame counts the 24 audio frames after it; its byte count agrees.
  EXPECT_EQ(first["AverageBitRate"], 128);
  EXPECT_EQ(first["FrameCount"], 24);
  const std::string modified = first["FileModified"];
  // "2024-03-05T14:07:09+01:00": digits where the shape has 9, the rest as it stands.
  const std::string shape = "9999-99-99T99:99:99+99:99";
  // Both strings must have 25 characters before the loop compares them index by index.
  ASSERT_EQ(modified.size(), shape.size()) << modified;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    if (shape[i] == '9') {
      // isdigit is undefined for negative values, and a plain char may be negative, hence the
      // cast.
      EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(modified[i]))) << modified;
    } else if (shape[i] == '+') {
      // The sign of the offset depends on the time zone of the machine that runs the test, so both
      // are accepted.
      EXPECT_TRUE(modified[i] == '+' || modified[i] == '-') << modified;
    } else {
      EXPECT_EQ(modified[i], shape[i]) << modified;
    }
  }

  const auto second = nlohmann::json::parse(lines[1]);
  // The ID3v2 tag fills bytes 0 to 582, so the first frame starts at offset 583, counted from 0.
  EXPECT_EQ(second["FirstFramePos"], 583);
  EXPECT_EQ(second["Title"], "Both Tags");
  EXPECT_EQ(second["Track"], 3);
  EXPECT_EQ(second["GenreNr"], 80);
  const auto expectedV2 = nlohmann::json::parse(
      R"({"Version": "2.3", "Title": "Both Tags", "Artist": "Fixture Artist",
          "Album": "Fixture Album", "Year": "1999", "Comment": "v2 in front", "Genre": "Folk",
          "Track": 3})");
  // Compares the whole object: a key too many or too few fails as well, and Track has to be the
  // number 3, not a string.
  EXPECT_EQ(second["ID3v2"], expectedV2);
}

TEST_F(ShowTest, JsonShowsTheId3v2TextsAsStored) {
  const std::string utf8 = Copy("id3v2-mid3v2-v24-utf8.mp3", "a.mp3");
  const std::string v22 = Copy("id3v2-v22.mp3", "b.mp3");
  const std::string broken = Copy("id3v2-broken-truncated.mp3", "c.mp3");
  const CliResult r = RunCli({"show", "--json", utf8, v22, broken});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(nlohmann::json::parse(lines[0])["ID3v2"], nlohmann::json::parse(R"({
      "Version": "2.4", "Title": "Café déjà vu à l’été", "Artist": "東京事変",
      "Album": "Album UTF-8", "Year": "2024", "Comment": "A described comment",
      "Genre": "Synthpop/Electronic", "Track": 3})"));
  EXPECT_EQ(nlohmann::json::parse(lines[1])["ID3v2"]["Version"], "2.2");
  EXPECT_EQ(nlohmann::json::parse(lines[1])["ID3v2"]["Track"], 7);
  const auto partial = nlohmann::json::parse(lines[2]);
  // Frames that end before the cut are kept; a field that was not reached is null, not an empty
  // string.
  EXPECT_EQ(partial["ID3v2"]["Title"], "Before The Cut");
  EXPECT_TRUE(partial["ID3v2"]["Artist"].is_null());
  EXPECT_EQ(partial["IsValid"], true) << "a broken ID3v2 tag never stops the analysis";
}

TEST_F(ShowTest, JsonYearKeepsItsZeroBytesAndAGenreWithoutNameIsEmpty) {
  const std::string path = Copy(kMpeg2Tagged, "a.mp3");
  const CliResult r = RunCli({"show", "--json", path});
  ASSERT_EQ(r.status, 0) << r.err;
  // Searches the raw output, since it is the escaped spelling of the four zero bytes that matters
  // here and parsing would undo it. The pattern has no space after the colon, so it also relies on
  // the compact form of the JSON.
  EXPECT_NE(r.out.find(R"("Year":"\u0000\u0000\u0000\u0000")"), std::string::npos) << r.out;
  const auto record = nlohmann::json::parse(r.out);
  // 255 is outside the list of genre names, so the number is kept and the name is empty.
  EXPECT_EQ(record["GenreNr"], 255);
  EXPECT_EQ(record["GenreName"], "");
}

TEST_F(ShowTest, ControlCharactersOfTagsAndNamesAreEscaped) {
  // Nothing of a tag or a name can drive the terminal; line breaks stay a template's own.
  const std::string path =
      Write("esc\x1b[2J.mp3", testsupport::Fixture(kUntagged) + TagBytes("red\x1b[31m\x9b", "A"));
  const CliResult r = RunCli({"show", "--format", "%FN,T%|%T,T%", path});
  ASSERT_EQ(r.status, 0) << r.err;
  // The doubled backslashes stand for one printed backslash: the escape byte comes out as the four
  // visible characters \x1b. The byte 0x9B is a control character in Latin-1 too, although it lies
  // above the ASCII range.
  EXPECT_EQ(r.out, "esc\\x1b[2J.mp3|red\\x1b[31m\\x9b\n");

  // Error lines and the other commands' lines escape line breaks too.
  const CliResult missing = RunCli({"show", Folder() + "/gone\n\x1b.mp3"});
  // ErrorLine gets the path already escaped. A raw line feed in the name would split the message
  // over two lines.
  EXPECT_EQ(missing.err, ErrorLine(Folder() + "/gone\\n\\x1b.mp3", std::strerror(ENOENT)));
}

TEST_F(ShowTest, JsonOfAFileNameThatIsNotUtf8StaysValidJson) {
  const std::string path = Copy(kTagged, "bad\xE9.mp3");
  const CliResult r = RunCli({"show", "--json", path});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto record = nlohmann::json::parse(r.out);
  // A lone 0xE9 is not valid UTF-8, and JSON text must be, so the replacement character U+FFFD
  // takes its place. That loses the original byte.
  EXPECT_EQ(record["FileName"], Folder() + "/bad\uFFFD.mp3");
  // The bytes themselves, so that a script can still reach the file; only where they are needed.
  ASSERT_TRUE(record.contains("FileNameBytes")) << r.out;
  // The field holds the whole path as it was given, not just the file name.
  EXPECT_EQ(Base64Decoded(record["FileNameBytes"]), path);
  const std::string fine = Copy(kTagged, "caf\u00e9.mp3");
  const CliResult utf8 = RunCli({"show", "--json", fine});
  EXPECT_FALSE(nlohmann::json::parse(utf8.out).contains("FileNameBytes")) << utf8.out;
}

// The two good files stand first and last, so the output shows that the run continues past every
// kind of failure between them.
TEST_F(ShowTest, FailedFilesGetOneErrorLineAndTheOthersGoOn) {
  const std::string a = Copy(kTagged, "a.mp3");
  const std::string missing = Folder() + "/missing.mp3";
  const std::string folder = Folder() + "/folder.mp3";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  const std::string fifo = Folder() + "/fifo.mp3";
  // Opening a FIFO for reading normally blocks until a writer comes, and there is none here. The
  // program has to look at the file type first, or this test would hang.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const std::string b = Copy(kUntagged, "b.mp3");

  const CliResult r = RunCli({"show", "--format", "%FN,T%", a, missing, folder, fifo, b});

  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "a.mp3\nb.mp3\n");
  EXPECT_EQ(r.err, ErrorLine(missing, std::strerror(ENOENT)) +
                       ErrorLine(folder, "not a regular file") +
                       ErrorLine(fifo, "not a regular file"));
}

TEST_F(ShowTest, ManyFilesKeepTheirOrderWhileTheNextOnesAreReadAhead) {
  // Enough files for the read-ahead helper; the FIFO, the folder and the missing file in the
  // middle must neither hold it nor change what is said, nor in which order.
  std::vector<std::string> args{"show", "--format", "%FN,T%"};
  std::string expectedOut;
  std::string expectedErr;
  for (int i = 0; i < 60; ++i) {
    // Starting at 100 gives every name three digits, f100 to f159, so names are unique and of
    // equal length.
    const std::string name = "f" + std::to_string(100 + i) + ".mp3";
    if (i == 20) {
      const std::string fifo = Folder() + "/" + name;
      ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
      args.push_back(fifo);
      expectedErr += ErrorLine(fifo, "not a regular file");
    } else if (i == 30) {
      args.push_back(Folder() + "/" + name);
      // args.back() is the path pushed just before, which no file was made for.
      expectedErr += ErrorLine(args.back(), std::strerror(ENOENT));
    } else {
      // Tagged and untagged files alternate, so neighbours differ in content and in size.
      args.push_back(Copy(i % 2 == 0 ? kTagged : kUntagged, name));
      expectedOut += name + "\n";
    }
  }

  const CliResult r = RunCli(args);

  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, expectedOut);
  EXPECT_EQ(r.err, expectedErr);
}

// A file without audio is a failure with status 1, yet its record is still printed.
TEST_F(ShowTest, FileWithoutFrameIsShownAndReported) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += "plain text, no MPEG audio in here\n";
  const std::string notes = Write("notes.txt", text);

  const CliResult r = RunCli({"show", "--json", notes});

  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, ErrorLine(notes, "no MPEG audio frame found"));
  const auto record = nlohmann::json::parse(r.out);
  EXPECT_EQ(record["IsValid"], false);
  EXPECT_EQ(record["HasTag"], false);
  EXPECT_EQ(record["Length"], text.size());
  // The text has 20 times 34, or 680 bytes, and the position is 681: one past the size means that
  // no frame was found. Position 0 can't say that, as it is a valid place for the first frame.
  EXPECT_EQ(record["FirstFramePos"], text.size() + 1);
}

TEST_F(ShowTest, AStreamThatFailsAfterItsFirstFrameSaysWhy) {
  // MPEG 1 Layer III, 128 kbit/s, joint stereo: 417-byte frames, "Xing" at 36.
  std::string frame("\xFF\xFB\x90\x64", 4);
  // 144 * 128000 / 44100 is 417.96, cut to 417 because the header's padding bit is not set.
  frame.resize(417, '\0');
  std::string xing = frame;
  // The length 8 is needed because the literal contains zero bytes; without it the string would
  // end after "Xing". Offset 36 is the 4-byte header plus 32 bytes of side information.
  xing.replace(36, 8, std::string("Xing\0\0\0\0", 8));  // flags 0: no frame count
  const std::string single = Write("single.mp3", frame);
  // No count, and no whole frame after the header to count.
  const std::string flagless = Write("flagless.mp3", xing + frame.substr(0, 100));

  const CliResult r = RunCli({"show", "--format", "%FN,T% %BR,T%", single, flagless});

  EXPECT_EQ(r.status, 1);
  // Both are shown with the stream fields of their frame, and neither is "no frame found".
  EXPECT_EQ(r.out, "single.mp3 128\nflagless.mp3 VBR\n");
  EXPECT_EQ(r.err, ErrorLine(single, "MPEG audio frame cut short by the end of the file") +
                       ErrorLine(flagless, "Xing header without audio frames after it"));
}

TEST_F(ShowTest, AFullOutputIsAWriteError) {
  const std::string path = Copy(kTagged, "a.mp3");
  // On Linux every write to /dev/full fails for lack of space. With buffered output the error may
  // only show at the flush, so the program has to check that too before it picks its exit status.
  const CliResult r = RunCliWithStdout({"show", path}, "/dev/full");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "merlivaid3-cli: write error\n");
}

TEST_F(ShowTest, TemplatesAndPathsOutsideLatin1ShowAsTheyAre) {
  const std::string folder = Folder() + "/\u6771\u4eac";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  const std::string path = folder + "/\u97f3.mp3";
  testsupport::WriteFile(path, testsupport::Fixture(kTagged));
  const CliResult r =
      RunCli({"show", "--format", "%T,L,8% \u2013 %FN,R,6,\u00b7% \u2713 %FPN,T%", path});
  EXPECT_EQ(r.status, 0) << r.err;
  // The title is cut to its first eight characters, "Fixture" and a space, and the template's own
  // space follows, hence two. The file name has five characters in seven bytes, so a width of 6
  // adds one dot; counting bytes would add none.
  EXPECT_EQ(r.out, "Fixture  \u2013 \u00b7\u97f3.mp3 \u2713 " + path + "\n");
}

TEST_F(ShowTest, TemplateThatIsNotUtf8IsAUsageError) {
  const std::string path = Copy(kTagged, "a.mp3");
  const CliResult r = RunCli({"show", "--format", "%T% \xE9t\xE9", path});
  EXPECT_EQ(r.status, 2);
  // The template is refused before anything is printed for the file, good as the file is.
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("the template holds the byte 0xE9, which is not UTF-8"), std::string::npos)
      << r.err;
}

TEST_F(ShowTest, PathLongerThan255BytesIsShownWhole) {
  // The limit on Linux is 255 bytes for one name, not for a path. Names of 200 and 104 bytes stay
  // below it, while the path as a whole exceeds it.
  const std::string deep = Folder() + "/" + std::string(200, 'd');
  ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
  const std::string path = deep + "/" + std::string(100, 'f') + ".mp3";
  testsupport::WriteFile(path, testsupport::Fixture(kTagged));

  const CliResult r = RunCli({"show", "--json", path});

  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(nlohmann::json::parse(r.out)["FileName"], path);
}

}  // namespace
}  // namespace clitest
