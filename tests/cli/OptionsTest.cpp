// The command line's conventions: short options, folders, genre names, quiet runs, usage errors,
// texts in the locale's charset.
#include <fcntl.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "CliTest.h"
#include "commands/FolderFiles.h"

namespace clitest {
namespace {

namespace fs = std::filesystem;
using testsupport::ParseTag;
using testsupport::Tag;

class OptionsTest : public CliTest {
 protected:
  // A tree of MPEG files, with what a folder load passes over: a hidden folder and file, a
  // linked folder, other extensions.
  std::string MakeTree() {
    const std::string root = Folder() + "/music";
    // create_directory makes a single level, so a parent must come before its children; the empty
    // name makes the root itself.
    for (const char* folder : {"", "/sub", "/sub/deep", "/.hidden"})
      fs::create_directory(root + folder);
    for (const char* name : {"/b.mp3", "/A.MP3", "/sub/c.mp2", "/sub/deep/d.mpa", "/.hidden/e.mp3",
                             "/.f.mp3", "/notes.txt", "/x.mp3.bak"}) {
      Copy(kTagged, "music" + std::string(name));
    }
    // Points at a folder that is walked anyway: a walk that followed the link would list c.mp2 and
    // d.mpa twice.
    fs::create_directory_symlink(root + "/sub", root + "/link");
    return root;
  }
};

TEST_F(OptionsTest, RecursiveTakesTheFilesOfAFolderAsTheWindowLoadsThem) {
  const std::string root = MakeTree();
  const std::string single = Copy(kUntagged, "single.mp3");

  // Folder and name printed side by side give the full path, so the output can be compared line by
  // line with MpegFilesUnder.
  const CliResult r = RunCli({"show", "-r", "--format", "%FP,T%%FN,T%", single, root});

  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> expected{single};
  for (const std::string& file : cmds::MpegFilesUnder(root)) expected.push_back(file);
  EXPECT_EQ(Lines(r.out), expected);
  // The literal list catches a mistake shared by the command and MpegFilesUnder, which the
  // comparison above would let through. It also fixes the order: the single file as given, then a
  // folder's own files, A.MP3 before b.mp3, then its subfolders.
  EXPECT_EQ(expected, (std::vector<std::string>{single, root + "/A.MP3", root + "/b.mp3",
                                                root + "/sub/c.mp2", root + "/sub/deep/d.mpa"}));

  // Without -r a folder is a file that cannot be read, as before.
  EXPECT_EQ(RunCli({"show", root}).status, 1);

  // Every command that takes files takes -r; a writing one changes only the walked files.
  const CliResult set = RunCli({"set", "--recursive", "-t", "Walked", root});
  ASSERT_EQ(set.status, 0) << set.err;
  // The deepest file shows that the walk reaches down the tree; the two after it keep the
  // fixture's title because the walk passes them over.
  EXPECT_EQ(ParseTag(Read(root + "/sub/deep/d.mpa")).title, "Walked");
  EXPECT_EQ(ParseTag(Read(root + "/.hidden/e.mp3")).title, "Fixture Title");
  EXPECT_EQ(ParseTag(Read(root + "/x.mp3.bak")).title, "Fixture Title");
  for (const char* command : {"strip", "deduce", "rename", "number", "sync", "export"}) {
    const CliResult help = RunCli({command, "--help"});
    EXPECT_NE(help.out.find("-r,--recursive"), std::string::npos) << command << help.out;
    EXPECT_NE(help.out.find("-q,--quiet"), std::string::npos) << command << help.out;
  }
  const CliResult exported = RunCli({"export", "-r", "--template", "m3u", root});
  EXPECT_EQ(exported.status, 0) << exported.err;
  EXPECT_NE(exported.out.find("d.mpa"), std::string::npos) << exported.out;
}

TEST_F(OptionsTest, ShortOptionsOfSetNameTheSameFieldsAsTheLongOnes) {
  const std::string path = Copy(kUntagged, "a.mp3");

  // Title and track, and artist and album, have letters that differ only in case, so the values
  // are all different and a swap would show.
  const CliResult r = RunCli({"set", "-t", "Title", "-a", "Artist", "-A", "Album", "-y", "1999",
                              "-c", "Comment", "-g", "Jazz", "-T", "7", path});

  ASSERT_EQ(r.status, 0) << r.err;
  const Tag tag = ParseTag(Read(path));
  const std::vector<std::string> texts{tag.title, tag.artist, tag.album, tag.year, tag.comment};
  EXPECT_EQ(texts, (std::vector<std::string>{"Title", "Artist", "Album", "1999", "Comment"}));
  EXPECT_EQ(std::make_pair(int(tag.genre), int(tag.track)), std::make_pair(8, 7));
}

TEST_F(OptionsTest, GenreNamesMatchWhateverTheirCaseAndAccents) {
  const std::string path = Copy(kUntagged, "a.mp3");
  // Case, accents and surrounding blanks do not count: the accented "Jazz" and " jazz " both give
  // 8. A number is taken as the code itself, here 0 and 255.
  const struct {
    const char* given;
    int code;
  } cases[] = {
      {"rock", 17},        {"ROCK", 17},  {"Rock", 17},
      {"hip-hop", 7},      {" jazz ", 8}, {"\xc3\x89lectronic", 52},  // "Électronic"
      {"J\xc3\xa0zz", 8},  {"255", 255},  {"0", 0},
      {"rock & roll", 78},
  };
  for (const auto& c : cases) {
    const CliResult r = RunCli({"set", "--genre", c.given, path});
    EXPECT_EQ(r.status, 0) << c.given << ": " << r.err;
    EXPECT_EQ(ParseTag(Read(path)).genre, c.code) << c.given;
  }

  // Every name of the list, upper-cased, is still itself.
  const CliResult list = RunCli({"genres"});
  for (const std::string& line : Lines(list.out)) {
    // A line is code, tab, name; the code printed has to be the one that the upper-cased name
    // sets.
    const std::string code = line.substr(0, line.find('\t'));
    std::string name = line.substr(line.find('\t') + 1);
    // toupper is undefined for negative values other than EOF, so a char above 0x7F has to pass
    // through unsigned char.
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    ASSERT_EQ(RunCli({"set", "-g", name, path}).status, 0) << name;
    EXPECT_EQ(ParseTag(Read(path)).genre, std::stoi(code)) << name;
  }

  // A miss changes nothing and names the nearest name.
  const std::string before = Read(path);
  const struct {
    const char* given;
    const char* nearest;
  } misses[] = {
      {"rokc", "Rock"}, {"Jaz", "Jazz"}, {"hiphop", "Hip-Hop"}, {"Klassical", "Classical"}};
  for (const auto& m : misses) {
    const CliResult r = RunCli({"set", "-g", m.given, path});
    // Status 2 is for a refused command line, where a file that fails gives 1. The file is
    // compared after the loop, so none of the misses may have written to it.
    EXPECT_EQ(r.status, 2) << m.given;
    EXPECT_NE(r.err.find("\"" + std::string(m.given) + "\""), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the nearest name is \"" + std::string(m.nearest) + "\""),
              std::string::npos)
        << r.err;
  }
  EXPECT_EQ(Read(path), before);
}

TEST_F(OptionsTest, QuietLeavesOnlyFailuresOnStderr) {
  const std::string path = Copy(kUntagged, "a.mp3");
  const std::string missing = Folder() + "/missing.mp3";

  // U+0141, the L with a stroke, does not exist in Latin-1; it is stored as a plain L and the run
  // says so.
  const CliResult loud = RunCli({"set", "-t", "\xc5\x81ukasz", path});
  EXPECT_EQ(loud.err, "merlivaid3-cli: title stored as \"Lukasz\"\n");

  // One file can be written and one is missing: the note about the title goes, the failure stays,
  // and the first file is written all the same.
  const CliResult quiet = RunCli({"set", "-q", "-t", "\xc5\x81ukasz", path, missing});
  EXPECT_EQ(quiet.status, 1);
  EXPECT_EQ(quiet.err, ErrorLine(missing, std::strerror(ENOENT)));
  EXPECT_EQ(ParseTag(Read(path)).title, "Lukasz");

  const CliResult warned = RunCli({"show", "--quiet", "--format", "%nothing%", path});
  EXPECT_EQ(warned.status, 0);
  EXPECT_EQ(warned.err, "");

  // The artist in this name is a Cyrillic letter, U+0416, which Latin-1 lacks; with -q the run
  // still ends with 0 and an empty stderr.
  const CliResult deduced =
      RunCli({"deduce", "--write", "-q", Copy(kUntagged, "\xd0\x96 - T.mp3")});
  EXPECT_EQ(deduced.status, 0);
  EXPECT_EQ(deduced.err, "");
}

TEST_F(OptionsTest, PreserveTimesKeepsTheModificationTimeOfEveryWritingCommand) {
  // UTIME_OMIT leaves the access time alone. The nanoseconds show whether the modification time is
  // put back in full and not just to the second.
  const struct timespec old[2] = {{0, UTIME_OMIT}, {1000000000, 123456789}};
  const auto modified = [](const std::string& path) {
    struct stat info {};
    // EXPECT, because a failing ASSERT returns without a value and does not compile in a lambda
    // that returns one.
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return std::make_pair(static_cast<long long>(info.st_mtim.tv_sec), info.st_mtim.tv_nsec);
  };
  const std::vector<std::vector<std::string>> commands{
      {"set", "-t", "Kept"}, {"strip"}, {"number"}, {"deduce", "--all", "--write"}};
  for (const auto& command : commands) {
    // Copied afresh in each pass, so a command does not start from what the one before wrote. The
    // name gives deduce an artist and a title.
    const std::string path = Copy(kTagged, "Artist - Title.mp3");
    const std::string before = Read(path);
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);

    std::vector<std::string> args = command;
    args.push_back("--preserve-times");
    args.push_back(path);
    const CliResult r = RunCli(args);

    EXPECT_EQ(r.status, 0) << command.front() << ": " << r.err;
    // A file left untouched would keep its time anyway, so the check of the time means something
    // only if the bytes changed.
    EXPECT_NE(Read(path), before) << command.front() << " wrote nothing";
    EXPECT_EQ(modified(path), std::make_pair(1000000000LL, 123456789L)) << command.front();
  }

  // Undo still knows the file as the command left it; without the option the time moves.
  const CliResult undone = RunCli({"undo"});
  EXPECT_EQ(undone.status, 0) << undone.out << undone.err;
  const std::string path = Copy(kTagged, "b.mp3");
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
  ASSERT_EQ(RunCli({"set", "-t", "Moved", path}).status, 0);
  EXPECT_NE(modified(path), std::make_pair(1000000000LL, 123456789L));
}

TEST_F(OptionsTest, UsageErrorsNameTheBadWord) {
  const std::string path = Copy(kTagged, "a.mp3");
  // The cases are an unknown short and long option, an option without its value, a track above
  // 255, an unknown command, and a file given to a command that takes none. The message must be a
  // single line that names the word at fault.
  const struct {
    std::vector<std::string> args;
    const char* word;
  } cases[] = {
      {{"show", "-x.mp3"}, "\"-x.mp3\""},       {{"show", "--bogus", path}, "--bogus"},
      {{"set", "--title"}, "--title"},          {{"set", "-T", "300", path}, "300"},
      {{"frobnicate", path}, "\"frobnicate\""}, {{"genres", path}, "a.mp3"},
  };
  for (const auto& c : cases) {
    const CliResult r = RunCli(c.args);
    EXPECT_EQ(r.status, 2) << c.args.front();
    ASSERT_EQ(Lines(r.err).size(), 1u) << r.err;
    // rfind from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(r.err.rfind("merlivaid3-cli: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.word), std::string::npos) << c.word << ": " << r.err;
  }
  // After "--" it is a file.
  const std::string dashed = Copy(kTagged, "-x.mp3");
  const CliResult r = RunCli({"show", "--format", "%FN%", "--", dashed});
  EXPECT_EQ(r.status, 0) << r.err;
}

// Locales made for the test where the system has their sources (package locales).
class LocaleTest : public OptionsTest {
 protected:
  // One folder serves the whole suite, so a locale compiled for one test is found by Make in the
  // next and not compiled again.
  static void SetUpTestSuite() { locales_ = new testsupport::TempDir; }
  static void TearDownTestSuite() {
    delete locales_;
    locales_ = nullptr;
  }

  // Makes `locale` ("fr_FR.ISO-8859-1") from `source` and `charset`; false where the system
  // has no locale sources.
  bool Make(const std::string& locale, const std::string& source, const std::string& charset) {
    const std::string made = locales_->Path() + "/" + locale;
    struct stat info {};
    if (::stat(made.c_str(), &info) == 0) return true;
    // An output path with a slash makes localedef write there and not into the system's locale
    // archive.
    const std::string command =
        "localedef -i " + source + " -f " + charset + " " + made + " >/dev/null 2>&1";
    // Success needs both a zero status and a result on disk, since RunIn sends the program to look
    // for it there.
    return std::system(command.c_str()) == 0 && ::stat(made.c_str(), &info) == 0;
  }

  // Runs the program under a locale made by Make, in UTC.
  CliResult RunIn(const std::string& locale, const std::vector<std::string>& args) {
    // LOCPATH makes glibc look for locales in the suite's folder, and LC_ALL outranks LANG and the
    // other LC_ variables. They are set in the test's own process, so they are removed before
    // returning, or later runs would inherit them.
    setenv("LOCPATH", locales_->Path().c_str(), 1);
    setenv("LC_ALL", locale.c_str(), 1);
    setenv("TZ", "UTC", 1);
    CliResult r = RunCli(args);
    unsetenv("LOCPATH");
    unsetenv("LC_ALL");
    unsetenv("TZ");
    return r;
  }

  static testsupport::TempDir* locales_;
};

testsupport::TempDir* LocaleTest::locales_ = nullptr;

TEST_F(LocaleTest, ALatin1LocalesTextsAreDecodedThenFitted) {
  const std::string path = Copy(kUntagged, "a.mp3");

  if (!Make("fr_FR.ISO-8859-1", "fr_FR", "ISO-8859-1")) GTEST_SKIP() << "no locale sources";
  // A hex escape takes in the hex digits that follow, so the d of "dith" would become part of it;
  // splitting the literal ends the escape. The l of "lectronic" is no hex digit and needs no
  // split.
  const CliResult r = RunIn("fr_FR.ISO-8859-1", {"set", "--title", "Caf\xe9", "-a",
                                                 "\xc9"
                                                 "dith",
                                                 "-g", "\xc9lectronic", path});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const Tag tag = ParseTag(Read(path));
  EXPECT_EQ(tag.title, "Caf\xe9");
  EXPECT_EQ(tag.artist,
            "\xc9"
            "dith");
  EXPECT_EQ(tag.genre, 52);

  // A template in that charset too.
  const CliResult shown = RunIn("fr_FR.ISO-8859-1", {"show", "--format", "%T,T% \xe0", path});
  // The output is expected in UTF-8 although the locale is Latin-1: the template's single byte
  // 0xE0 comes out as the two bytes of U+00E0.
  EXPECT_EQ(shown.out, "Caf\u00e9 \u00e0\n");
}

TEST_F(LocaleTest, StickTemplatesAreDecodedLikeTheOtherTexts) {
  const std::string path = Copy(kUntagged, "a.mp3");
  const std::string stick = Folder() + "/stick";
  ASSERT_EQ(::mkdir(stick.c_str(), 0755), 0);

  if (!Make("fr_FR.ISO-8859-1", "fr_FR", "ISO-8859-1")) GTEST_SKIP() << "no locale sources";
  const CliResult copied = RunIn("fr_FR.ISO-8859-1", {"copy", "--to", stick, "--folders", "Caf\xe9",
                                                      "--pattern", "\xe0 x", path});
  EXPECT_EQ(copied.status, 0) << copied.err;
  struct stat info {};
  // Names on the disk are UTF-8 too: 0xE9 and 0xE0 become two bytes apiece, and the file name made
  // from the pattern gets the .mp3 ending.
  EXPECT_EQ(::stat((stick + "/Caf\u00e9/\u00e0 x.mp3").c_str(), &info), 0) << copied.err;

  // Decoded, the template is sound: order then refuses the folder for its volume alone.
  const CliResult ordered =
      RunIn("fr_FR.ISO-8859-1", {"order", "--by", "%T% \xe0", stick + "/Caf\u00e9"});
  EXPECT_NE(ordered.status, 2) << ordered.err;
  EXPECT_EQ(ordered.err.find("--by"), std::string::npos) << ordered.err;
  EXPECT_NE(ordered.err.find("FAT"), std::string::npos) << ordered.err;
}

TEST_F(LocaleTest, FileDateCountsCharactersOfTheLocalesForm) {
  const std::string path = Copy(kUntagged, "a.mp3");
  struct timespec times[2] = {{0, UTIME_OMIT}, {1709647629, 0}};  // 2024-03-05 14:07:09 UTC
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

  if (!Make("ja_JP.UTF-8", "ja_JP", "UTF-8")) GTEST_SKIP() << "no locale sources";
  // The date has 11 characters but 17 bytes, as its three Japanese signs take three bytes apiece.
  // Width 12 therefore adds one star, and width 5 keeps 2024 and the first sign. Counted in bytes,
  // 12 would shorten the date and 5 would split a sign.
  const CliResult r = RunIn("ja_JP.UTF-8", {"show", "--format", "%FD%|%FD,L,12,*%|%FD,L,5%", path});

  EXPECT_EQ(r.status, 0) << r.err;
  // The default width holds the whole date; a width written still cuts or fills by characters.
  EXPECT_EQ(r.out, "2024\u5e7403\u670805\u65e5|2024\u5e7403\u670805\u65e5*|2024\u5e74\n");
}

}  // namespace
}  // namespace clitest
