#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <filesystem>
#include <iterator>

#include "WindowTest.h"

namespace editortest {
namespace {

using testsupport::Tag;

using ExportTest = WindowTest;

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
  return [=](QDialog& dialog) {
    auto* files = qobject_cast<QFileDialog*>(&dialog);
    if (!files || files->acceptMode() != QFileDialog::AcceptSave) {
      ADD_FAILURE() << "not the save dialog";
      return int(QDialog::Rejected);
    }
    if (offered) *offered = files->nameFilters();
    files->selectNameFilter(files->nameFilters().value(format));
    files->setDirectory(folder);
    files->selectFile(name);
    return int(QDialog::Accepted);
  };
}

TEST_F(ExportTest, TheMenuEntryWritesThePlaylistInTheOrderOfTheRows) {
  const QString a = MakeQFile("a.mp3", &kSong);
  const QString b = MakeQFile("b - c.mp3");
  Drop({b, a});
  QStringList offered;
  answers.Push(SaveAs(QString::fromStdString(dir.Path()), "list.m3u", 0, &offered));

  auto* entry = window->findChild<QAction*>("Exporter1");
  ASSERT_NE(entry, nullptr);
  entry->trigger();

  EXPECT_EQ(offered, (QStringList{"Liste de lecture M3U (*.m3u)", "Tableau CSV (*.csv)",
                                  "Page web HTML (*.html)", "Texte (*.txt)"}));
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

}  // namespace
}  // namespace editortest
