/*
 * Puts files into the list by every route the editor offers here (open dialog, drop, command line,
 * direct call) and compares whole rows of cells. Drops are either sent through a fixture helper or
 * built by hand as Qt events when acceptance itself is tested. Files that cannot be opened raise a
 * box, whose answer is queued before the load starts. A count of 2 rows means an empty list: row 0
 * and the blank row at the end.
 */
#include <QAbstractItemDelegate>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QStyledItemDelegate>
#include <QTest>
#include <QUrl>
#include <cstring>

#include "WindowTest.h"

namespace editortest {
namespace {

using testsupport::Tag;

using LoadTest = WindowTest;

// The two numbers are track 7 and genre 8. In a row they appear the other way round and apart:
// "Jazz" before the comment, "7" at the end.
const Tag kSong{"Title", "Artist", "Album", "1999", "Comment", 7, 8};

TEST_F(LoadTest, OpenDialogAppendsTheChosenFilesInItsOrder) {
  const QString a = MakeQFile("a.mp3", &kSong);
  const QString b = MakeQFile("b.mp3");
  const QString c = MakeQFile("c.mp3");
  QFileDialog::FileMode mode{};
  QStringList filters;
  QString suffix;
  answers.Push([&](QDialog& dialog) {
    auto& files = dynamic_cast<QFileDialog&>(dialog);
    // The dialog's settings are copied out while it is open, because they are checked after the
    // click, when the handler's reference is no longer to be used.
    mode = files.fileMode();
    filters = files.nameFilters();
    suffix = files.defaultSuffix();
    return ChooseFiles(QString::fromStdString(dir.Path()), {"c.mp3", "a.mp3", "b.mp3"})(dialog);
  });
  window->Ouvrir1Click();

  EXPECT_EQ(mode, QFileDialog::ExistingFiles);
  EXPECT_EQ(filters,
            (QStringList{"Musique MPEG 1 Layer 3 (*.mp3)", "Audio MPEG (*.mp3 *.mp2 *.mpa)"}));
  EXPECT_EQ(suffix, "mp3");
  ASSERT_EQ(RowCount(), 5);
  // The order is the one in which the names were chosen, c, a, b, and not the alphabetical one.
  EXPECT_EQ(Cell(0, 1), c);
  EXPECT_EQ(Cell(0, 2), a);
  EXPECT_EQ(Cell(0, 3), b);
  EXPECT_EQ(Row(2), (QStringList{a, "Title", "Artist", "Album", "1999", "Jazz", "Comment", "7"}));
  EXPECT_EQ(Row(4), (QStringList{"", "", "", "", "", "", "", ""}));
}

TEST_F(LoadTest, CancelledOpenDialogChangesNothing) {
  answers.Push(CancelFileDialog());
  window->Ouvrir1Click();
  EXPECT_EQ(RowCount(), 2);
}

TEST_F(LoadTest, DroppedFilesAppendInOrderAndTwiceWhenDroppedTwice) {
  const QString a = MakeQFile("a.mp3", &kSong);
  const QString b = MakeQFile("b.mp3");
  Drop({b, a});
  Drop({b});
  ASSERT_EQ(RowCount(), 5);
  EXPECT_EQ(Cell(0, 1), b);
  EXPECT_EQ(Cell(0, 2), a);
  EXPECT_EQ(Cell(0, 3), b);
  EXPECT_EQ(Row(1), (QStringList{b, "Sans Titre", "Artiste Inconnu", "", "    ", " ", "", ""}));
}

TEST_F(LoadTest, CommandLineFilesLoadAsIfDropped) {
  const QString a = MakeQFile("a.mp3", &kSong);
  window->AddDroppedFiles({a, a});
  Settle();
  // Naming a file twice gives it two rows: row 0, two files and the blank row make 4.
  ASSERT_EQ(RowCount(), 4);
  EXPECT_EQ(Cell(1, 2), "Title");
}

TEST_F(LoadTest, MissingFileAsksAndStillGetsItsRow) {
  for (auto answer : {QMessageBox::Cancel, QMessageBox::Ignore}) {
    SCOPED_TRACE(answer);
    // Empties the list between rounds, so that the missing file is at row 1 both times. Cancel and
    // Ignore have to leave the same row behind.
    window->Nouveau1Click();
    const QString missing = QString::fromStdString(dir.File("missing.mp3"));
    QString reason;
    answers.Push([&reason, answer](QDialog& dialog) {
      reason = static_cast<QMessageBox&>(dialog).informativeText();
      return Press(answer)(dialog);
    });
    Drop({missing});
    EXPECT_EQ(reason, QString::fromLocal8Bit(std::strerror(ENOENT)));  // why, beneath the text
    const auto shown = answers.TakeSeen();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Error openning file: " + missing);
    EXPECT_EQ(shown[0].icon, QMessageBox::Critical);
    EXPECT_EQ(shown[0].buttons, QMessageBox::Cancel | QMessageBox::Retry | QMessageBox::Ignore);
    EXPECT_EQ(shown[0].format, Qt::PlainText);
    EXPECT_EQ(Row(1),
              (QStringList{missing, "Sans Titre", "Artiste Inconnu", "", "    ", " ", "", ""}));
  }
}

TEST_F(LoadTest, RetryReadsTheFileThatAppearedMeanwhile) {
  const std::string path = dir.File("late.mp3");
  // The first Retry finds the file still absent, so the box returns. The second handler creates
  // the file before pressing, and that attempt succeeds, hence two boxes.
  answers.Push(Press(QMessageBox::Retry));
  answers.Push([&](QDialog& dialog) {
    // The tag is appended after the audio, since an ID3v1 tag sits at the end of the file.
    testsupport::WriteFile(path, testsupport::MpegStream() + testsupport::TagBytes(kSong));
    return Press(QMessageBox::Retry)(dialog);
  });
  Drop({QString::fromStdString(path)});
  EXPECT_EQ(answers.TakeSeen().size(), 2u);
  EXPECT_EQ(Cell(1, 1), "Title");
}

TEST_F(LoadTest, NouveauEmptiesTheListButKeepsTheNewValues) {
  for (int i = 0; i < 5; ++i)
    window->AddFileToList(MakeQFile("f" + std::to_string(i) + ".mp3", &kSong), 0);
  window->SetCell(window->SGnouveau(), 2, 1, "Kept");
  ASSERT_EQ(RowCount(), 7);
  window->Nouveau1Click();
  EXPECT_EQ(RowCount(), 2);
  EXPECT_EQ(Row(1), (QStringList{"", "", "", "", "", "", "", ""}));
  EXPECT_EQ(NewValue(2), "Kept");

  const QString plain = MakeQFile("plain.mp3");
  Drop({plain});
  // The row that held tagged songs is used again by an untagged file. Its default texts show that
  // nothing of the old row comes through.
  EXPECT_EQ(Row(1), (QStringList{plain, "Sans Titre", "Artiste Inconnu", "", "    ", " ", "", ""}));
  EXPECT_EQ(Row(2), (QStringList{"", "", "", "", "", "", "", ""}));
}

TEST_F(LoadTest, AddFileToListRefillsInPlaceOrAppends) {
  for (int i = 0; i < 4; ++i) window->AddFileToList(MakeQFile("f" + std::to_string(i) + ".mp3"), 0);
  const QString tagged = MakeQFile("tagged.mp3", &kSong);
  // The second argument is one more than the cell row: 3 refills row 2. The count stays at 6, and
  // 0 appends.
  window->AddFileToList(tagged, 3);
  EXPECT_EQ(RowCount(), 6);
  EXPECT_EQ(Row(2),
            (QStringList{tagged, "Title", "Artist", "Album", "1999", "Jazz", "Comment", "7"}));
  // Here 6 stands for row 5, the blank last row, so the file is appended and a new blank row
  // follows.
  window->AddFileToList(tagged, 6);
  EXPECT_EQ(RowCount(), 7);
  EXPECT_EQ(Cell(0, 5), tagged);
}

TEST_F(LoadTest, TagEdgeCasesInTheRow) {
  Tag emptyTitle = kSong;
  // An empty title in an existing tag stays empty. "Sans Titre" is for files that have no tag.
  emptyTitle.title = "";
  Tag oddGenre = kSong;
  // 126 is the first code past the genre table, and the cell shows a single space for it, although
  // the lookup function answers "Other".
  oddGenre.genre = 126;
  Tag latin = kSong;
  // The byte F6 is "ö" in Latin-1, and on its own it is not valid UTF-8, so the check fails if
  // tags are decoded as UTF-8.
  latin.artist = "Bj\xF6rk";
  window->AddFileToList(MakeQFile("1.mp3", &emptyTitle), 0);
  window->AddFileToList(MakeQFile("2.mp3", &oddGenre), 0);
  window->AddFileToList(MakeQFile("3.mp3", &latin), 0);
  EXPECT_EQ(Cell(1, 1), "");
  EXPECT_EQ(Cell(5, 2), " ");
  EXPECT_EQ(Cell(2, 3), QString::fromUtf8("Björk"));
}

TEST_F(LoadTest, YearOfZeroBytesIsKeptButShownEmpty) {
  Tag zeros = kSong;
  // Built by count, since a literal of zero bytes would end at the first one.
  zeros.year = std::string(4, '\0');
  window->AddFileToList(MakeQFile("zeros.mp3", &zeros), 0);
  EXPECT_EQ(Cell(4, 1), QString(4, QChar(u'\0')));
  TCellGrid* grid = window->SGListeMP3();
  const QModelIndex year = grid->model()->index(0, 4);
  const auto* delegate = qobject_cast<QStyledItemDelegate*>(grid->itemDelegate());
  ASSERT_NE(delegate, nullptr);
  // The delegate hides the zero bytes for display alone, while the cell goes on holding all four.
  // An ordinary text passes through unchanged.
  EXPECT_EQ(delegate->displayText(year.data(), QLocale()), "");
  EXPECT_EQ(delegate->displayText(grid->model()->index(0, 1).data(), QLocale()), "Title");
}

TEST_F(LoadTest, OnlyTheListTakesDropsAndOnlyOfLocalFiles) {
  QMimeData remote;
  remote.setUrls({QUrl("https://example.invalid/a.mp3")});
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &remote, Qt::LeftButton, Qt::NoModifier);
  // A Qt scroll area receives its drag events through the viewport, so the events are sent there
  // and not to the grid.
  QApplication::sendEvent(window->SGListeMP3()->viewport(), &enter);
  EXPECT_FALSE(enter.isAccepted());

  QMimeData local;
  local.setUrls({QUrl::fromLocalFile(MakeQFile("a.mp3"))});
  QDragEnterEvent other(QPoint(5, 5), Qt::CopyAction, &local, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window->SGnouveau()->viewport(), &other);
  EXPECT_FALSE(other.isAccepted());
  // Sent although the drag was refused, so the grid must ignore the drop by itself too.
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &local, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window->SGnouveau()->viewport(), &drop);
  Settle();
  EXPECT_EQ(RowCount(), 2);
}

// A drop offered as a move is taken as a copy: the source must not delete the user's files.
TEST_F(LoadTest, DropIsAlwaysACopy) {
  const QString path = MakeQFile("a.mp3");
  QWidget* target = window->SGListeMP3()->viewport();
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(path)});
  const QPointF at(target->width() / 2.0, target->height() / 2.0);
  const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
  QDragEnterEvent enter(at.toPoint(), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
  QApplication::sendEvent(target, &enter);
  QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::ShiftModifier);  // Shift: a move
  // Makes sure that Shift really turned the offer into a move. Otherwise the check for a copy
  // would prove nothing.
  ASSERT_EQ(drop.proposedAction(), Qt::MoveAction);
  QApplication::sendEvent(target, &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
  Settle();
  EXPECT_EQ(Cell(0, 1), path);
}

}  // namespace
}  // namespace editortest
