/*
 * Checks how cells are edited: through the dialog that a click or Enter opens on a cell, and
 * through the buttons that copy one new value into all file rows. Each test queues what is to be
 * done in the dialog before the click that opens it, then reads the grid. Texts pass through two
 * limits, one while typing and one when the dialog is accepted, and the tests keep them apart.
 * Cells are given as column first, row second.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "WindowTest.h"

namespace editortest {
namespace {

using testsupport::Tag;

// One file is listed, so row 1 is the file and row 2 the trailing row.
class EditTest : public WindowTest {
 protected:
  EditTest() {
    path = MakeQFile("a song with a rather long name.mp3", &kSong);
    window->AddFileToList(path, 0);
  }
  const Tag kSong{"Title", "Artist", "Album", "1999", "Comment", 7, 8};
  QString path;
};

// Each dialog is cancelled, so every case finds the row as the constructor left it.
TEST_F(EditTest, EachFieldOpensItsKindOfInput) {
  struct Case {
    int column;
    QString label;
    bool genres;
    bool readOnly;
    int maxLength;
    QString shown;
  };
  const Case cases[] = {
      {0, "Adresse MP3", false, true, 30, ""},  // the path, filled below
      {1, "Titre", false, false, 30, "Title"},
      {2, "Artiste", false, false, 30, "Artist"},
      {3, "Album", false, false, 30, "Album"},
      {4, QString::fromUtf8("Année"), false, false, 4, "1999"},
      {5, "Genre", true, false, 30, ""},
      {6, "Commentaire", false, false, 30, "Comment"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    answers.Push(InFieldDialog(
        [&](TF_modif& dialog) {
          EXPECT_EQ(dialog.windowTitle(), "Merliva ID3 - Modification");
          EXPECT_EQ(dialog.L_titre()->text(), c.label);
          EXPECT_EQ(dialog.CBgenres()->isVisible(), c.genres);
          EXPECT_EQ(dialog.E_modif()->isVisible(), !c.genres);
          EXPECT_EQ(dialog.E_modif()->isReadOnly(), c.readOnly);
          EXPECT_EQ(dialog.MaxLength(), c.maxLength);
          if (c.genres) {
            // Checked by ASSERT because the last name is read by its index below: 126 entries run
            // from 0 to 125.
            ASSERT_EQ(dialog.CBgenres()->count(), 126);
            EXPECT_EQ(dialog.CBgenres()->itemText(0), "Blues");
            EXPECT_EQ(dialog.CBgenres()->itemText(125), "Dance Hall");
            EXPECT_EQ(dialog.CBgenres()->currentText(), "Jazz");  // the row's genre
            EXPECT_EQ(dialog.focusWidget(), dialog.CBgenres());
          } else {
            EXPECT_EQ(dialog.E_modif()->text(), c.column == 0 ? path : c.shown);
            EXPECT_EQ(dialog.focusWidget(), dialog.E_modif());
          }
        },
        /*ok=*/false));
    ClickCell(window->SGListeMP3(), c.column, 1);
    // Without this a click that opened no dialog would pass, as the checks inside it would never
    // run.
    EXPECT_EQ(answers.Pending(), 0u);
  }
}

TEST_F(EditTest, TypedTextReplacesTheCellOnOkOnly) {
  answers.Push(TypeAndConfirm("New Title"));
  ClickCell(window->SGListeMP3(), 1, 1);
  EXPECT_EQ(Cell(1, 1), "New Title");

  answers.Push(InFieldDialog([](TF_modif& d) { QTest::keyClicks(d.E_modif(), "xyz"); }, false));
  ClickCell(window->SGListeMP3(), 1, 1);
  EXPECT_EQ(Cell(1, 1), "New Title");

  answers.Push(InFieldDialog(
      [](TF_modif& d) {
        // Escape has to discard the typed text just as Cancel does.
        QTest::keyClicks(d.E_modif(), "xyz");
        QTest::keyClick(&d, Qt::Key_Escape);
      },
      false));
  ClickCell(window->SGListeMP3(), 2, 1);
  EXPECT_EQ(Cell(2, 1), "Artist");
}

TEST_F(EditTest, TypingStopsAtTheFieldLimitButLongTextsStayWhole) {
  answers.Push(TypeAndConfirm(QString(35, u'x')));
  ClickCell(window->SGListeMP3(), 3, 1);
  EXPECT_EQ(Cell(3, 1), QString(30, u'x'));

  answers.Push(TypeAndConfirm("abcd5"));
  ClickCell(window->SGListeMP3(), 4, 1);
  EXPECT_EQ(Cell(4, 1), "abcd");

  // SetCell puts in more than could be typed. The dialog shows all 40 characters, refuses further
  // ones but allows deleting; Backspace leaves 39, and only OK cuts them to 30.
  const QString long40(40, u't');
  window->SetCell(window->SGListeMP3(), 1, 1, long40);
  answers.Push(InFieldDialog([&](TF_modif& d) {
    EXPECT_EQ(d.E_modif()->text(), long40);
    QTest::keyClick(d.E_modif(), Qt::Key_End);
    QTest::keyClicks(d.E_modif(), "more");  // refused: the text is past the limit
    QTest::keyClick(d.E_modif(), Qt::Key_Backspace);
  }));
  ClickCell(window->SGListeMP3(), 1, 1);
  EXPECT_EQ(Cell(1, 1), QString(30, u't')) << "accepted text is fitted into the field";
}

// The œ becomes "oe", the long dash "-" and the euro sign "EUR", while ç is in Latin-1 and stays.
// The hint appears only when fitting changes the text, so "Été" keeps it hidden.
TEST_F(EditTest, TypedTextIsFittedAndTheDialogSaysWhatWillBeWritten) {
  const QString typed = QString::fromUtf8("C\u0153ur \u2013 5\u20ac \u00e7a");
  const QString fitted = QString::fromUtf8("Coeur - 5EUR \u00e7a");
  answers.Push(InFieldDialog([&](TF_modif& d) {
    EXPECT_TRUE(d.L_ecrit()->isHidden()) << "Title needs no fitting";
    // QTest types only ASCII keys: other characters arrive as an input method would set them.
    d.E_modif()->setText(QString::fromUtf8("\u00c9t\u00e9"));
    EXPECT_TRUE(d.L_ecrit()->isHidden());
    d.E_modif()->setText(typed);
    EXPECT_FALSE(d.L_ecrit()->isHidden());
    EXPECT_EQ(d.L_ecrit()->text(), QString::fromUtf8("Sera \u00e9crit : ") + fitted);
    EXPECT_EQ(d.L_ecrit()->textFormat(), Qt::PlainText);
  }));
  ClickCell(window->SGListeMP3(), 6, 1);
  EXPECT_EQ(Cell(6, 1), fitted) << "the grid shows what will be written";

  // The grid of new values fits its text by the same rule when edited in the dialog: four Cyrillic
  // letters become "NOCH", the soft sign leaving nothing.
  answers.Push(InFieldDialog(
      [](TF_modif& d) { d.E_modif()->setText(QString::fromUtf8("\u041d\u041e\u0427\u042c")); }));
  ClickCell(window->SGnouveau(), 2, 1);
  EXPECT_EQ(NewValue(2), "NOCH");
}

TEST_F(EditTest, PathDialogIsReadOnlyAndOkKeepsTheWholePath) {
  answers.Push(InFieldDialog([](TF_modif& d) { QTest::keyClicks(d.E_modif(), "zzz"); }));
  ClickCell(window->SGListeMP3(), 0, 1);
  EXPECT_EQ(Cell(0, 1), path);
  // Guards the test itself: a path within 30 characters would not show whether OK cuts it.
  EXPECT_GT(path.size(), 30);
}

TEST_F(EditTest, GenreIsChosenFromTheListAndOpensOnTheRowsGenre) {
  answers.Push(InFieldDialog(
      [](TF_modif& d) { d.CBgenres()->setCurrentIndex(d.CBgenres()->findText("Rock")); }));
  ClickCell(window->SGListeMP3(), 5, 1);
  EXPECT_EQ(Cell(5, 1), "Rock");

  answers.Push(InFieldDialog([](TF_modif&) {}, false));
  ClickCell(window->SGListeMP3(), 5, 1);
  EXPECT_EQ(Cell(5, 1), "Rock");

  // Cell, Enter, Enter keeps the genre: the list opens on it.
  answers.Push(InFieldDialog([](TF_modif& d) { EXPECT_EQ(d.CBgenres()->currentText(), "Rock"); }));
  ClickCell(window->SGListeMP3(), 5, 1);
  EXPECT_EQ(Cell(5, 1), "Rock");

  // A code without a name (" ") opens on no choice and stays so.
  window->SetCell(window->SGListeMP3(), 5, 1, " ");
  // An index of -1 means that nothing is chosen. Accepting it must give back the blank and not the
  // first genre of the list.
  answers.Push(InFieldDialog([](TF_modif& d) { EXPECT_EQ(d.CBgenres()->currentIndex(), -1); }));
  ClickCell(window->SGListeMP3(), 5, 1);
  EXPECT_EQ(Cell(5, 1), " ");
}

TEST_F(EditTest, TheTrailingRowTakesNothingAndNewValuesCanBeEdited) {
  // The trailing row lists no file: what was typed there went nowhere, so it opens no dialog.
  ClickCell(window->SGListeMP3(), 1, 2);
  EXPECT_TRUE(answers.TakeSeen().empty());
  EXPECT_EQ(Cell(1, 2), "");
  // Heading, one file and the trailing row: the click added none.
  EXPECT_EQ(RowCount(), 3);

  answers.Push(TypeAndConfirm("New Artist"));
  ClickCell(window->SGnouveau(), 2, 1);
  EXPECT_EQ(NewValue(2), "New Artist");
  EXPECT_EQ(Cell(2, 1), "Artist");  // nothing reaches the list before "Changer"
}

TEST_F(EditTest, ArrowsMoveAndEnterOpensTheDialog) {
  // The first click opens a dialog too, which is cancelled; it serves to make column 1 the current
  // cell, from which the arrow moves to column 2.
  answers.Push(InFieldDialog([](TF_modif&) {}, false));
  ClickCell(window->SGListeMP3(), 1, 1);
  QTest::keyClick(window->SGListeMP3(), Qt::Key_Right);
  EXPECT_EQ(answers.Pending(), 0u);
  answers.Push(TypeAndConfirm("By keys"));
  QTest::keyClick(window->SGListeMP3(), Qt::Key_Enter);
  EXPECT_EQ(Cell(2, 1), "By keys");
  QTest::keyClick(window->SGListeMP3(), Qt::Key_A);  // letters do not jump to a cell
  EXPECT_EQ(answers.Pending(), 0u);
}

// The copy is fitted to its field while the source cell is left as it was: the title is cut from
// 40 characters to 30 and the year "20245" to "2024". The genre is copied whole, and an empty
// value is copied as well, which clears the album.
TEST_F(EditTest, ChangerCopiesTheNewValueIntoEveryFileRow) {
  struct Case {
    const char* button;
    int column;
    QString value;
    QString copied;
  };
  const QString long40(40, u'v');
  const Case cases[] = {
      {"B_Titre", 1, long40, QString(30, u'v')},
      {"B_Artiste", 2, QString::fromUtf8("\u0141ukasz \u017bal"), "Lukasz Zal"},
      {"B_Album", 3, "", ""},
      {"B_Annee", 4, "20245", "2024"},
      {"B_Genre", 5, long40, long40},
      {"B_Commentaire", 6, "C", "C"},
  };
  // The same file is listed twice, giving two file rows and the trailing row as row 3.
  window->AddFileToList(path, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    window->SetCell(window->SGnouveau(), c.column, 1, c.value);
    Click(c.button);
    EXPECT_EQ(Cell(c.column, 1), c.copied);
    EXPECT_EQ(Cell(c.column, 2), c.copied);
    EXPECT_EQ(Cell(c.column, 3), "");  // the trailing row
    EXPECT_EQ(NewValue(c.column), c.value) << "the new value stays as typed";
  }
  // The path column is not reached by any of the copies.
  EXPECT_EQ(Cell(0, 1), path);
}

TEST_F(EditTest, ChangerWithoutFilesChangesNothing) {
  window->Nouveau1Click();
  window->SetCell(window->SGnouveau(), 1, 1, "T");
  Click("B_Titre");
  // The trailing row is no file row, so it takes no value and no row is added for it.
  EXPECT_EQ(RowCount(), 2);
  EXPECT_EQ(Cell(1, 1), "");
}

}  // namespace
}  // namespace editortest
