/*
 * Drives the rename command through its button and checks the question it asks, the names on disk,
 * the rows of the list and the summary of failures. A typical test makes files in the temporary
 * folder, adds them to the list, types artist and title into the grid, then queues its dialog
 * answers before the click, because the boxes open while the click is still running. The grid's
 * cells are the source of the new names, so what is typed there decides the target. After the
 * click, disk and rows must agree on what was renamed.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <cstring>
#include <filesystem>

#include "RenameQuestion.h"
#include "WindowTest.h"

namespace editortest {
namespace {

using testsupport::FileExists;
using testsupport::Tag;

class RenameTest : public WindowTest {
 protected:
  // Builds the full path a name would have in the test folder without creating the file, so it can
  // also stand for a target that does not exist yet.
  QString Path(const std::string& name) const { return QString::fromStdString(dir.File(name)); }
  // Row 0 of the grid is the title row, so row 1 is the first file.
  void SetNames(int row, const QString& artist, const QString& title) {
    window->SetCell(window->SGListeMP3(), 2, row, artist);
    window->SetCell(window->SGListeMP3(), 1, row, title);
  }
  // Must match the window's message letter for letter; callers append " : " and the reason.
  QString Failure(const QString& from, const QString& to) const {
    return "Le fichier " + from + QString::fromUtf8(" n'a pas pu être renomé en ") + to;
  }
  const QString kQuestion = QString::fromUtf8(
      "Etes-vous sûr de vouloir changer les noms des fichiers MP3 par\n"
      " \"<artiste> - <Titre>.<extention>\" ");
};

TEST_F(RenameTest, CancelWritesNoTagAndRenamesNothing) {
  const std::string path = MakeFile("a.mp3");
  window->AddFileToList(QString::fromStdString(path), 0);
  SetNames(1, "A", "T");
  answers.Push(Press(QMessageBox::Cancel));
  Click("B_NomFichier");
  const auto shown = answers.TakeSeen();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, kQuestion);
  EXPECT_EQ(shown[0].icon, QMessageBox::Question);
  EXPECT_EQ(shown[0].buttons, QMessageBox::Yes | QMessageBox::Cancel);
  EXPECT_EQ(shown[0].detailedText,
            QString::fromStdString(path) + QString::fromUtf8(" → ") + Path("A - T.mp3"));
  // Typed names are tag changes too, so an untouched stream proves that Cancel stops the writing
  // as well as the renaming.
  EXPECT_EQ(testsupport::ReadFile(path), testsupport::MpegStream());
}

// The extension follows the audio, not the old name: two.mp3 with a layer 3 stream keeps .mp3,
// while three.wav with a layer 2 stream gets .mpa.
TEST_F(RenameTest, YesWritesRenamesWithTheStreamExtensionAndRefreshesRows) {
  const QString l3 = MakeQFile("one.MP3");
  const QString mpeg2 = MakeQFile("two.mp3", nullptr, testsupport::kMpeg2Layer3);
  const QString l2 = MakeQFile("three.wav", nullptr, testsupport::kMpeg1Layer2);
  for (const QString& path : {l3, mpeg2, l2}) window->AddFileToList(path, 0);
  // Forty characters are more than an ID3v1 title can hold: the file name keeps all 40, while the
  // refreshed row shows 30.
  SetNames(1, "A", QString(40, u't'));
  SetNames(2, "B", "T");
  SetNames(3, "C", "T");
  answers.Push(Press(QMessageBox::Yes));
  Click("B_NomFichier");

  const QString first = Path("A - " + std::string(40, 't') + ".mp3");
  EXPECT_TRUE(FileExists(first.toStdString()));
  EXPECT_TRUE(FileExists(dir.File("B - T.mp3")));
  EXPECT_TRUE(FileExists(dir.File("C - T.mpa")));
  EXPECT_FALSE(FileExists(l3.toStdString()));
  EXPECT_EQ(Row(1), (QStringList{first, QString(30, u't'), "A", "", "    ", " ", "", ""}));
  EXPECT_EQ(Cell(0, 2), Path("B - T.mp3"));
  // Three files plus the title row and the trailing row: renaming updates rows in place and adds
  // none.
  EXPECT_EQ(RowCount(), 5);
}

TEST_F(RenameTest, TakenNamesAndEscapesFailInOneSummaryAndKeepTheirFiles) {
  const QString first = MakeQFile("1.mp3");
  const QString second = MakeQFile("2.mp3");
  const QString escape = MakeQFile("3.mp3");
  for (const QString& path : {first, second, escape}) window->AddFileToList(path, 0);
  // The artist goes into the path as typed, so "../.. - x.mp3" contains a slash and would land in
  // the parent folder.
  SetNames(3, "../..", "x");
  const QString placeholder = Path("Artiste Inconnu - Sans Titre.mp3");
  const QString escaped = Path("../.. - x.mp3");

  QString details;
  // Answers are used in the order they were pushed: this one meets the question, the next one the
  // summary. The details are copied out before Yes is pressed, while the dialog is still open.
  answers.Push([&](QDialog& dialog) {
    details = static_cast<TRenameQuestion&>(dialog).Details();
    return Press(QMessageBox::Yes)(dialog);
  });
  SummarySeen summary;
  answers.Push(ReadSummary(summary));
  Click("B_NomFichier");

  const QStringList lines = details.split(u'\n');
  ASSERT_EQ(lines.size(), 3);
  // A name made of the placeholders is flagged.
  EXPECT_EQ(lines[0],
            first + QString::fromUtf8(" → ") + placeholder +
                QString::fromUtf8("   [nom fait de « Artiste Inconnu » ou « Sans Titre »]"));
  // The first file claims the placeholder name, so the question already carries a note for the
  // second. The text of the note itself is not compared.
  EXPECT_TRUE(lines[1].startsWith(second + QString::fromUtf8(" → ") + placeholder + "   ["));
  EXPECT_TRUE(lines[2].startsWith(escape + QString::fromUtf8(" → ") + escaped + "   ["));

  EXPECT_EQ(answers.TakeSeen().size(), 2u);  // the question and the summary
  EXPECT_EQ(summary.heading, QString::fromUtf8("2 fichiers n'ont pas pu être renommés :"));
  // The second file meets the name the first has just taken, hence the system's text for EEXIST;
  // the third is refused for its path, without a system error.
  EXPECT_EQ(summary.lines, (QStringList{Failure(second, placeholder) + " : " +
                                            QString::fromLocal8Bit(std::strerror(EEXIST)),
                                        Failure(escape, escaped) + " : nom hors du dossier"}));
  // Model rows leave out the title row, so 0, 1 and 2 here are rows 1, 2 and 3 of the grid.
  EXPECT_FALSE(window->SGListeMP3()->Model()->Marked(0));
  EXPECT_TRUE(window->SGListeMP3()->Model()->Marked(1));
  EXPECT_TRUE(window->SGListeMP3()->Model()->Marked(2));
  EXPECT_TRUE(FileExists(placeholder.toStdString()));
  EXPECT_TRUE(FileExists(second.toStdString()));
  EXPECT_TRUE(FileExists(escape.toStdString()));
  EXPECT_EQ(Cell(0, 1), placeholder);
  EXPECT_EQ(Cell(0, 2), second);
}

TEST_F(RenameTest, MissingFileIsPlannedAsFailingAndLeavesItsNameToOthers) {
  const QString missing = MakeQFile("gone.mp3");
  const QString other = MakeQFile("other.mp3");
  for (const QString& path : {missing, other}) window->AddFileToList(path, 0);
  SetNames(1, "A", "T");
  SetNames(2, "A", "T");
  // Removed after loading, so its row is still there when the command starts.
  std::filesystem::remove(missing.toStdString());
  const QString target = Path("A - T.mp3");
  const QString gone = QString::fromLocal8Bit(std::strerror(ENOENT));

  QString details;
  answers.Push([&](QDialog& dialog) {
    details = static_cast<TRenameQuestion&>(dialog).Details();
    return Press(QMessageBox::Yes)(dialog);
  });
  SummarySeen summary;  // no box waits while the command is open: the summary tells it
  answers.Push(ReadSummary(summary));
  Click("B_NomFichier");

  // The missing file is planned with .mpa and the readable one with .mp3. The second line has no
  // note, since the file that is gone does not compete for the name.
  EXPECT_EQ(details.split(u'\n'),
            (QStringList{missing + QString::fromUtf8(" → ") + Path("A - T.mpa") + "   [" + gone +
                             QString::fromUtf8(" : ne sera pas renommé]"),
                         other + QString::fromUtf8(" → ") + target}));
  EXPECT_TRUE(FileExists(target.toStdString()));
  EXPECT_EQ(Cell(0, 2), target);
  // One file, told once: renaming refuses it for the reason writing did.
  EXPECT_EQ(summary.heading, QString::fromUtf8("1 fichier n'a pas pu être écrit ou renommé :"));
  EXPECT_EQ(summary.lines, (QStringList{missing + " : " + gone}));
}

TEST_F(RenameTest, FileThatAlreadyHasItsNameIsRefreshed) {
  const Tag tag{"T", "A", "", "2000", "", 0, 1};
  const QString path = MakeQFile("A - T.mp3", &tag);
  window->AddFileToList(path, 0);
  // The file name already matches artist and title, so the command has a tag to write but no file
  // to move.
  window->SetCell(window->SGListeMP3(), 3, 1, "Album typed");
  answers.Push(Press(QMessageBox::Yes));
  Click("B_NomFichier");
  // One box means the question alone: a target equal to the file's own path does not count as a
  // taken name.
  EXPECT_EQ(answers.TakeSeen().size(), 1u);
  EXPECT_EQ(Row(1), (QStringList{path, "T", "A", "Album typed", "2000", "Classic Rock", "", ""}));
}

TEST_F(RenameTest, EmptyListAsksAndDoesNothing) {
  answers.Push(Press(QMessageBox::Yes));
  Click("B_NomFichier");
  EXPECT_EQ(answers.TakeSeen().size(), 1u);
}

TEST_F(RenameTest, TheQuestionLaysItsFieldsOutAndCanLeaveUntaggedFilesOut) {
  const Tag tag{"T", "A", "", "2000", "", 0, 1};
  const QString tagged = MakeQFile("tagged.mp3", &tag);
  const QString bare = MakeQFile("bare.mp3");
  for (const QString& path : {tagged, bare}) window->AddFileToList(path, 0);

  answers.Push(InRename([&](TRenameQuestion& question) {
    question.resize(900, 500);
    // Lets the layout take in the new size before positions are read.
    QApplication::processEvents();
    // Every field stands below the question and above the list, whole.
    auto* text = question.findChild<QLabel*>("L_question");
    auto* pattern = question.findChild<QLineEdit*>("E_modele");
    auto* portable = question.findChild<QCheckBox*>("CB_portable");
    auto* untagged = question.findChild<QCheckBox*>("CB_sansTag");
    QTableWidget* names = question.Names();
    // A failing ASSERT leaves just this lambda, not the test around it.
    ASSERT_TRUE(text && pattern && portable && untagged && names);
    // Mapped to the dialog because y() alone is relative to each widget's own parent.
    const auto top = [&](QWidget* w) { return w->mapTo(&question, QPoint(0, 0)).y(); };
    EXPECT_LT(top(text), top(pattern));
    EXPECT_LT(top(pattern), top(portable));
    EXPECT_LT(top(portable), top(untagged));
    EXPECT_LT(top(untagged), top(names));
    EXPECT_GE(portable->width(), portable->sizeHint().width());
    EXPECT_GT(names->height(), 200);  // the list takes the room the dialog is given
    ASSERT_EQ(names->rowCount(), 2);
    // This table has no title row among its items, so row 1 is the second file.
    EXPECT_EQ(names->item(1, 0)->text(), "bare.mp3");
    EXPECT_EQ(names->item(1, 1)->toolTip(), Path("Artiste Inconnu - Sans Titre.mp3"));
    EXPECT_FALSE(names->item(1, 2)->text().isEmpty());  // flagged

    // The click must rebuild the list at once, and Details() must follow it.
    QTest::mouseClick(untagged, Qt::LeftButton);
    EXPECT_EQ(names->rowCount(), 1);
    EXPECT_EQ(question.Details(), tagged + QString::fromUtf8(" → ") + Path("A - T.mp3"));
  }));
  Click("B_NomFichier");
  EXPECT_TRUE(FileExists(dir.File("A - T.mp3")));
  // A file left out gets no tag either: its bytes are still the bare stream.
  EXPECT_EQ(testsupport::ReadFile(bare.toStdString()), testsupport::MpegStream());
  EXPECT_EQ(Cell(0, 2), bare);
}

}  // namespace
}  // namespace editortest
