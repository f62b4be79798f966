// The list's ID3v2 column and "Importer les tags ID3v2": what the ID3v2 tag gives each row, and
// the same cells "sync --from-v2" writes, without writing.
#include <QAction>
#include <QSignalSpy>
#include <QUndoStack>

#include "WindowTest.h"

namespace editortest {
namespace {

using testsupport::Tag;

const QString kNone = QString::fromUtf8("\u2014");
const QString kSame = QStringLiteral("=");
const QString kOther = QString::fromUtf8("\u2260");

class Id3v2Test : public WindowTest {
 protected:
  // A copy of a fixture in the test's folder.
  QString CopyFixture(const std::string& fixture, const std::string& name) {
    const std::string path = dir.File(name);
    testsupport::WriteFile(path, testsupport::Fixture(fixture));
    return QString::fromStdString(path);
  }
  QVariant Shown(int row, int role = Qt::DisplayRole) const {
    TGridModel* list = window->SGListeMP3()->Model();
    return list->data(list->index(row - 1, cmds::kColumnCount), role);
  }
  QStringList Marks() const {
    QStringList marks;
    for (int row = 1; row < RowCount(); ++row) marks << Shown(row).toString();
    return marks;
  }
  const Tag kSong{"Title", "Artist", "Album", "1999", "Comment", 7, 8};
};

TEST_F(Id3v2Test, ColumnMarksEachRowShowsTheTagAsTooltipAndOpensNothing) {
  const QString plain = MakeQFile("plain.mp3", &kSong);
  const QString utf8 = CopyFixture("id3v2-mid3v2-v24-utf8.mp3", "utf8.mp3");
  Drop({plain, utf8});
  EXPECT_EQ(Marks(), (QStringList{kNone, kOther, ""}));
  EXPECT_EQ(Cell(cmds::kColumnCount, 0), "ID3v2");
  EXPECT_EQ(Shown(1, Qt::ToolTipRole), QVariant());
  EXPECT_EQ(Shown(2, Qt::ToolTipRole).toString(),
            QString::fromUtf8("ID3v2.4\n"
                              "Titre : Café déjà vu à l’été\n"
                              "Artiste : 東京事変\n"
                              "Album : Album UTF-8\n"
                              "Année : 2024\n"
                              "Genre : Synthpop / Electronic\n"
                              "Commentaire : A described comment\n"
                              "Piste : 3/10"));

  // Neither the mark nor the cell under it in the row of new values opens anything.
  ClickCell(window->SGListeMP3(), cmds::kColumnCount, 2);
  ClickCell(window->SGnouveau(), cmds::kColumnCount, 1);
  EXPECT_TRUE(answers.Shown().empty());
  TGridModel* values = window->SGnouveau()->Model();
  EXPECT_EQ(values->flags(values->index(0, cmds::kColumnCount)), Qt::NoItemFlags);
  EXPECT_TRUE(window->SGnouveau()->selectionModel()->selectedIndexes().isEmpty());
}

TEST_F(Id3v2Test, ImportFillsWhatSyncWritesAsOneUndoAndWritingStoresIt) {
  const QString plain = MakeQFile("plain.mp3", &kSong);
  const QString utf8 = CopyFixture("id3v2-mid3v2-v24-utf8.mp3", "utf8.mp3");
  // Its ID3v1 tag has year 2024 and track 7; its ID3v2 tag has no year.
  const QString utf16 = CopyFixture("id3v2-eyed3-v23-utf16.mp3", "utf16.mp3");
  Drop({plain, utf8, utf16});
  const QStringList plainRow = Row(1), utf16Row = Row(3);
  const std::string before[] = {testsupport::ReadFile(utf8.toStdString()),
                                testsupport::ReadFile(utf16.toStdString())};

  Click("B_importV2");
  EXPECT_TRUE(answers.Shown().empty());
  EXPECT_EQ(Row(1), plainRow);
  EXPECT_EQ(Row(2),
            (QStringList{utf8, QString::fromUtf8("Café déjà vu à l'été"), "dong jing shi bian",
                         "Album UTF-8", "2024", "Electronic", "A described comment", "3"}));
  EXPECT_EQ(Row(3), (QStringList{utf16, "Noch na Lysoy gore", "Lukasz Zal", "Mousiki",
                                 utf16Row[cmds::kYearColumn], "Hip-Hop",
                                 QString::fromUtf8("Coeur - 5EUR ça"), "7"}));
  EXPECT_EQ(Marks(), (QStringList{kNone, kSame, kSame, ""}));
  EXPECT_EQ(testsupport::ReadFile(utf8.toStdString()), before[0]);
  EXPECT_EQ(testsupport::ReadFile(utf16.toStdString()), before[1]);

  // One step of "Annuler" takes the whole import back.
  EXPECT_EQ(window->UndoStack()->count(), 1);
  window->findChild<QAction*>("Annuler1")->trigger();
  EXPECT_EQ(Row(3), utf16Row);
  EXPECT_EQ(Marks(), (QStringList{kNone, kOther, kOther, ""}));

  // The menu entry does the same; writing then stores what sync writes.
  window->findChild<QAction*>("ImporterV2")->trigger();
  Click("B_ecrit");
  const Tag written = TagOf(utf8.toStdString());
  EXPECT_EQ(written.title, "Caf\xE9 d\xE9j\xE0 vu \xE0 l'\xE9t\xE9");
  EXPECT_EQ(written.artist, "dong jing shi bian");
  EXPECT_EQ(written.album, "Album UTF-8");
  EXPECT_EQ(written.year, "2024");
  EXPECT_EQ(written.comment.substr(0, written.comment.find('\0')), "A described comment");
  EXPECT_EQ(written.genre, 52);
  EXPECT_EQ(written.track, 3);
  EXPECT_EQ(testsupport::ReadFile(utf8.toStdString()).substr(0, before[0].size()), before[0]);
}

TEST_F(Id3v2Test, MarkFollowsTheCellsAndTheCommandsSeeOnlyTheTagColumns) {
  const QString utf8 = CopyFixture("id3v2-mid3v2-v24-utf8.mp3", "utf8.mp3");
  Drop({utf8});
  Click("B_importV2");
  ASSERT_EQ(Marks(), (QStringList{kSame, ""}));

  // Changing a cell shows the mark again with it.
  TGridModel* list = window->SGListeMP3()->Model();
  QSignalSpy changed(list, &QAbstractItemModel::dataChanged);
  window->SetCell(window->SGnouveau(), cmds::kAlbumColumn, 1, "Other Album");
  Click("B_Album");
  EXPECT_EQ(Marks(), (QStringList{kOther, ""}));
  ASSERT_FALSE(changed.isEmpty());
  EXPECT_EQ(changed.last()[1].toModelIndex().column(), cmds::kColumnCount);

  // A track the tag leaves alone still counts: a different track is a different tag.
  window->findChild<QAction*>("Annuler1")->trigger();
  EXPECT_EQ(Marks(), (QStringList{kSame, ""}));
  window->SetCell(window->SGListeMP3(), cmds::kTrackColumn, 1, "9");
  EXPECT_EQ(Marks(), (QStringList{kOther, ""}));
}

}  // namespace
}  // namespace editortest
