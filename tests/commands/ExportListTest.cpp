/*
 * Checks the text that ExportList produces from a template and a list of analysed files. The
 * fixture writes three small MPEG files, reads each into a record and keeps the records in list
 * order; Export then parses a built-in template and renders them as if saved in a sibling folder.
 * The expected strings are whole documents, so that escaping, line ends, grouping, padding and
 * totals are all compared at once. The last test covers the template parser alone, with its exact
 * error messages.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "MpegBytes.h"
#include "ScratchFiles.h"
#include "TagBytes.h"
#include "commands/ExportList.h"
#include "commands/ExportTemplate.h"
#include "mpegmodel/MpegModel.h"

namespace testsupport {
namespace {

// Three files in music/: two by the same artist on "Album A" around one on "Album B" whose tag
// holds markup, an ampersand, quotes and a comma; accents in a file name and in tags. Each file
// is 200 frames of 417 bytes and a tag: 83,528 bytes, 5 seconds.
class ExportListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fixed separators and formats keep the expected texts independent of the machine's own
    // settings.
    mpeg::SetLocale(mpeg::LocaleSettings{",", ".", ":", "dd/MM/yyyy", "HH:mm:ss"});
    const std::string music = dir.File("music");
    std::filesystem::create_directory(music);
    // A sibling of music/, which is why the expected paths begin with "../music/".
    std::filesystem::create_directory(dir.File("lists"));
    // File names are UTF-8 (C3 89 for the capital letter) and tag texts Latin-1 (C9 for the same
    // letter); both must come out as UTF-8. The literals are split because a hex escape runs on
    // through every hex digit, and the "d" of "dith" is one.
    Add(music +
            "/\xC3\x89"
            "dith - Caf\xC3\xA9.mp3",
        Tag{"Caf\xE9",
            "\xC9"
            "dith",
            "Album A", "1999", "", 1, 8});
    Add(music + "/b.mp3",
        Tag{"<script>alert(1)</script>", "X & Y", "Album B", "2001", "say \"hi\", ok", 2, 17});
    Add(music + "/c.mp3", Tag{"Deux",
                              "\xC9"
                              "dith",
                              "Album A", "1999", "", 3, 8});
  }

  void Add(const std::string& path, const Tag& tag) {
    // 200 frames of 417 bytes are 83,400, and the tag's 128 make 83,528. At 128 kbit/s the frames
    // last 5.2 seconds, shown as 5.
    WriteFile(path, MpegStream(kMpeg1Layer3, 200) + TagBytes(tag));
    mpeg::TMPEGAudio audio;
    // Set before the file is assigned, so that a failed open cannot call a handler.
    audio.OnOpenError = nullptr;
    audio.AssignFileName(path);
    files.push_back(audio);
  }

  // `name` picks the built-in template and also serves as the document's extension. `groupBy` is
  // itself template text, such as "%ALB%". A refused template fails the test and gives an empty
  // string, so the optional is never dereferenced empty.
  std::string Export(const std::string& name, const std::string& groupBy = "") {
    std::string error;
    const auto tmpl = cmds::ParseExportTemplate(cmds::BuiltinTemplateDocument(name), name, error);
    EXPECT_TRUE(tmpl) << error;
    if (!tmpl) return {};
    cmds::ExportOptions options;
    options.groupBy = groupBy;
    options.documentPath = dir.File("lists/out." + name);
    return cmds::ExportList(*tmpl, files, options);
  }

  TempDir dir;
  std::vector<mpeg::TMPEGAudio> files;
};

TEST_F(ExportListTest, M3uPathsAreRelativeToThePlaylistAndTextsUtf8) {
  // A playlist has no escaping for markup: the script text and the ampersand stay as they are.
  EXPECT_EQ(Export("m3u"),
            "#EXTM3U\n"
            "#EXTINF:5,\u00c9dith - Caf\u00e9\n"
            "../music/\u00c9dith - Caf\u00e9.mp3\n"
            "#EXTINF:5,X & Y - <script>alert(1)</script>\n"
            "../music/b.mp3\n"
            "#EXTINF:5,\u00c9dith - Deux\n"
            "../music/c.mp3\n");
}

TEST_F(ExportListTest, ALiteralOutsideLatin1AndWidthsCountingCharacters) {
  std::string error;
  const auto tmpl =
      cmds::ParseExportTemplate("[item]\n%N,R,2,0% \u2013 %A,L,6,.%|%T,R,5%|%FPR,T%\n", "x", error);
  ASSERT_TRUE(tmpl) << error;
  cmds::ExportOptions options;
  // This folder is never created: the relative path comes out all the same, and its name lies
  // outside Latin-1 like the dash in the template.
  options.documentPath = dir.File("\u6771\u4eac/out.txt");
  // The accented artist has 5 characters but 6 bytes in UTF-8, so the one filling dot at width 6
  // shows that characters are counted. Width also cuts: the script title keeps its first 5
  // characters, "<scri".
  EXPECT_EQ(cmds::ExportList(*tmpl, files, options),
            "01 \u2013 \u00c9dith.| Caf\u00e9|../music/\n"
            "02 \u2013 X & Y.|<scri|../music/\n"
            "03 \u2013 \u00c9dith.| Deux|../music/\n");
}

TEST_F(ExportListTest, CsvQuotesWhatNeedsQuotingAndEndsLinesWithCrLf) {
  // Only the comment holds a comma and quotes, so it alone is quoted, with each inner quote
  // doubled; the ampersand and the angle brackets need nothing.
  EXPECT_EQ(Export("csv"),
            "No,Folder,File,Title,Artist,Album,Year,Genre,Comment,Track,Duration,Bit rate,Size\r\n"
            "1,../music/,\u00c9dith - Caf\u00e9.mp3,Caf\u00e9,\u00c9dith,Album A,1999,Jazz,,1,5,"
            "128,83528\r\n"
            "2,../music/,b.mp3,<script>alert(1)</script>,X & Y,Album B,2001,Rock,"
            "\"say \"\"hi\"\", ok\",2,5,128,83528\r\n"
            "3,../music/,c.mp3,Deux,\u00c9dith,Album A,1999,Jazz,,3,5,128,83528\r\n");
}

TEST_F(ExportListTest, HtmlEscapesEveryValueAndGroupsInOrderOfFirstFile) {
  // The list runs Album A, Album B, Album A. Grouping pulls the third file up into the first
  // group, and the numbers follow the output: b.mp3, second in the list, becomes 3. Each group
  // closes with its own count and duration before the totals of the whole list.
  EXPECT_EQ(Export("html", "%ALB%"),
            "<!DOCTYPE html>\n"
            "<html lang=\"fr\">\n"
            "<head><meta charset=\"utf-8\"><title>html</title></head>\n"
            "<body>\n"
            "<table>\n"
            "<tr><th>N\u00b0</th><th>Fichier</th><th>Titre</th><th>Artiste</th><th>Album</th>"
            "<th>Ann\u00e9e</th><th>Genre</th><th>Dur\u00e9e</th></tr>\n"
            "<tr><th colspan=\"8\">1. \u00c9dith - Album A</th></tr>\n"
            "<tr><td>1</td><td>\u00c9dith - Caf\u00e9.mp3</td><td>Caf\u00e9</td>"
            "<td>\u00c9dith</td><td>Album A</td><td>1999</td><td>Jazz</td><td>0:05</td></tr>\n"
            "<tr><td>2</td><td>c.mp3</td><td>Deux</td><td>\u00c9dith</td><td>Album A</td>"
            "<td>1999</td><td>Jazz</td><td>0:05</td></tr>\n"
            "<tr><td colspan=\"7\">Fichiers : 2</td><td>00:00:10</td></tr>\n"
            "<tr><th colspan=\"8\">2. X &amp; Y - Album B</th></tr>\n"
            "<tr><td>3</td><td>b.mp3</td><td>&lt;script&gt;alert(1)&lt;/script&gt;</td>"
            "<td>X &amp; Y</td><td>Album B</td><td>2001</td><td>Rock</td><td>0:05</td></tr>\n"
            "<tr><td colspan=\"7\">Fichiers : 1</td><td>00:00:05</td></tr>\n"
            "</table>\n"
            "<p>Fichiers : 3, artistes : 2, dur\u00e9e : 00:00:15</p>\n"
            "</body>\n"
            "</html>\n");
}

TEST_F(ExportListTest, TextAlignsColumnsInCharactersAndAddsUpTheList) {
  const std::string pad20(20, ' ');
  // The artist column is 25 characters wide (5 + 20) and the title column 30 (4 + 26, or 25 + 5
  // for the script text). The group heading names the album although the grouping is by artist, as
  // it comes from the template. Three files of 83,528 bytes are 250,584, printed as 0.2 Mo, and
  // the artist found twice counts once.
  EXPECT_EQ(Export("text", "%A%"),
            "== 1. \u00c9dith - Album A\n"
            "   1 \u00c9dith" +
                pad20 + " Caf\u00e9" + std::string(26, ' ') +
                "     0:05\n"
                "   2 \u00c9dith" +
                pad20 + " Deux" + std::string(26, ' ') +
                "     0:05\n"
                "     Fichiers : 2, dur\u00e9e : 00:00:10\n"
                "== 2. X & Y - Album B\n"
                "   3 X & Y" +
                pad20 + " <script>alert(1)</script>" + std::string(5, ' ') +
                "     0:05\n"
                "     Fichiers : 1, dur\u00e9e : 00:00:05\n"
                "Fichiers : 3, artistes : 2, dur\u00e9e : 00:00:15, taille : 0.2 Mo\n");
}

TEST_F(ExportListTest, APlaylistEntryStaysOnItsLinesWhateverTheTagHolds) {
  files.clear();
  // A line break inside the title would make the rest of it a playlist line of its own, so CR and
  // LF each become a space. The tab and the 7F byte break no line and stay.
  Add(dir.File("music/n.mp3"), Tag{"Two\nLines\r\x7F", "A\tB", "", "", "", 0, 255});
  EXPECT_EQ(Export("m3u"),
            "#EXTM3U\n"
            "#EXTINF:5,A\tB - Two Lines \x7F\n"
            "../music/n.mp3\n");
}

TEST_F(ExportListTest, AnEmptyListGivesHeaderAndFooterWithZeros) {
  files.clear();
  EXPECT_EQ(Export("m3u"), "#EXTM3U\n");
  // With no file there is no group either: grouping by album leaves no heading behind, just the
  // footer.
  EXPECT_EQ(Export("text", "%ALB%"),
            "Fichiers : 0, artistes : 0, dur\u00e9e : 00:00:00, taille : 0.0 Mo\n");
}

TEST_F(ExportListTest, WithoutADocumentPathsStartFromTheCurrentFolder) {
  std::string error;
  const auto tmpl = cmds::ParseExportTemplate(
      "[header]\n[%OD,T%|%OP,T%|%TN,T%]\n[item]\n%FPR,T%%FN,T% %N%/%FC,T% %GN,T%/%GC,T%\n", "mine",
      error);
  ASSERT_TRUE(tmpl) << error;
  cmds::ExportOptions options;
  // The folder is given with its closing slash, and the paths come out relative to it. With no
  // document path, %OD% and %OP% are empty, and %TN% falls back on the name handed to the parser.
  options.currentFolder = dir.Path() + "/";
  files.resize(2);
  // %N% without the T alignment is padded on the left, hence the wide gap before "1/2". An
  // ungrouped list counts as one group, "1/1".
  EXPECT_EQ(cmds::ExportList(*tmpl, files, options),
            "[||mine]\n"
            "music/\u00c9dith - Caf\u00e9.mp3      1/2 1/1\n"
            "music/b.mp3      2/2 1/1\n");
}

TEST(ExportTemplate, DocumentsAreReadOrRefusedWithTheLineAtFault) {
  struct Case {
    std::string document;
    std::string error;  // empty: accepted
  };
  // Lines and characters are counted from 1. In "%T% and %A" the open item starts at character 9;
  // in the last case the dash is three bytes but one character, which makes it 7 and not 9. The
  // checks after the loop use the first two entries by index, so these must keep their places.
  const std::vector<Case> cases = {
      {"# comment\n\nname: Mine\nescape: html\nline-end: crlf\n[item]\n%T%\n", ""},
      {"[item]\r\n%T%%#%\r\n;\r\n", ""},
      {"", "no section: a template needs at least [item]"},
      {"escape: xml\n[item]\n", "line 1: escape: \"xml\" is none of none, line, csv, html"},
      {"line-end: cr\n[item]\n", "line 1: line-end: \"cr\" is neither lf nor crlf"},
      {"colour: red\n[item]\n", "line 1: unknown setting \"colour\" (name, escape, line-end)"},
      {"item\n", "line 1: \"item\" is neither a setting (key: value) nor a section such as [item]"},
      {"[header]\nok\n[item]\n%T% and %A\n",
       "line 4: the item opened at character 9 is not closed"},
      // Any character, in UTF-8; only bytes that are no UTF-8 are refused.
      {"[item]\n\xE2\x82\xAC \xE2\x80\x93 \xE6\x9D\xB1\xE4\xBA\xAC %T%\n", ""},
      {"[item]\n\xE9t\xE9 %T%\n", "line 2: the byte 0xE9 is not UTF-8"},
      {"[item]\n\xE2\x80\x93 %A% %T\n", "line 2: the item opened at character 7 is not closed"},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto tmpl = cmds::ParseExportTemplate(c.document, "x", error);
    // Result and message have to agree: a template comes with an empty error, a refusal with the
    // exact text.
    EXPECT_EQ(tmpl.has_value(), c.error.empty()) << c.document;
    EXPECT_EQ(error, c.error) << c.document;
  }
  std::string error;
  const auto first = cmds::ParseExportTemplate(cases[0].document, "x", error);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->name, "Mine");
  EXPECT_EQ(first->escape, cmds::ExportEscape::kHtml);
  // The document itself uses plain new lines; its "line-end: crlf" setting turns them into CR LF
  // in the parsed item.
  EXPECT_EQ(first->item, "%T%\r\n");
  // A soft new line at a line's end joins it to the next.
  const auto joined = cmds::ParseExportTemplate(cases[1].document, "x", error);
  ASSERT_TRUE(joined);
  // The reverse case: written with CR LF but without a line-end setting, it is parsed to a plain
  // new line.
  EXPECT_EQ(joined->item, "%T%%#%;\n");
  EXPECT_EQ(joined->name, "x");
}

}  // namespace
}  // namespace testsupport
