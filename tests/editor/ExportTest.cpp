/*
 * Runs the window's export command from the save dialog to the bytes on disk. A test drops files
 * into the list, queues its answers to the dialogs, starts the export and reads back what was
 * written. The answers have to be pushed before the command starts, because the dialogs open while
 * it runs and take them in the order pushed. The first test goes through the menu entry; the
 * others call its handler directly.
 */
#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <filesystem>
#include <iterator>

#include "ListExport.h"
#include "WindowTest.h"

namespace editortest {
namespace {

using testsupport::Tag;

using ExportTest = WindowTest;

// The artist is held as Latin-1, one byte C9 for É, while the exported files are expected to hold
// it as UTF-8. The literal is cut after that byte because "d" is also a hex digit and would be
// read as part of the escape. Genre 8 comes out as Jazz.
const Tag kSong{"Chanson",
                "\xC9"
                "dith",
                "Album",
                "1999",
                "",
                1,
                8};

// Answers the save dialog with a file of the folder and one of its file types.
DialogAnswers::Answer SaveAs(const QString& folder, const QString& name, int format,
                             QStringList* offered = nullptr) {
  // Folder and name are captured as copies, since the answer runs after this function has
  // returned. The list behind `offered` is only pointed to, so it must outlive the export.
  return [=](QDialog& dialog) {
    auto* files = qobject_cast<QFileDialog*>(&dialog);
    // Any other dialog fails the test and is rejected, so the command still gets an answer.
    if (!files || files->acceptMode() != QFileDialog::AcceptSave) {
      ADD_FAILURE() << "not the save dialog";
      return int(QDialog::Rejected);
    }
    if (offered) *offered = files->nameFilters();
    // `format` is the position in the dialog's own list: 0 M3U, 1 CSV, 2 HTML, 3 text. A position
    // outside the list gives an empty string instead of an assertion.
    files->selectNameFilter(files->nameFilters().value(format));
    files->setDirectory(folder);
    files->selectFile(name);
    return int(QDialog::Accepted);
  };
}

TEST_F(ExportTest, TheMenuEntryWritesThePlaylistInTheOrderOfTheRows) {
  const QString a = MakeQFile("a.mp3", &kSong);
  const QString b = MakeQFile("b - c.mp3");
  // Dropped against alphabetical order, so a list sorted by name would fail the comparison below.
  Drop({b, a});
  QStringList offered;
  answers.Push(SaveAs(QString::fromStdString(dir.Path()), "list.m3u", 0, &offered));

  auto* entry = window->findChild<QAction*>("Exporter1");
  ASSERT_NE(entry, nullptr);
  entry->trigger();

  EXPECT_EQ(offered, (QStringList{"Liste de lecture M3U (*.m3u)", "Tableau CSV (*.csv)",
                                  "Page web HTML (*.html)", "Texte (*.txt)"}));
  // Paths are written relative to the playlist's folder. The file without a tag is announced by
  // its name less the suffix, the tagged one as artist, dash, title.
  EXPECT_EQ(testsupport::ReadFile(dir.File("list.m3u")),
            "#EXTM3U\n"
            "#EXTINF:0,b - c\n"
            "b - c.mp3\n"
            "#EXTINF:0,\u00c9dith - Chanson\n"
            "a.mp3\n");
  EXPECT_FALSE(window->Busy());
}

TEST_F(ExportTest, TheChosenFileTypeIsTheFormatAndGivesItsSuffix) {
  const QString a = MakeQFile("a.mp3", &kSong);
  Drop({a});
  answers.Push(SaveAs(QString::fromStdString(dir.Path()), "list", 1));
  window->Exporter1Click();
  // The size shows the tag: 834 bytes for a file without one, as in the test of unsaved cells,
  // plus 128 for ID3v1 makes 962. Lines end in CR LF.
  EXPECT_EQ(testsupport::ReadFile(dir.File("list.csv")),
            "No,Folder,File,Title,Artist,Album,Year,Genre,Comment,Track,Duration,Bit rate,Size\r\n"
            "1,,a.mp3,Chanson,\u00c9dith,Album,1999,Jazz,,1,0,128,962\r\n");
}

TEST_F(ExportTest, ACancelledDialogWritesNothing) {
  Drop({MakeQFile("a.mp3", &kSong)});
  answers.Push(CancelFileDialog());
  window->Exporter1Click();
  const auto entries = std::distance(std::filesystem::directory_iterator(dir.Path()),
                                     std::filesystem::directory_iterator());
  EXPECT_EQ(entries, 1);  // a.mp3 alone
  EXPECT_FALSE(window->Busy());
}

TEST_F(ExportTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
  Drop({MakeQFile("a.mp3", &kSong)});
  const std::string list = dir.File("list.csv");
  testsupport::WriteFile(list, "keep me");
  // The suffix is added after the dialog: the question still comes.
  for (const auto button : {QMessageBox::No, QMessageBox::Yes}) {
    // No has to come first: it leaves the old text in place, so the second round again finds a
    // file to replace.
    answers.Push(SaveAs(QString::fromStdString(dir.Path()), "list", 1));
    answers.Push(Press(button));
    window->Exporter1Click();
    const auto seen = answers.TakeSeen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].text, QString::fromUtf8("Le fichier « %1 » existe déjà.\n"
                                              "Voulez-vous le remplacer ?")
                                .arg(QString::fromStdString(list)));
    // One comparison serves both rounds: after No the old text must still be there, after Yes it
    // must be gone.
    EXPECT_EQ(testsupport::ReadFile(list) == "keep me", button == QMessageBox::No);
  }
}

TEST_F(ExportTest, ATypedSuffixChoosesTheFormatOverTheFileType) {
  Drop({MakeQFile("a.mp3", &kSong)});
  const struct {
    const char* name;
    const char* starts;
  } cases[] = {
      {"list.csv", "No,Folder,File"},
      {"page.htm", "<!DOCTYPE html>"},
      {"page.HTML", "<!DOCTYPE html>"},
      {"notes.txt", "   1 "},
      {"list.m3u", "#EXTM3U"},
      {"list.mine", "#EXTM3U"},  // a suffix that names no format: the file type decides
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // With M3U chosen each time, a CSV, HTML or text beginning can only come from the typed
    // suffix. "page.HTML" shows that its case does not matter.
    answers.Push(SaveAs(QString::fromStdString(dir.Path()), c.name, 0));  // M3U chosen
    window->Exporter1Click();
    EXPECT_EQ(testsupport::ReadFile(dir.File(c.name)).rfind(c.starts, 0), 0u)
        << testsupport::ReadFile(dir.File(c.name));
  }
}

TEST_F(ExportTest, TheListIsExportedAsItStandsWithItsOrderAndUnsavedCells) {
  const QString a = MakeQFile("a.mp3", &kSong);
  const QString b = MakeQFile("b.mp3");  // no tag
  Drop({a, b});
  // Cells are addressed by column, then row, so these edits must come before the sorting, while
  // a.mp3 is still row 1 and b.mp3 row 2.
  window->SetCell(window->SGListeMP3(), cmds::kTitleColumn, 1, "Nouveau titre");
  window->SetCell(window->SGListeMP3(), cmds::kAlbumColumn, 1, "");
  window->SetCell(window->SGListeMP3(), cmds::kArtistColumn, 2, "Quelqu'un");
  window->SortList(0);
  window->SortList(0);  // descending: b first
  answers.Push(SaveAs(QString::fromStdString(dir.Path()), "list.csv", 1));
  window->Exporter1Click();
  // The emptied album stays empty rather than falling back to the file's own "Album", and the rows
  // are numbered in their sorted order.
  EXPECT_EQ(testsupport::ReadFile(dir.File("list.csv")),
            "No,Folder,File,Title,Artist,Album,Year,Genre,Comment,Track,Duration,Bit rate,Size\r\n"
            "1,,b.mp3,Sans Titre,Quelqu'un,,,,,0,0,128,834\r\n"
            "2,,a.mp3,Nouveau titre,\u00c9dith,,1999,Jazz,,1,0,128,962\r\n");
  EXPECT_EQ(TagOf(a.toStdString()).title, "Chanson");  // nothing written
}

TEST_F(ExportTest, ThePageIsTitledAfterTheListsFolder) {
  std::filesystem::create_directories(dir.File("Jazz/A"));
  std::filesystem::create_directories(dir.File("Jazz/B"));
  Drop({MakeQFile("Jazz/A/a.mp3", &kSong), MakeQFile("Jazz/B/b.mp3", &kSong)});
  answers.Push(SaveAs(QString::fromStdString(dir.Path()), "page.html", 2));
  window->Exporter1Click();
  EXPECT_NE(testsupport::ReadFile(dir.File("page.html")).find("<title>Jazz</title>"),
            std::string::npos);
  // The title is the deepest folder common to all the paths. Here that is the root, which has no
  // name, so the general title is used, as for an empty list.
  EXPECT_EQ(ListTitle({"/a.mp3", "/b/c.mp3"}), "Liste MerlivaID3");
  EXPECT_EQ(ListTitle({}), "Liste MerlivaID3");
  // Folders are compared by whole names: "Jazz Club" and "Jazz" begin alike but are different
  // folders, which leaves "m".
  EXPECT_EQ(ListTitle({"/m/Jazz Club/a.mp3", "/m/Jazz/b.mp3"}), "m");
  EXPECT_EQ(ListTitle({"/m/Jazz/x/a.mp3"}), "x");
}

TEST_F(ExportTest, APlaylistKeepsEveryByteOfAPath) {
  const QString odd = MakeQFile("tab\there.mp3", &kSong);
  Drop({odd});
  answers.Push(SaveAs(QString::fromStdString(dir.Path()), "list.m3u", 0));
  window->Exporter1Click();
  // The tab is neither escaped nor replaced, as a player could not find the file under a changed
  // name.
  EXPECT_EQ(testsupport::ReadFile(dir.File("list.m3u")),
            "#EXTM3U\n#EXTINF:0,\u00c9dith - Chanson\ntab\there.mp3\n");
}

}  // namespace
}  // namespace editortest
