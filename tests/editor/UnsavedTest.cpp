// Never losing work: what drops the list's changes asks first, the status line counts them, and
// writing or renaming offers the values of an ID3v2 tag the list has not imported.
#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>

#include "WindowTest.h"

namespace editortest {
namespace {

using testsupport::Tag;

class UnsavedTest : public WindowTest {
 protected:
  // Reads the label as it stands; right after a change it can still show the old count, which is
  // why CountsLater runs the event loop first.
  QString Counts() const { return window->findChild<QLabel*>("L_compte")->text(); }
  // Lets the queued count of the list happen.
  QString CountsLater() {
    Settle();
    return Counts();
  }
  // Setting the new-value cell changes no file's row. The button then copies the title to the
  // whole list, so with two files loaded both rows count as changed.
  void ChangeTitles(const QString& title) {
    window->SetCell(window->SGnouveau(), cmds::kTitleColumn, 1, title);
    Click("B_Titre");
  }
  // Works on a copy in the scratch folder, so writing tags in a test leaves the shared fixture as
  // it was.
  QString CopyFixture(const std::string& fixture, const std::string& name) {
    const std::string path = dir.File(name);
    testsupport::WriteFile(path, testsupport::Fixture(fixture));
    return QString::fromStdString(path);
  }
  const Tag kSong{"Title", "Artist", "Album", "1999", "Comment", 7, 8};
};

// Each way of dropping the list: what it does once allowed, and whether it did it.
struct Leaving {
  const char* name;
  std::function<void(TF_princ&)> act;
  std::function<bool(TF_princ&)> done;
};

// The actions take the window as an argument because the test builds a new one for each round. An
// empty list reports a row count of 2, not 0, which is how the last entry knows that the list was
// dropped.
const Leaving kLeavings[] = {
    {"Quitter", [](TF_princ& w) { w.findChild<QAction*>("Quitter1")->trigger(); },
     [](TF_princ& w) { return !w.isVisible(); }},
    {"closing", [](TF_princ& w) { w.close(); }, [](TF_princ& w) { return !w.isVisible(); }},
    {"Nouveau", [](TF_princ& w) { w.findChild<QAction*>("Nouveau1")->trigger(); },
     [](TF_princ& w) { return w.RowCount(w.SGListeMP3()) == 2; }},
};

// Three ways of leaving times three answers make nine rounds. Cancel must keep the window, the
// list and the edit; Discard must leave with the file untouched; Save must write before leaving.
TEST_F(UnsavedTest, DroppingChangedCellsAsksAndEachAnswerDoesWhatItSays) {
  for (const Leaving& drop : kLeavings) {
    for (const QMessageBox::StandardButton button :
         {QMessageBox::Cancel, QMessageBox::Discard, QMessageBox::Save}) {
      SCOPED_TRACE(std::string(drop.name) + " " + std::to_string(button));
      // A closed window has let its files go: each round has a window of its own.
      window.reset();
      // make_unique builds the new window before the assignment destroys the old one, so without
      // the reset above two windows would exist together for a moment.
      window = std::make_unique<TF_princ>();
      window->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
      // Made again in each round, so that a title saved by an earlier round cannot pass for the
      // result of this one.
      const std::string path = MakeFile("song.mp3", &kSong);
      window->AddFileToList(QString::fromStdString(path), 0);
      ChangeTitles("Changed");
      answers.Push(Press(button));
      drop.act(*window);

      const auto seen = answers.TakeSeen();
      // Stops here on a wrong count, since seen[0] is read next. Taking the record also empties
      // it, so the next round starts from zero.
      ASSERT_EQ(seen.size(), 1u);
      EXPECT_EQ(seen[0].text, "Enregistrer les modifications ?");
      EXPECT_EQ(drop.done(*window), button != QMessageBox::Cancel);
      EXPECT_EQ(TagOf(path).title, button == QMessageBox::Save ? "Changed" : "Title");
      if (button == QMessageBox::Cancel) {
        EXPECT_EQ(Cell(cmds::kTitleColumn, 1), "Changed");
      }
    }
  }
}

TEST_F(UnsavedTest, TheQuestionNamesItsButtonsInFrench) {
  window->AddFileToList(MakeQFile("song.mp3", &kSong), 0);
  ChangeTitles("Changed");
  QStringList captions;
  // The captions are read inside the answer, while the box is being shown. Capturing by reference
  // works because the answer runs within Nouveau1Click, before captions goes out of scope.
  answers.Push([&](QDialog& dialog) {
    auto* box = qobject_cast<QMessageBox*>(&dialog);
    for (const auto button : {QMessageBox::Save, QMessageBox::Discard, QMessageBox::Cancel}) {
      // A missing button yields an empty caption, so the comparison below fails with a readable
      // list instead of crashing.
      captions << (box->button(button) ? box->button(button)->text() : QString());
    }
    // Hands over to the ordinary Press answer, so the box is still closed through its own button.
    return Press(QMessageBox::Cancel)(dialog);
  });
  window->Nouveau1Click();
  EXPECT_EQ(captions, (QStringList{QString::fromUtf8("&Écrire"),
                                   QString::fromUtf8("&Ne pas écrire"), "Annuler"}));
}

// No answer is queued in this test, so a question at any of the three points is reported at once
// as an unexpected dialog. The points are a list just loaded, an edit undone and an edit written.
TEST_F(UnsavedTest, NothingIsAskedWhileTheCellsAreWhatTheFilesHold) {
  const std::string path = MakeFile("song.mp3", &kSong);
  window->AddFileToList(QString::fromStdString(path), 0);
  window->Nouveau1Click();  // just loaded
  EXPECT_EQ(window->RowCount(window->SGListeMP3()), 2);

  window->AddFileToList(QString::fromStdString(path), 0);
  ChangeTitles("Changed");
  window->findChild<QAction*>("Annuler1")->trigger();  // back to the file's own
  window->Nouveau1Click();
  EXPECT_EQ(window->RowCount(window->SGListeMP3()), 2);

  window->AddFileToList(QString::fromStdString(path), 0);
  ChangeTitles("Written");
  Click("B_ecrit");
  EXPECT_TRUE(window->close());
  // TakeSeen is not called before this, so the record covers the whole test and not just the last
  // step.
  EXPECT_TRUE(answers.Shown().empty());
}

TEST_F(UnsavedTest, WhatCouldNotBeWrittenKeepsTheWindowOpen) {
  const std::string path = MakeFile("song.mp3", &kSong);
  window->AddFileToList(QString::fromStdString(path), 0);
  ChangeTitles("Changed");
  // With the file gone the save must fail. Two dialogs follow in this order, the question and then
  // the failure summary, and the answers are queued to match.
  std::filesystem::remove(path);
  SummarySeen summary;
  answers.Push(Press(QMessageBox::Save));
  answers.Push(ReadSummary(summary));
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(summary.lines.size(), 1);
  // The edit is still in the cell, so the user can try again; closing here would have lost it.
  EXPECT_EQ(Cell(cmds::kTitleColumn, 1), "Changed");
}

TEST_F(UnsavedTest, TheStatusLineCountsFilesAndChangedRows) {
  EXPECT_EQ(CountsLater(), "Aucun fichier");
  const QString a = MakeQFile("a.mp3", &kSong);
  window->AddFileToList(a, 0);
  EXPECT_EQ(CountsLater(), "1 fichier");
  window->AddFileToList(MakeQFile("b.mp3", &kSong), 0);
  EXPECT_EQ(CountsLater(), "2 fichiers");
  // Changes row 1 alone, hence one file and the singular wording.
  window->SetCell(window->SGListeMP3(), cmds::kAlbumColumn, 1, "Other");
  EXPECT_EQ(CountsLater(), "2 fichiers, dont 1 modifi\u00e9 non \u00e9crit");
  // Row 1 now has two changed cells, album and title, but counts once: the line counts rows, so
  // the total is 2 and not 3.
  ChangeTitles("New");
  EXPECT_EQ(CountsLater(), "2 fichiers, dont 2 modifi\u00e9s non \u00e9crits");
  Click("B_ecrit");
  EXPECT_EQ(CountsLater(), "2 fichiers");
}

// Only the fixture has an ID3v2 tag that was not imported; the plain file is there to show that it
// is neither counted nor named. Cancel must leave the file as it was, No must write the cells as
// they stand, and Yes must fill the untouched cells from the ID3v2 tag first.
TEST_F(UnsavedTest, WritingOffersTheId3v2ValuesForCellsTheUserLeftAlone) {
  for (const auto button : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Yes}) {
    SCOPED_TRACE(button);
    const QString utf8 = CopyFixture("id3v2-mid3v2-v24-utf8.mp3", "utf8.mp3");
    const QString plain = MakeQFile("plain.mp3", &kSong);
    const std::string before = testsupport::ReadFile(utf8.toStdString());
    window->AddFileToList(utf8, 0);
    window->AddFileToList(plain, 0);
    // The artist as loaded, before the offer. It is what No must write and what the cell must
    // still show after Cancel.
    const QString fileArtist = Cell(cmds::kArtistColumn, 1);
    // Gives row 1 a cell of the user's own, next to an artist cell left alone, so one write shows
    // both treatments.
    window->SetCell(window->SGListeMP3(), cmds::kTitleColumn, 1, "Mine");

    answers.Push(Press(button));
    Click("B_ecrit");
    const auto seen = answers.TakeSeen();
    ASSERT_GE(seen.size(), 1u);
    EXPECT_TRUE(seen[0].text.startsWith("1 fichier a un tag ID3v2")) << seen[0].text.toStdString();
    EXPECT_EQ(seen[0].detailedText, utf8);
    if (button == QMessageBox::Cancel) {
      EXPECT_EQ(testsupport::ReadFile(utf8.toStdString()), before);
      EXPECT_EQ(Cell(cmds::kArtistColumn, 1), fileArtist);
    } else {
      const Tag written = TagOf(utf8.toStdString());
      EXPECT_EQ(written.title, "Mine");  // the user's cell is never replaced
      EXPECT_EQ(written.artist,
                button == QMessageBox::Yes ? "dong jing shi bian" : fileArtist.toStdString());
    }
    // After Cancel the title "Mine" is still unwritten, so emptying the list asks. After No or Yes
    // it has been written and nothing is asked; an answer queued then would be left over and
    // picked up by the next round.
    if (button == QMessageBox::Cancel) answers.Push(Press(QMessageBox::Discard));
    window->Nouveau1Click();
    // Clears the Discard question of the Cancel round, so that seen[0] in the next round is that
    // round's own offer.
    answers.TakeSeen();
  }
}

// Both runs answer Cancel, so the file keeps its name throughout; what differs is the question
// being cancelled, first the ID3v2 offer and then the rename itself.
TEST_F(UnsavedTest, RenamingOffersTheId3v2ValuesFirst) {
  const QString utf8 = CopyFixture("id3v2-mid3v2-v24-utf8.mp3", "utf8.mp3");
  window->AddFileToList(utf8, 0);
  answers.Push(Press(QMessageBox::Cancel));
  Click("B_NomFichier");
  const auto seen = answers.TakeSeen();
  ASSERT_EQ(seen.size(), 1u);  // given up before the rename question
  EXPECT_TRUE(seen[0].text.startsWith("1 fichier a un tag ID3v2"));
  EXPECT_TRUE(std::filesystem::exists(utf8.toStdString()));

  // Imported by hand, nothing is offered.
  Click("B_importV2");
  answers.Push(Press(QMessageBox::Cancel));
  Click("B_NomFichier");
  EXPECT_EQ(answers.TakeSeen().size(), 1u);  // the rename question alone
}

}  // namespace
}  // namespace editortest
