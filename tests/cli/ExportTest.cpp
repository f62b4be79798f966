/*
 * Checks the export command, which renders a list of files through a built-in or own template to
 * stdout or a document, together with the macros command and the format check of show. Tests put
 * MP3 files in one folder and documents in another, then compare the whole output. The faulty
 * calls must also leave the listed MP3 files byte for byte as they were.
 */
#include <unistd.h>

#include <filesystem>

#include "CliTest.h"

namespace clitest {
namespace {

class ExportTest : public CliTest {
 protected:
  // The two folders are siblings, so a playlist in lists can reach a file in music only through
  // "..", which makes a path relative to the wrong place visible.
  void SetUp() override {
    std::filesystem::create_directory(Folder() + "/music");
    std::filesystem::create_directory(Folder() + "/lists");
  }
};

TEST_F(ExportTest, PlaylistGoesToTheDocumentWithPathsRelativeToIt) {
  const std::string a = Copy(kTagged, "music/a.mp3");
  const std::string b = Copy(kUntagged, "music/Band - Song.mp3");
  const std::string doc = Folder() + "/lists/mix.m3u";
  const CliResult r = RunCli({"export", "--template", "m3u", "--output", doc, a, b});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  // The first file shows its tag, while the untagged one gets artist and title from its name,
  // "Band - Song".
  EXPECT_EQ(Read(doc),
            "#EXTM3U\n"
            "#EXTINF:0,Fixture Artist - Fixture Title\n"
            "../music/a.mp3\n"
            "#EXTINF:0,Band - Song\n"
            "../music/Band - Song.mp3\n");
}

TEST_F(ExportTest, OwnTemplateDocumentGroupsAndNamesTheDocument) {
  const std::string a = Copy(kTagged, "music/a.mp3");
  const std::string b = Copy(kMpeg2Tagged, "music/b.mp3");
  const std::string c = Copy(kTagged, "music/c.mp3");
  // The sections use macros of different scope: %GFN counts within a group, %N over the whole
  // document, and %GC, %FC and %AC are totals, of which %GC is needed in the header before any
  // group is printed.
  const std::string tmpl = Write("mine.tpl",
                                 "name: Ma liste\n"
                                 "[header]\n%TN,T% -> %OD,T% (%GC,T% groups)\n"
                                 "[group header]\n%GN,T%: %A,T%\n"
                                 "[item]\n  %GFN,T%/%GFC,T% %N,T% %FN,T%\n"
                                 "[footer]\n%FC,T% files, %AC,T% artists\n");
  const std::string doc = Folder() + "/lists/out.txt";
  const CliResult r =
      RunCli({"export", "--template", tmpl, "--group-by", "%A%", "--output", doc, a, b, c});
  EXPECT_EQ(r.status, 0) << r.err;
  // a and c share an artist although b stands between them in the list, so grouping has to gather
  // them: c is 2 of 2 in its group and number 2 overall, and b moves to number 3. The artist of b
  // is asked from show instead of being written out here.
  EXPECT_EQ(Read(doc),
            "Ma liste -> out.txt (2 groups)\n"
            "1: Fixture Artist\n"
            "  1/2 1 a.mp3\n"
            "  2/2 2 c.mp3\n"
            "2: " +
                RunCli({"show", "--format", "%A,T%", b}).out +
                "  1/1 3 b.mp3\n"
                "3 files, 2 artists\n");
}

TEST_F(ExportTest, FaultsAreReportedAndNothingIsLost) {
  const std::string a = Copy(kTagged, "music/a.mp3");
  const std::string missing = Folder() + "/music/none.mp3";
  // A missing file costs only its own row and sets status 1; the rows of the others are still
  // printed.
  const CliResult r = RunCli({"export", "--template", "csv", a, missing});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, ErrorLine(missing, "No such file or directory"));
  EXPECT_EQ(Lines(r.out).size(), 2u) << r.out;  // the header row and the file that exists

  const std::string bad = Write("bad.tpl", "[item]\n%FN,T% %T\n");
  // In turn: a template name that does not exist, a template with an unclosed item, an unclosed
  // grouping pattern, a document that is itself a listed file, and no template at all.
  const std::vector<std::vector<std::string>> usage = {
      {"export", "--template", "xml", a},
      {"export", "--template", bad, a},
      {"export", "--template", "m3u", "--group-by", "%A", a},
      {"export", "--template", "m3u", "--output", a, a},
      {"export", a},
  };
  for (const auto& args : usage) {
    const CliResult u = RunCli(args);
    EXPECT_EQ(u.status, 2) << args.back();
    EXPECT_NE(u.err, "") << args.back();
    // This matters most for the call whose --output is the listed file, which must be refused
    // before the document is opened for writing.
    EXPECT_EQ(Read(a), testsupport::Fixture(kTagged)) << args.back();
  }
  EXPECT_EQ(RunCli(usage[1]).err, "merlivaid3-cli: --template " + bad +
                                      ": line 2: the item opened at character 8 is not closed\n");
}

// The document is compared with the list's files as files, not as names: reached through a
// symbolic link, a hard link or "..", a listed MP3 is never written over.
TEST_F(ExportTest, TheDocumentNeverTakesTheRealPlaceOfAListedFile) {
  const std::string a = Copy(kTagged, "music/a.mp3");
  ASSERT_EQ(::symlink(a.c_str(), (Folder() + "/link.m3u").c_str()), 0);
  ASSERT_EQ(::link(a.c_str(), (Folder() + "/hard.m3u").c_str()), 0);
  const std::string outputs[] = {Folder() + "/link.m3u", Folder() + "/hard.m3u",
                                 Folder() + "/music/../music/a.mp3"};
  for (const std::string& output : outputs) {
    const CliResult r = RunCli({"export", "--template", "m3u", "--output", output, a});
    EXPECT_EQ(r.status, 2) << output;
    EXPECT_NE(r.err.find("is one of the files of the list"), std::string::npos) << r.err;
    // Both links lead to the same data as a, so a write through either would show up here.
    EXPECT_EQ(Read(a), testsupport::Fixture(kTagged)) << output;
  }
}

TEST_F(ExportTest, AnEmptyListStillGivesTheDocument) {
  // With no files the header is still printed and the status is 0, so an empty list is not a usage
  // error.
  const CliResult r = RunCli({"export", "--template", "m3u"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "#EXTM3U\n");
}

TEST_F(ExportTest, MacrosPrintsTheItemSyntaxAndEveryMacro) {
  const CliResult r = RunCli({"macros"});
  EXPECT_EQ(r.status, 0);
  for (const char* part : {"%NAME,align,width,fill,case%", "%NL%", "%%", "%65%", "FN    FileName ",
                           "GroupLengthKBComma", "Total length in KB for group",
                           "FPN   FilePathName", "= %FP,T%%FN,T%", "TN    TemplateName"}) {
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
  }
}

TEST_F(ExportTest, ShowChecksItsFormatOnceBeforeTheFirstFile) {
  const std::string a = Copy(kTagged, "a.mp3");
  const std::string b = Copy(kTagged, "b.mp3");
  // The lone percent sign after 50 is character 9 and opens an item that never closes. Nothing may
  // be printed for either file, and the message comes once.
  const CliResult open = RunCli({"show", "--format", "%T,T% 50%", a, b});
  EXPECT_EQ(open.status, 2);
  EXPECT_EQ(open.out, "");
  EXPECT_EQ(open.err,
            "merlivaid3-cli: --format: the item opened at character 9 is not closed (write %% "
            "for a percent sign)\n");

  // Unknown macros are only warned about and stay in the output as typed. Two files still give one
  // warning per macro, and %titel,L,3% gets none of its own because it differs from %Titel% only
  // in case and options.
  const CliResult unknown = RunCli({"show", "--format", "%T,T%|%Titel%|%titel,L,3%|%N%", a, b});
  EXPECT_EQ(unknown.status, 0);
  EXPECT_EQ(unknown.out,
            "Fixture Title|%Titel%|%titel,L,3%|%N%\n"
            "Fixture Title|%Titel%|%titel,L,3%|%N%\n");
  EXPECT_EQ(unknown.err,
            "merlivaid3-cli: warning: --format: no macro is called %Titel% (see the command "
            "macros); shown as written\n"
            "merlivaid3-cli: warning: --format: %N%: list macros, which have a value only in "
            "export; shown as written\n");
}

}  // namespace
}  // namespace clitest
