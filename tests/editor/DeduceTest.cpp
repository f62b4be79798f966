/*
 * Drives the button that deduces artist and title from file names of the form "artist - title".
 * Each test queues its answer to the opening question, clicks the button and then reads the cells,
 * which are given as column first, row second. The answer decides whether rows that already have
 * values are left alone. Names that do not follow the pattern end up in a summary after the run.
 */
#include "WindowTest.h"

namespace editortest {
namespace {

using testsupport::Tag;

// Row 1 is a file without a tag and row 2 one with a tag, so the answers Yes and No give different
// results on the same list.
class DeduceTest : public WindowTest {
 protected:
  DeduceTest() {
    window->AddFileToList(MakeQFile("Plain - Song.mp3"), 0);
    window->AddFileToList(MakeQFile("Tagged - Song.mp3", &kSong), 0);
  }
  // Initialised before the constructor's body runs, which is why the body may pass its address.
  const Tag kSong{"Title", "Artist", "Album", "1999", "Comment", 7, 8};
  const QString kQuestion = QString::fromUtf8(
      "Voulez vous uniquement déduire les tags des MP3s qui n'en ont pas ?\n\n"
      "Cliquez sur \"Oui\" pour chercher les tags des MP3s qui n'en ont pas, et sur \"Non\" "
      "pour les chercher pour tous.");
};

TEST_F(DeduceTest, QuestionComesFirstWithItsButtons) {
  answers.Push(Press(QMessageBox::Cancel));
  Click("B_deduire");
  const auto shown = answers.TakeSeen();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, kQuestion);
  EXPECT_EQ(shown[0].icon, QMessageBox::Question);
  EXPECT_EQ(shown[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  EXPECT_EQ(shown[0].format, Qt::PlainText);
  // Cancelling leaves the placeholders of the untagged row in place.
  EXPECT_EQ(Cell(1, 1), "Sans Titre");
  EXPECT_EQ(Cell(2, 1), "Artiste Inconnu");
}

TEST_F(DeduceTest, YesDeducesOnlyForFilesWithoutTag) {
  answers.Push(Press(QMessageBox::Yes));
  Click("B_deduire");
  EXPECT_EQ(Cell(1, 1), "Song");
  EXPECT_EQ(Cell(2, 1), "Plain");
  EXPECT_EQ(Cell(1, 2), "Title");
  EXPECT_EQ(Cell(2, 2), "Artist");
}

TEST_F(DeduceTest, NoDeducesForEveryFile) {
  answers.Push(Press(QMessageBox::No));
  Click("B_deduire");
  EXPECT_EQ(Cell(1, 2), "Song");
  EXPECT_EQ(Cell(2, 2), "Tagged");
  // Only artist and title come from the name; the album keeps its value.
  EXPECT_EQ(Cell(3, 2), "Album");
}

TEST_F(DeduceTest, EmptyListStillAsks) {
  window->Nouveau1Click();
  answers.Push(Press(QMessageBox::No));
  Click("B_deduire");
  EXPECT_EQ(answers.TakeSeen().size(), 1u);
  // The grid's heading and its trailing row remain when no file is listed.
  EXPECT_EQ(RowCount(), 2);
}

// The rule reads the cells as they stand, not the file: typed (or imported) values count, and a
// typed placeholder lets its partner be deduced.
TEST_F(DeduceTest, UntaggedOnlyJudgesTheCellsNotTheFile) {
  window->SetCell(window->SGListeMP3(), 1, 1, "Typed Title");  // the untagged file's row
  window->SetCell(window->SGListeMP3(), 2, 1, "Typed Artist");
  window->SetCell(window->SGListeMP3(), 1, 2, "Sans Titre");  // the tagged file's row
  answers.Push(Press(QMessageBox::Yes));
  Click("B_deduire");
  EXPECT_EQ(Cell(1, 1), "Typed Title");
  EXPECT_EQ(Cell(2, 1), "Typed Artist");
  EXPECT_EQ(Cell(1, 2), "Sans Titre");
  EXPECT_EQ(Cell(2, 2), "Tagged");  // deduced from the title placeholder
}

TEST_F(DeduceTest, DeducedTextIsFittedAndNamesWithoutTheSeparatorAreReported) {
  window->Nouveau1Click();
  const QString foreign = MakeQFile("Łukasz Żal - Ζ.mp3");
  const QString bare = MakeQFile("01.mp3");
  window->AddFileToList(foreign, 0);
  window->AddFileToList(bare, 0);
  SummarySeen summary;
  answers.Push(Press(QMessageBox::Yes));
  answers.Push(ReadSummary(summary));
  Click("B_deduire");
  EXPECT_EQ(Cell(2, 1), "Lukasz Zal");  // what the tag will hold
  EXPECT_EQ(Cell(1, 1), "Z");
  // Without a separator the whole name becomes the title, and the file is reported as well.
  EXPECT_EQ(Cell(1, 2), "01");
  EXPECT_EQ(summary.lines, QStringList{bare});
  EXPECT_TRUE(summary.heading.startsWith(QString::fromUtf8("1 nom ne suit pas le modèle")));
}

}  // namespace
}  // namespace editortest
