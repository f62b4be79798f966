/*
 * Exercises track numbers from the grid cell to the file on disk: typed into one row, copied to
 * the whole list, or handed out by the numbering command. A test queues its dialog answers first,
 * because the click or command that opens a dialog returns only once the queued answer has run. It
 * then compares cells, undo and redo results, the recorded dialog texts and, where writing
 * matters, the bytes of the file. Grid rows count from 1 here.
 */
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "WindowTest.h"

namespace editortest {
namespace {

using testsupport::Tag;

class TrackTest : public WindowTest {};

TEST_F(TrackTest, TrackCellTakesANumberAndCutsTheCommentWhenWritten) {
  Tag tag;
  tag.title = "Title";
  // An ID3v1 comment has 30 bytes, and a track number takes the last two. 29 characters therefore
  // fit while there is no track and lose one as soon as there is one.
  tag.comment = std::string(29, 'c');
  const std::string path = MakeFile("a.mp3", &tag);
  window->AddFileToList(QString::fromStdString(path), 0);
  EXPECT_EQ(Cell(cmds::kTrackColumn, 1), "");

  answers.Push(InFieldDialog([](TF_modif& dialog) {
    EXPECT_EQ(dialog.L_titre()->text(), "Piste");
    ASSERT_NE(dialog.SEpiste(), nullptr);
    EXPECT_EQ(dialog.SEpiste()->minimum(), 0);
    EXPECT_EQ(dialog.SEpiste()->maximum(), 255);
    EXPECT_EQ(dialog.SEpiste()->value(), 0);
    // This says something only because InFieldDialog shows the dialog before running the lambda;
    // in a dialog still hidden, the edit would count as invisible anyway.
    EXPECT_FALSE(dialog.E_modif()->isVisible());
    dialog.SEpiste()->setValue(12);
  }));
  answers.Push(Press(QMessageBox::Ok));  // the comment was cut
  ClickCell(window->SGListeMP3(), cmds::kTrackColumn, 1);

  EXPECT_EQ(Cell(cmds::kTrackColumn, 1), "12");
  EXPECT_EQ(Cell(cmds::kCommentColumn, 1), QString(28, u'c'));
  const auto shown = answers.TakeSeen();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[1].text.contains("28"));

  // The track and the cut it made are one entry of "Annuler".
  window->Annuler1Click();
  EXPECT_EQ(Cell(cmds::kTrackColumn, 1), "");
  EXPECT_EQ(Cell(cmds::kCommentColumn, 1), QString(29, u'c'));
  window->Retablir1Click();
  EXPECT_EQ(Cell(cmds::kTrackColumn, 1), "12");
  EXPECT_EQ(Cell(cmds::kCommentColumn, 1), QString(28, u'c'));

  Click("B_ecrit");
  const Tag written = TagOf(path);
  EXPECT_EQ(written.track, 12);
  EXPECT_EQ(written.comment, std::string(28, 'c'));
  EXPECT_EQ(written.title, "Title");
}

TEST_F(TrackTest, ChangerSetsTheTrackOfEveryRow) {
  window->AddFileToList(MakeQFile("a.mp3"), 0);
  window->AddFileToList(MakeQFile("b.mp3"), 0);
  answers.Push(InFieldDialog([](TF_modif& dialog) { dialog.SEpiste()->setValue(4); }));
  // The value goes into the new-value grid first and touches no list row; the button then copies
  // it to both rows, and a single undo takes both back.
  ClickCell(window->SGnouveau(), cmds::kTrackColumn, 1);
  Click("B_Piste");
  EXPECT_EQ(Cell(cmds::kTrackColumn, 1), "4");
  EXPECT_EQ(Cell(cmds::kTrackColumn, 2), "4");
  EXPECT_EQ(answers.Pending(), 0u);
  window->Annuler1Click();
  EXPECT_EQ(Cell(cmds::kTrackColumn, 1), "");
  EXPECT_EQ(Cell(cmds::kTrackColumn, 2), "");
}

TEST_F(TrackTest, NumberingFollowsTheListOverallOrPerFolder) {
  QDir(QString::fromStdString(dir.Path())).mkdir("sub");
  // The folders are interleaved on purpose. Numbered overall the rows give 1, 2, 3; per folder
  // they give 1, 1, 2, because b.mp3 is third in the list but second in its folder.
  const QStringList files{MakeQFile("a.mp3"), MakeQFile("sub/a.mp3"), MakeQFile("b.mp3")};
  for (const QString& file : files) window->AddFileToList(file, 0);

  const auto numbers = [this] {
    return QStringList{Cell(cmds::kTrackColumn, 1), Cell(cmds::kTrackColumn, 2),
                       Cell(cmds::kTrackColumn, 3)};
  };
  answers.Push(Press(QMessageBox::Yes));
  window->Numeroter1Click();
  EXPECT_EQ(numbers(), (QStringList{"1", "2", "3"}));

  answers.Push(Press(QMessageBox::No));
  window->Numeroter1Click();
  EXPECT_EQ(numbers(), (QStringList{"1", "1", "2"}));
  window->Annuler1Click();
  EXPECT_EQ(numbers(), (QStringList{"1", "2", "3"}));
  window->Retablir1Click();
  EXPECT_EQ(numbers(), (QStringList{"1", "1", "2"}));

  answers.Push(Press(QMessageBox::Cancel));
  // The 9 differs from what either numbering would put in row 1, so finding it afterwards shows
  // that Cancel left the cells alone.
  window->SetCell(window->SGListeMP3(), cmds::kTrackColumn, 1, "9");
  window->Numeroter1Click();
  EXPECT_EQ(Cell(cmds::kTrackColumn, 1), "9");
  // Numbering fills the cells only: the user writes.
  EXPECT_EQ(testsupport::ReadFile(files[0].toStdString()), testsupport::MpegStream());
}

TEST_F(TrackTest, NumberingPast255SaysWhereItStopped) {
  std::vector<TGridModel::Row> rows;
  // Two rows more than the highest track, 255. The rows go straight into the model, so no files
  // need to exist for them.
  for (int i = 1; i <= 257; ++i) {
    TGridModel::Row row;
    row.cells = {QString::fromStdString(dir.File("f" + std::to_string(1000 + i) + ".mp3")),
                 "T",
                 "A",
                 "",
                 "",
                 "",
                 "",
                 "9",
                 ""};
    rows.push_back(std::move(row));
  }
  window->SGListeMP3()->Model()->AppendRows(std::move(rows));
  answers.Push(Press(QMessageBox::Yes));
  answers.Push(Press(QMessageBox::Ok));
  window->Numeroter1Click();
  const auto shown = answers.TakeSeen();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[1].text.contains("ligne 256")) << shown[1].text.toStdString();
  // Model rows count from 0 and Cell from 1, so row 256 is the one built with i = 256, the first
  // left without a number.
  EXPECT_TRUE(shown[1].text.contains(Cell(0, 256)));
  EXPECT_EQ(Cell(7, 255), "255");
  EXPECT_EQ(Cell(7, 256), "9");  // kept
}

}  // namespace
}  // namespace editortest
