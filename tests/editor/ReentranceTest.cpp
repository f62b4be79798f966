#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include "WindowTest.h"

namespace editortest {
namespace {

using testsupport::Tag;

// Loads that hand events to the window at every pump point of the analysis, so that what the
// user does meanwhile happens inside the analysis of the first file.
class ReentranceTest : public WindowTest {
 protected:
  ReentranceTest() : interval(TF_princ::PumpInterval()) {
    TF_princ::SetPumpInterval(0);
    big = QString::fromStdString(dir.File("big.mp3"));
    testsupport::WriteFile(big.toStdString(),
                           std::string(64 * 1024, '\0'));  // no frame: a long scan
    a = MakeQFile("a.mp3", &kSong);
    b = MakeQFile("b.mp3", &kSong);
    c = MakeQFile("c.mp3", &kSong);
  }
  ~ReentranceTest() override { TF_princ::SetPumpInterval(interval); }

  // Runs `meanwhile` once the load of big, a and b has started. Big holds no frame: its box
  // comes up unless the window was asked to close meanwhile.
  void LoadWhile(std::function<void()> meanwhile, bool boxShown = true) {
    if (boxShown) answers.Push(Press(QMessageBox::Ignore));
    bool ran = false;
    window->AddDroppedFiles({big, a, b});
    QTimer::singleShot(0, window.get(), [&] {
      ran = true;
      EXPECT_TRUE(window->Busy());
      meanwhile();
    });
    Settle();
    EXPECT_TRUE(ran);
  }

  const Tag kSong{"Title", "Artist", "Album", "1999", "Comment", 7, 8};
  const qint64 interval;
  QString big, a, b, c;
};

TEST_F(ReentranceTest, CommandsMenuAndCellsAreRefusedWhileLoading) {
  window->SetCell(window->SGnouveau(), 1, 1, "Changed");
  LoadWhile([&] {
    Click("B_ecrit");
    Click("B_NomFichier");
    Click("B_deduire");
    Click("B_Titre");
    window->Nouveau1Click();
    window->Ouvrir1Click();
    ClickCell(window->SGListeMP3(), 1, 1);
    ClickCell(window->SGnouveau(), 1, 1);
  });
  EXPECT_EQ(answers.TakeSeen().size(), 1u);  // only the analysis's own box
  ASSERT_EQ(RowCount(), 5);
  EXPECT_EQ(Cell(0, 1), big);
  EXPECT_EQ(Cell(1, 2), "Title");
  EXPECT_EQ(TagOf(a.toStdString()).title, "Title");
  EXPECT_FALSE(window->Busy());
}

TEST_F(ReentranceTest, FilesDroppedWhileLoadingComeAfterInOrder) {
  LoadWhile([&] { Drop({c, a}); });
  ASSERT_EQ(RowCount(), 7);
  EXPECT_EQ((QStringList{Cell(0, 1), Cell(0, 2), Cell(0, 3), Cell(0, 4), Cell(0, 5)}),
            (QStringList{big, a, b, c, a}));
}

TEST_F(ReentranceTest, CloseWaitsForTheAnalysisThenStopsTheRest) {
  LoadWhile(
      [&] {
        window->close();
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->HasSharedAudio());
      },
      false);
  EXPECT_TRUE(answers.Shown().empty());
  Settle();
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(window->HasSharedAudio());
  EXPECT_EQ(RowCount(), 3);  // the file being analysed got its row, the others never started

  // After the release nothing reaches the record any more.
  window->B_ecritClick();
  window->AddDroppedFiles({c});
  Settle();
  EXPECT_EQ(RowCount(), 3);
}

TEST_F(ReentranceTest, LongWorkShowsItsProgress) {
  QString seen;
  LoadWhile([&] {
    const auto labels = window->statusBar()->findChildren<QLabel*>();
    for (QLabel* label : labels) {
      if (label->isVisible() && label->objectName() != "L_compte") seen = label->text();
    }
  });
  EXPECT_EQ(seen, "1 / 3 : " + big);
}

}  // namespace
}  // namespace editortest
