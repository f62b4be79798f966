/*
 * Checks the name patterns that the rename question and the deduce question share as an idea:
 * fields between percent signs, with plain text around them. A handler runs while the question is
 * open, types a pattern into it and reads the preview or the state of the buttons, then the
 * question is answered. The results are compared on disk, in the cells and in the summary box.
 * Each test opens its question again at the end to see that the last accepted choice is
 * remembered.
 */
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "RenameQuestion.h"
#include "WindowTest.h"

namespace editortest {
namespace {

using testsupport::FileExists;
using testsupport::Tag;

class PatternTest : public WindowTest {
 protected:
  QString Path(const std::string& name) const { return QString::fromStdString(dir.File(name)); }
  static QLineEdit* Pattern(QWidget& box) {
    auto* edit = box.findChild<QLineEdit*>("E_modele");
    EXPECT_NE(edit, nullptr);
    return edit;
  }
  static QAbstractButton* YesButton(QWidget& box) {
    return box.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Yes);
  }
  // Types key by key instead of setting the text, so that the box reacts as it does to a user. The
  // old pattern is deleted first, since typing would otherwise depend on where the cursor stands.
  static void TypePattern(QWidget& box, const QString& text) {
    Pattern(box)->selectAll();
    QTest::keyClick(Pattern(box), Qt::Key_Delete);
    QTest::keyClicks(Pattern(box), text);
  }
};

TEST_F(PatternTest, RenameDetailsFollowThePatternAndItIsRemembered) {
  const std::string path = MakeFile("a.mp3");
  window->AddFileToList(QString::fromStdString(path), 0);
  window->SetCell(window->SGListeMP3(), cmds::kArtistColumn, 1, "A");
  window->SetCell(window->SGListeMP3(), cmds::kTitleColumn, 1, QString(40, u't'));
  window->SetCell(window->SGListeMP3(), cmds::kTrackColumn, 1, "3");

  QString before, after;
  // The last argument of `InRename` accepts the question when true and refuses it when false.
  answers.Push(InRename(
      [&](TRenameQuestion& box) {
        EXPECT_EQ(Pattern(box)->text(), "%A% - %T%");
        before = box.Details();
        // Track "3" comes out as "03" under "%TR,R,2,0%". With this pattern the title of 40
        // letters is cut to 30 and the line says that characters are lost, while the default
        // pattern showed all 40.
        TypePattern(box, "%TR,R,2,0% %T%");
        after = box.Details();
      },
      true));
  Click("B_NomFichier");

  const QString arrow = QString::fromUtf8(" → ");
  EXPECT_EQ(before,
            QString::fromStdString(path) + arrow + Path("A - " + std::string(40, 't') + ".mp3"));
  EXPECT_EQ(after, QString::fromStdString(path) + arrow +
                       Path("03 " + std::string(30, 't') + ".mp3") +
                       QString::fromUtf8("   [caractères perdus]"));
  const std::string renamed = dir.File("03 " + std::string(30, 't') + ".mp3");
  EXPECT_TRUE(FileExists(renamed));
  // The track had been typed into the list alone, so finding it in the renamed file shows that the
  // command writes the tag as well.
  EXPECT_EQ(TagOf(renamed).track, 3);
  EXPECT_EQ(Cell(0, 1), QString::fromStdString(renamed));

  answers.Push(InRename(
      [](TRenameQuestion& box) { EXPECT_EQ(Pattern(box)->text(), "%TR,R,2,0% %T%"); }, false));
  Click("B_NomFichier");
  // Nothing left in the queue proves that the second question did open and that its check was run.
  EXPECT_EQ(answers.Pending(), 0u);
}

TEST_F(PatternTest, UsbStickNamesAndAnUnclosedPattern) {
  const std::string path = MakeFile("a.mp3");
  window->AddFileToList(QString::fromStdString(path), 0);
  // The slash would make "AC" a folder, so with the default pattern the preview reports that the
  // file will not be renamed.
  window->SetCell(window->SGListeMP3(), cmds::kArtistColumn, 1, "AC/DC");
  window->SetCell(window->SGListeMP3(), cmds::kTitleColumn, 1, "Why? Is it: so");

  answers.Push(InRename(
      [](TRenameQuestion& box) {
        EXPECT_TRUE(box.Details().endsWith(
            QString::fromUtf8("[nom hors du dossier : ne sera pas renommé]")));
        // A field without its closing percent sign makes the pattern invalid, which disables Yes
        // until it is corrected.
        TypePattern(box, "%A");
        EXPECT_FALSE(YesButton(box)->isEnabled());
        TypePattern(box, "%A% - %T%");
        auto* portable = box.findChild<QCheckBox*>("CB_portable");
        ASSERT_NE(portable, nullptr);
        EXPECT_EQ(portable->text(),
                  QString::fromUtf8("Noms compatibles clés USB (FAT, exFAT, NTFS)"));
        QTest::mouseClick(portable, Qt::LeftButton);
        EXPECT_TRUE(YesButton(box)->isEnabled());
        // With the box ticked, "/" and ":" become "-" and "?" is dropped: "AC/DC - Why? Is it: so"
        // turns into "AC-DC - Why Is it- so".
        EXPECT_TRUE(box.Details().contains("AC-DC - Why Is it- so.mp3"));
      },
      true));
  Click("B_NomFichier");
  EXPECT_TRUE(FileExists(dir.File("AC-DC - Why Is it- so.mp3")));

  answers.Push(InRename(
      [](TRenameQuestion& box) {
        EXPECT_TRUE(box.findChild<QCheckBox*>("CB_portable")->isChecked());
      },
      false));
  Click("B_NomFichier");
}

TEST_F(PatternTest, DeduceWithAPatternReportsNamesThatDoNotMatchOnce) {
  window->AddFileToList(MakeQFile("05 - Band - Song.mp3"), 0);
  // Neither of the next two names fits the three-part pattern used below: "Other" has no separator
  // and "x - y" has just one.
  const QString other = MakeQFile("Other.mp3");
  window->AddFileToList(other, 0);
  const QString third = MakeQFile("x - y.mp3");
  window->AddFileToList(third, 0);
  const QString artistBefore = Cell(cmds::kArtistColumn, 1);

  answers.Push(InQuestion(
      [](QMessageBox& box) {
        EXPECT_EQ(Pattern(box)->text(), "%A% - %T%");
        TypePattern(box, "%TR% - %A%");
        EXPECT_TRUE(box.button(QMessageBox::No)->isEnabled());
        // %BR% is refused when deducing, so No, the button that starts the deduction, is disabled.
        TypePattern(box, "%TR% - %BR%");
        EXPECT_FALSE(box.button(QMessageBox::No)->isEnabled());
        TypePattern(box, "%TR% - %A% - %T%");
      },
      QMessageBox::No));
  SummarySeen summary;
  answers.Push(ReadSummary(summary));
  Click("B_deduire");

  // "05" in the name is stored as the number 5.
  EXPECT_EQ(Cell(cmds::kTrackColumn, 1), "5");
  EXPECT_EQ(Cell(cmds::kArtistColumn, 1), "Band");
  EXPECT_EQ(Cell(cmds::kTitleColumn, 1), "Song");
  // A name that does not match leaves its row untouched, and it is reported in the summary instead
  // of in a box of its own.
  EXPECT_EQ(Cell(cmds::kTitleColumn, 2), "Sans Titre");
  EXPECT_EQ(answers.Pending(), 0u);
  EXPECT_TRUE(summary.heading.startsWith(QString::fromUtf8("2 noms ne suivent pas le modèle")));
  EXPECT_TRUE(summary.heading.contains("%TR% - %A% - %T%"));
  EXPECT_EQ(summary.lines, (QStringList{other, third}));

  // The deduction, track included, is one entry of "Annuler".
  window->Annuler1Click();
  EXPECT_EQ(Cell(cmds::kTrackColumn, 1), "");
  EXPECT_EQ(Cell(cmds::kArtistColumn, 1), artistBefore);
  window->Retablir1Click();
  EXPECT_EQ(Cell(cmds::kTrackColumn, 1), "5");

  answers.Push(
      InQuestion([](QMessageBox& box) { EXPECT_EQ(Pattern(box)->text(), "%TR% - %A% - %T%"); },
                 QMessageBox::Cancel));
  Click("B_deduire");
}

}  // namespace
}  // namespace editortest
