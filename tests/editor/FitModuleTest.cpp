#include <QLineEdit>
#include <QTest>
#include <cstdlib>

#include "FitGuard.h"
#include "WindowTest.h"

namespace editortest {
namespace {

using testsupport::Tag;

// Run by the test "editor_missing_icu_module", from a copy of this program in a folder without
// the ICU module: text that is not plain ASCII cannot be fitted there.
class FitModuleTest : public WindowTest {
 protected:
  void SetUp() override {
    if (std::getenv("MERLIVA_TEST_WITHOUT_ICU") == nullptr) {
      GTEST_SKIP() << "runs only from a copy without the ICU module";
    }
  }
};

TEST_F(FitModuleTest, MissingModuleIsToldOnceInFrenchAndTheValueIsNotTaken) {
  const Tag song{"Title", "Artist", "Album", "1999", "Comment", 0, 8};
  const std::string path = MakeFile("a.mp3", &song);
  window->AddFileToList(QString::fromStdString(path), 0);
  const QString typed = QString::fromUtf8("Łukasz");
  const QString message = FitFailureMessage(typed);
  EXPECT_TRUE(message.contains("merlivaid3-icufit.so"));
  EXPECT_TRUE(message.contains(typed));

  // The field dialog: the value is refused, the cell keeps its text, one box says why.
  answers.Push(InFieldDialog([&](TF_modif& dialog) { dialog.E_modif()->setText(typed); }));
  answers.Push(Press(QMessageBox::Ok));
  ClickCell(window->SGListeMP3(), 1, 1);
  auto shown = answers.TakeSeen();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].text, message);
  EXPECT_EQ(Cell(1, 1), "Title");

  // A column copied from the new values: nothing changes, one box.
  window->SetCell(window->SGnouveau(), 2, 1, typed);
  answers.Push(Press(QMessageBox::Ok));
  Click("B_Artiste");
  shown = answers.TakeSeen();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, FitFailureMessage(typed));
  EXPECT_EQ(Cell(2, 1), "Artist");

  // Writing a row whose cell needs the module: that file is left as it was, the summary says
  // why, and the window goes on.
  window->SetCell(window->SGListeMP3(), 3, 1, typed);
  SummarySeen summary;
  answers.Push(ReadSummary(summary));
  Click("B_ecrit");
  ASSERT_EQ(summary.lines.size(), 1);
  EXPECT_EQ(summary.lines[0], QString::fromStdString(path) + " : " + message);
  EXPECT_EQ(TagOf(path).album, "Album");
  EXPECT_FALSE(window->Busy());
}

}  // namespace
}  // namespace editortest
