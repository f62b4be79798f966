/*
 * Drives the real editor window with mouse clicks, keys, drops and menu actions, then compares the
 * list's cells with what a user should see. Boxes that a command opens are answered by handlers
 * queued in `answers`, so a handler has to be pushed before the action that opens its box. Files
 * are made in the fixture's folder, which lets a test also check what did or did not change on
 * disk. Most helpers count list rows from 1, as the cells do, while Qt's headers and model indexes
 * count from 0. The list ends in a blank row, which is why expected columns finish with an empty
 * text and row counts exceed the number of files by two.
 */
#include <QMenu>
#include <QMenuBar>
// The list on real folders: folders, sorting, removing rows, the keyboard, undo, and the boxes
// of long work (one summary, "Ignorer tout", a close request during a box).
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QUndoStack>
#include <cstring>
#include <filesystem>

#include "WindowTest.h"

namespace editortest {
namespace {

namespace fs = std::filesystem;
using testsupport::Tag;

class ListTest : public WindowTest {
 protected:
  TGridModel* List() const { return window->SGListeMP3()->Model(); }
  QAction* Action(const char* name) const { return window->findChild<QAction*>(name); }
  // Starts at row 1 because row 0 holds no file, and runs through the blank last row. Three listed
  // files therefore give four texts, the last one empty.
  QStringList Column(int column) const {
    QStringList cells;
    for (int row = 1; row < RowCount(); ++row) cells << Cell(column, row);
    return cells;
  }
  // Lists files a.mp3, b.mp3, ... and gives them these titles.
  QStringList ListWithTitles(const QStringList& titles) {
    // Expects an empty list, since title i goes to row i + 1 whatever was there before. The paths
    // rise in the order of listing (i = 2 gives c.mp3), so sorting on column 0 brings this order
    // back.
    QStringList paths;
    for (int i = 0; i < titles.size(); ++i) {
      paths << MakeQFile(std::string(1, char('a' + i)) + ".mp3");
      window->AddFileToList(paths.back(), 0);
      window->SetCell(window->SGListeMP3(), 1, i + 1, titles[i]);
    }
    return paths;
  }
  void ClickRowHeader(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QHeaderView* header = window->SGListeMP3()->verticalHeader();
    // Row r of the list is section r - 1 of the header, so row 2 is clicked in section 1. The
    // position is relative to the viewport, as the click is, and half the section's size keeps the
    // click off the border, where a drag would resize.
    const int y = header->sectionViewportPosition(row - 1) + header->sectionSize(row - 1) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers,
                      QPoint(header->width() / 2, y));
  }
  void ClickTitle(int column) {
    QHeaderView* header = window->SGListeMP3()->horizontalHeader();
    // Columns need no shift: cell column and header section are both counted from 0.
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(x, header->height() / 2));
  }
  const Tag kSong{"Title", "Artist", "Album", "1999", "Comment", 7, 8};
};

TEST_F(ListTest, DroppedFolderBringsItsMpegFilesSortedAndNeverItself) {
  // A hidden folder with an MP3 inside and a picture beside the songs are laid out as things the
  // drop has to leave out.
  fs::create_directories(dir.File("music/b/.Trash-1000"));
  fs::create_directories(dir.File("music/a"));
  // The file expected second is created first, so the order of creation cannot pass for sorting.
  // Its upper-case extension has to be recognised as well.
  const QString second = MakeQFile("music/b/2.MP2", &kSong, testsupport::kMpeg2Layer3);
  const QString first = MakeQFile("music/a/1.mp3", &kSong);
  MakeFile("music/b/.Trash-1000/old.mp3");
  testsupport::WriteFile(dir.File("music/b/cover.jpg"), "jpeg");
  const QString loose = MakeQFile("loose.mp3", &kSong);

  Drop({QString::fromStdString(dir.File("music")), loose});
  EXPECT_TRUE(answers.Shown().empty());
  // The folder's files come sorted by path, a/1.mp3 before b/2.MP2, and the loose file follows
  // because it was dropped after the folder. Neither old.mp3, nor cover.jpg, nor the folder gets a
  // row.
  EXPECT_EQ(Column(0), (QStringList{first, second, loose, ""}));
  EXPECT_EQ(Cell(1, 2), "Title");
}

TEST_F(ListTest, OpenFolderStartsInTheLastFolderUsed) {
  fs::create_directories(dir.File("music/deep"));
  const QString song = MakeQFile("music/deep/s.mpa", &kSong, testsupport::kMpeg1Layer2);
  const QString folder = QString::fromStdString(dir.File("music"));
  answers.Push([&](QDialog& dialog) {
    auto* files = qobject_cast<QFileDialog*>(&dialog);
    EXPECT_EQ(files->fileMode(), QFileDialog::Directory);
    // The dialog is placed in the parent and the folder is selected by name, so the folder
    // accepted is "music" and not the directory the dialog displays.
    files->setDirectory(QString::fromStdString(dir.Path()));
    files->selectFile(QStringLiteral("music"));
    return int(QDialog::Accepted);
  });
  Action("OuvrirDossier1")->trigger();
  // The song lies one level below the chosen folder, so this also shows that subfolders are
  // searched.
  EXPECT_EQ(Column(0), (QStringList{song, ""}));

  // Both open dialogs start there next time.
  answers.Push([&](QDialog& dialog) {
    auto* files = qobject_cast<QFileDialog*>(&dialog);
    // What is remembered is the folder that was chosen, neither its parent, which the dialog
    // displayed, nor "deep", where the song was found.
    EXPECT_EQ(files->directory().absolutePath(), folder);
    EXPECT_EQ(files->nameFilters(),
              (QStringList{"Musique MPEG 1 Layer 3 (*.mp3)", "Audio MPEG (*.mp3 *.mp2 *.mpa)"}));
    return int(QDialog::Rejected);
  });
  window->Ouvrir1Click();
  // The dialog just before was rejected, so this one also shows that a cancelled choice leaves the
  // remembered folder alone.
  answers.Push([&](QDialog& dialog) {
    EXPECT_EQ(qobject_cast<QFileDialog*>(&dialog)->directory().absolutePath(), folder);
    return int(QDialog::Rejected);
  });
  window->OuvrirDossier1Click();
}

TEST_F(ListTest, TitleClickSortsStablyAsAFrenchReaderExpects) {
  const QStringList paths = ListWithTitles({"Zoé", "10", "Élodie", "2", "élan", "2"});
  ClickTitle(1);
  // "2" before "10" needs numbers compared by value, and "élan", "Élodie", "Zoé" needs accents and
  // case to weigh less than the letters: by character code, "É" would come after "Z". The blank
  // row stays last in both directions.
  EXPECT_EQ(Column(1), (QStringList{"2", "2", "10", "élan", "Élodie", "Zoé", ""}));
  EXPECT_EQ(Cell(0, 1), paths[3]);  // equal titles keep their order
  EXPECT_EQ(Cell(0, 2), paths[5]);
  EXPECT_TRUE(answers.Shown().empty());  // a title click opens nothing

  ClickTitle(1);
  EXPECT_EQ(Column(1), (QStringList{"Zoé", "Élodie", "élan", "10", "2", "2", ""}));
  // Equal titles keep their order when descending too: paths[3] is at row 5, ahead of paths[5].
  // Reversing the ascending result would swap the two.
  EXPECT_EQ(Cell(0, 5), paths[3]);
  EXPECT_EQ(window->SGListeMP3()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

  // Another column starts ascending again although the last sort was descending, and the rising
  // file names restore the order of listing.
  ClickTitle(0);
  EXPECT_EQ(Column(0), paths + QStringList{""});
}

TEST_F(ListTest, RowHeadersSelectRowsThatRetirerRemovesAndUndoBringsBack) {
  const QStringList paths = ListWithTitles({"A", "B", "C", "D"});
  ClickRowHeader(2);
  // Ctrl adds row 4 to the selected row 2, so one Delete takes "B" and "D", which are not
  // neighbours.
  ClickRowHeader(4, Qt::ControlModifier);
  EXPECT_TRUE(answers.Shown().empty());
  window->SGListeMP3()->setFocus();
  QTest::keyClick(window->SGListeMP3(), Qt::Key_Delete);
  EXPECT_EQ(Column(1), (QStringList{"A", "C", ""}));
  // Removing takes rows out of the list and leaves the files on disk.
  for (const QString& path : paths) EXPECT_TRUE(testsupport::FileExists(path.toStdString()));

  Action("Annuler1")->trigger();
  EXPECT_EQ(Column(1), (QStringList{"A", "B", "C", "D", ""}));
  Action("Retablir1")->trigger();
  EXPECT_EQ(Column(1), (QStringList{"A", "C", ""}));

  // After the redo, "A" and "C" are rows 1 and 2. Shift extends the selection from one to the
  // other, and removing both leaves row 0 and the blank row, hence a count of 2.
  ClickRowHeader(1);
  ClickRowHeader(2, Qt::ShiftModifier);
  Action("Retirer1")->trigger();
  EXPECT_EQ(RowCount(), 2);
  EXPECT_EQ(Action("Retirer1")->shortcut(), QKeySequence(Qt::Key_Delete));
}

TEST_F(ListTest, DeleteRemovesRowsOnlyWhileTheListHasTheFocus) {
  ListWithTitles({"A", "B"});
  window->activateWindow();
  QApplication::setActiveWindow(window.get());
  // Qt gives keyboard focus within the active window, so without this wait the checks on Delete
  // could pass or fail for the wrong reason.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  ClickRowHeader(1);
  for (QWidget* elsewhere :
       {static_cast<QWidget*>(window->SGnouveau()), static_cast<QWidget*>(Button("B_ecrit"))}) {
    SCOPED_TRACE(elsewhere->objectName().toStdString());
    elsewhere->setFocus();
    QTest::keyClick(elsewhere, Qt::Key_Delete);
    EXPECT_EQ(Column(1), (QStringList{"A", "B", ""}));
  }
  window->SGListeMP3()->setFocus();
  QTest::keyClick(window->SGListeMP3(), Qt::Key_Delete);
  EXPECT_EQ(Column(1), (QStringList{"B", ""}));
}

TEST_F(ListTest, UndoFollowsItsRowThroughSortingAndRemoval) {
  const QStringList paths = ListWithTitles({"b", "a", "c"});
  // Queued before the click, because the click opens the cell's dialog and does not return until
  // that is answered.
  answers.Push(TypeAndConfirm("z"));
  ClickCell(window->SGListeMP3(), 1, 1);  // "b" of the first file becomes "z"
  ClickTitle(1);                          // a, c, z
  ASSERT_EQ(Cell(0, 3), paths[0]);
  ClickRowHeader(1);
  Action("Retirer1")->trigger();  // "a" goes; the first file is now row 2

  Action("Annuler1")->trigger();  // the removal
  Action("Annuler1")->trigger();  // the cell
  // The rows stay in sorted order, a, c, and z turned back into b. Two undos reach the cell edit
  // although a sort came between it and the removal, so sorting takes no undo entry of its own.
  // The edit is undone in row 3, where its file now stands, and not in row 1, where it was made.
  EXPECT_EQ(Column(1), (QStringList{"a", "c", "b", ""}));
  EXPECT_EQ(Cell(0, 3), paths[0]);
  Action("Retablir1")->trigger();
  EXPECT_EQ(Cell(1, 3), "z");
  EXPECT_EQ(Action("Annuler1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
  EXPECT_EQ(Action("Retablir1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Y));
}

TEST_F(ListTest, ChangerAndDeducingAreOneUndoEachAndNouveauForgetsThem) {
  const QString path = MakeQFile("Singer - Song.mp3");
  // The same file is listed twice so that each command changes two rows, which a single undo then
  // has to take back together.
  window->AddFileToList(path, 0);
  window->AddFileToList(path, 0);
  window->SetCell(window->SGnouveau(), 3, 1, "Best of");
  Click("B_Album");
  // Answering No lets the deduction go ahead here: "Singer - Song" gives "Singer" as the artist of
  // both rows, in place of "Artiste Inconnu".
  answers.Push(Press(QMessageBox::No));
  Click("B_deduire");
  EXPECT_EQ(Column(2), (QStringList{"Singer", "Singer", ""}));

  Action("Annuler1")->trigger();
  EXPECT_EQ(Column(2), (QStringList{"Artiste Inconnu", "Artiste Inconnu", ""}));
  EXPECT_EQ(Column(3), (QStringList{"Best of", "Best of", ""}));
  Action("Annuler1")->trigger();
  EXPECT_EQ(Column(3), (QStringList{"", "", ""}));
  EXPECT_EQ(NewValue(3), "Best of");  // set by the program, not by the user: not undone
  // The commands and their undo work on the list. The file still holds its bare audio stream,
  // since nothing was written.
  EXPECT_EQ(testsupport::ReadFile(path.toStdString()), testsupport::MpegStream());

  // Puts the album change back, so that the list again holds something unsaved. That is what makes
  // Nouveau ask its question.
  Action("Retablir1")->trigger();
  answers.Push(Press(QMessageBox::Discard));  // "Best of" is not written
  window->Nouveau1Click();
  EXPECT_EQ(answers.TakeSeen().back().text, "Enregistrer les modifications ?");
  // The rows that the old entries refer to are gone, so the history is emptied and the action
  // greyed out.
  EXPECT_FALSE(window->UndoStack()->canUndo());
  EXPECT_FALSE(Action("Annuler1")->isEnabled());
}

TEST_F(ListTest, KeysMoveWithoutOpeningAndEnterOrF2Opens) {
  ListWithTitles({"A", "B"});
  window->activateWindow();
  QApplication::setActiveWindow(window.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  TCellGrid* grid = window->SGListeMP3();
  grid->setFocus();
  // Model index (0, 1) is the title of the first file, cell (1, 1). Down leads to the second file,
  // then Right and Left cancel out, which ends at index (1, 1), or cell (1, 2).
  grid->setCurrentIndex(List()->index(0, 1));
  QTest::keyClick(grid, Qt::Key_Down);
  QTest::keyClick(grid, Qt::Key_Right);
  QTest::keyClick(grid, Qt::Key_Left);
  EXPECT_TRUE(answers.Shown().empty());
  EXPECT_EQ(grid->currentIndex(), List()->index(1, 1));

  answers.Push(TypeAndConfirm("By Enter"));
  QTest::keyClick(grid, Qt::Key_Return);
  EXPECT_EQ(Cell(1, 2), "By Enter");
  answers.Push(TypeAndConfirm("By F2"));
  QTest::keyClick(grid, Qt::Key_F2);
  EXPECT_EQ(Cell(1, 2), "By F2");

  // Tab leaves the list at once, from any cell.
  QTest::keyClick(grid, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), window->SGnouveau());
  EXPECT_EQ(answers.Pending(), 0u);
}

TEST_F(ListTest, ListGrowsWithTheWindowAndTheRestFollowsItsBottom) {
  // Sizes are taken before the resize, because the expectations add the 120 and 300 pixels to
  // them.
  const int width = window->findChild<QWidget*>("ClientArea")->width();
  const QRect ecrit = Button("B_ecrit")->geometry();
  window->resize(window->width() + 120, window->height() + 300);
  QApplication::processEvents();
  // The list keeps its top at 40 and its lower edge lands at 469, while the grid below starts at
  // 539. Both grids take the whole extra width, whereas the button moves down by 300 and not
  // sideways.
  EXPECT_EQ(window->SGListeMP3()->geometry(), QRect(0, 40, width + 120, 429));
  EXPECT_EQ(window->SGnouveau()->geometry(), QRect(0, 539, width + 120, 58));
  EXPECT_EQ(Button("B_ecrit")->geometry(), ecrit.translated(0, 300));
  EXPECT_EQ(window->findChild<QLabel*>("Label3")->pos(), QPoint(176, 516));
}

TEST_F(ListTest, IgnorerToutAnswersTheRestOfTheLoadAndSumsItUp) {
  const QString a = MakeQFile("a.mp3", &kSong);
  // m1 and m2 are named but never created, so opening them fails with ENOENT. The third bad file
  // does exist, but its 600 letters hold no MPEG frame, which gives a different reason in the
  // summary.
  const QString m1 = QString::fromStdString(dir.File("m1.mp3"));
  const QString m2 = QString::fromStdString(dir.File("m2.mp3"));
  const QString text = QString::fromStdString(dir.File("notes.mp3"));
  testsupport::WriteFile(text.toStdString(), std::string(600, 'x'));
  answers.Push([](QDialog& dialog) {
    auto& box = static_cast<QMessageBox&>(dialog);
    // Enter passes over one file and Escape cancels, so neither key picks "Ignorer tout" by
    // accident.
    EXPECT_EQ(static_cast<QAbstractButton*>(box.defaultButton()), box.button(QMessageBox::Ignore));
    EXPECT_EQ(box.escapeButton(), box.button(QMessageBox::Cancel));
    return PressNamed("IgnorerTout")(dialog);
  });
  SummarySeen summary;
  answers.Push(ReadSummary(summary));
  Drop({m1, a, m2, text});
  // Two boxes for three bad files: the one for m1, where "Ignorer tout" is pressed, and the
  // summary. The files m2 and notes.mp3 raise none.
  EXPECT_EQ(answers.TakeSeen().size(), 2u);
  // Row 0, four files and the blank row make 6: files that could not be read are listed too.
  EXPECT_EQ(RowCount(), 6);
  // The system words this text and may translate it, so the expected reason is taken from the same
  // source instead of being spelled out.
  const QString gone = QString::fromLocal8Bit(std::strerror(ENOENT));
  // The count of 3 includes m1, the file whose box was answered, and the lines below keep the
  // order of the drop.
  EXPECT_EQ(summary.heading,
            QString::fromUtf8("3 fichiers illisibles ont été passés (Ignorer tout) :"));
  EXPECT_EQ(summary.lines,
            (QStringList{m1 + " : " + gone, m2 + " : " + gone,
                         text + QString::fromUtf8(" : aucune trame audio MPEG trouvée")}));

  // The next load asks again.
  answers.Push(Press(QMessageBox::Ignore));
  Drop({m1});
  // A single box means that the earlier "Ignorer tout" has lapsed, and that a file ignored by
  // itself brings no summary.
  EXPECT_EQ(answers.TakeSeen().size(), 1u);
}

TEST_F(ListTest, CloseDuringABoxCancelsItAndStopsTheCommand) {
  const QString a = MakeQFile("a.mp3", &kSong);
  const QString m1 = QString::fromStdString(dir.File("m1.mp3"));
  const QString m2 = QString::fromStdString(dir.File("m2.mp3"));
  window->AddFileToList(a, 0);
  answers.Push(Press(QMessageBox::Ignore));
  answers.Push(Press(QMessageBox::Ignore));
  Drop({m1, m2});
  // Clears the record of the two boxes from loading, so that the later count covers the writing
  // alone.
  answers.TakeSeen();
  window->SetCell(window->SGnouveau(), 1, 1, "New");
  Click("B_Titre");
  // m2 now exists and could be written. If the command went on after m1, the file would gain a tag
  // and the last check would fail.
  testsupport::WriteFile(dir.File("m2.mp3"), testsupport::MpegStream());

  // Writing: m1's box comes up and the window is asked to close meanwhile.
  answers.Push([&](QDialog& dialog) {
    window->close();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);  // answered Cancel by the close
    return dialog.result();
  });
  Click("B_ecrit");
  Settle();
  EXPECT_EQ(answers.TakeSeen().size(), 1u);  // no box after it, no summary
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(window->HasSharedAudio());
  // The first row was written before m1's box came up. Stopping the command does not take back
  // work already done.
  EXPECT_EQ(TagOf(a.toStdString()).title, "New");
  EXPECT_EQ(testsupport::ReadFile(dir.File("m2.mp3")), testsupport::MpegStream());  // never reached
}

TEST_F(ListTest, ProgressNamesTheRowBeingHandled) {
  const qint64 interval = TF_princ::PumpInterval();
  // The interval is static and so outlives this test, which is why the old value is kept and put
  // back after the click.
  TF_princ::SetPumpInterval(0);
  const QString a = MakeQFile("x - a.mp3", &kSong);
  const QString b = MakeQFile("x - b.mp3", &kSong);
  window->AddFileToList(a, 0);
  window->AddFileToList(b, 0);
  QStringList seen;
  // `value(0)` gives null when there is no label, where indexing an empty list would be undefined.
  // The assertion below then ends the test.
  auto* progress = window->statusBar()->findChildren<QLabel*>().value(0);
  ASSERT_NE(progress, nullptr);
  // The label is read at the moment a row's cells change, so the text must already name that row.
  // Reading it after the click would show the final state alone.
  QObject::connect(window->SGListeMP3()->Model(), &QAbstractItemModel::dataChanged, progress,
                   [&] { seen << progress->text(); });
  answers.Push(Press(QMessageBox::No));
  Click("B_deduire");
  TF_princ::SetPumpInterval(interval);
  EXPECT_TRUE(seen.contains("1 / 2 : " + a)) << seen.join(" | ").toStdString();
  EXPECT_TRUE(seen.contains("2 / 2 : " + b)) << seen.join(" | ").toStdString();
}

TEST_F(ListTest, SortByMenuReachesEveryColumnWithoutAMouse) {
  ListWithTitles({"b", "a", "c"});
  // The menu and one of its actions share the name "Trier1", and the type asked for tells them
  // apart. The action sorts column 1, the titles.
  auto* menu = window->menuBar()->findChild<QMenu*>("Trier1");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->actions().size(), window->SGListeMP3()->model()->columnCount());
  menu->findChild<QAction*>("Trier1")->trigger();
  EXPECT_EQ((QStringList{Cell(1, 1), Cell(1, 2), Cell(1, 3)}), (QStringList{"a", "b", "c"}));
  menu->findChild<QAction*>("Trier1")->trigger();  // again: the other way
  EXPECT_EQ((QStringList{Cell(1, 1), Cell(1, 2), Cell(1, 3)}), (QStringList{"c", "b", "a"}));
}

}  // namespace
}  // namespace editortest
