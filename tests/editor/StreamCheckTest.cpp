/*
 * Runs the check, repair and undo actions of the menu on copies of fixture files and compares row
 * states, icons, tooltips, box texts and file bytes. A row starts unchecked; the check makes it
 * sound or damaged, and the repair works from that result, so the check has to come first. The
 * fixture class gives each test its own journal in a temporary folder, apart from the folder of
 * the audio files. The last test stops a check halfway by clicking from a timer that fires while
 * the check is running.
 */
#include <QAction>
#include <QPushButton>
#include <QTimer>

#include "WindowTest.h"
#include "journal/Installation.h"

// "Vérifier les fichiers" shows each row's state, only when asked; "Réparer les fichiers"
// previews, repairs through the journal and says in one summary what it could not mend.
namespace editortest {
namespace {

using testsupport::Fixture;
using testsupport::ReadFile;

class StreamCheckTest : public WindowTest {
 protected:
  // The ASSERT returns from this helper alone; the calling test goes on after a missing action.
  void Trigger(const char* action) {
    QAction* item = window->findChild<QAction*>(action);
    ASSERT_NE(item, nullptr) << action;
    item->trigger();
  }
  // Bytes in extra go after the fixture's own, as junk at the end. The file is written before it
  // is added, since the window is given its path.
  std::string CopyFixture(const std::string& name, const std::string& extra = "") {
    const std::string path = dir.File(name);
    testsupport::WriteFile(path, Fixture(name) + extra);
    window->AddFileToList(QString::fromStdString(path), 0);
    return path;
  }
  // Tests count grid rows, where 0 is the title row; the model starts at the first file, hence the
  // - 1.
  QVariant Data(int row, int role) const {
    TGridModel* model = window->SGListeMP3()->Model();
    return model->data(model->index(row - 1, 0), role);
  }
  TGridModel::Row::Stream State(int row) const {
    return window->SGListeMP3()->Model()->StreamState(row - 1);
  }
  // Declared before journal, which is built from its path; members are destroyed in reverse order,
  // so the journal goes before the folder it uses.
  testsupport::TempDir state;
  journal::Installation journal{state.Path()};
};

TEST_F(StreamCheckTest, StatesComeOnlyFromAnExplicitCheck) {
  CopyFixture("stream-sound-tags.mp3");
  CopyFixture("stream-junk.mp3");
  ASSERT_EQ(RowCount(), 4);  // the title row and the trailing row too
  for (int row : {1, 2}) {
    EXPECT_EQ(State(row), TGridModel::Row::Stream::kUnchecked);
    EXPECT_TRUE(Data(row, Qt::DecorationRole).isNull()) << "no icon at load";
    EXPECT_TRUE(Data(row, Qt::ToolTipRole).isNull());
  }

  Trigger("Verifier1");
  EXPECT_EQ(State(1), TGridModel::Row::Stream::kSound);
  EXPECT_EQ(Data(1, Qt::ToolTipRole).toString(), QString::fromUtf8("État : sain."));
  EXPECT_EQ(State(2), TGridModel::Row::Stream::kDamaged);
  EXPECT_FALSE(Data(2, Qt::DecorationRole).isNull());
  EXPECT_EQ(Data(2, Qt::ToolTipRole).toString(),
            QString::fromUtf8("État : \n700 octets avant la première trame, à 0\n"
                              "600 octets qui ne sont pas de l'audio entre les trames, à 22669\n"
                              "300 octets qui ne sont pas de l'audio après la dernière trame, à "
                              "59153"));
  // Damage alone opens no box: the check reports through the rows.
  EXPECT_TRUE(answers.Shown().empty());
}

TEST_F(StreamCheckTest, RepairPreviewsThenRepairsAndUndoPutsEveryByteBack) {
  const std::string sound = CopyFixture("stream-sound-tags.mp3");
  const std::string junk = CopyFixture("stream-junk.mp3");
  answers.Push(Press(QMessageBox::Ok));
  Trigger("Reparer1");
  ASSERT_EQ(answers.Shown().size(), 1u);
  EXPECT_EQ(answers.Shown()[0].text,
            QString::fromUtf8("Vérifiez d'abord les fichiers (Fichier, Vérifier les fichiers)."));
  // Empties the record of boxes, so that the count of 2 further down covers the No and the Yes.
  answers.TakeSeen();

  Trigger("Verifier1");
  answers.Push(Press(QMessageBox::No));
  Trigger("Reparer1");
  EXPECT_EQ(ReadFile(junk), Fixture("stream-junk.mp3")) << "No: nothing repaired";
  answers.Push(Press(QMessageBox::Yes));
  Trigger("Reparer1");
  const auto shown = answers.TakeSeen();
  ASSERT_EQ(shown.size(), 2u);
  // Counts the damaged file alone, though the list holds two.
  EXPECT_EQ(shown[1].text, QString::fromUtf8("Réparer 1 fichier ? Annuler la dernière écriture le "
                                             "remet en l'état."));
  EXPECT_EQ(shown[1].detailedText,
            QString::fromStdString(junk) +
                QString::fromUtf8("\n    supprimer : 700 octets avant la première trame, à 0"
                                  "\n    supprimer : 600 octets qui ne sont pas de l'audio entre "
                                  "les trames, à 22669\n    supprimer : 300 octets qui ne sont "
                                  "pas de l'audio après la dernière trame, à 59153"));
  // The three pieces removed: 700 + 600 + 300 = 1600 bytes.
  EXPECT_EQ(ReadFile(junk).size(), Fixture("stream-junk.mp3").size() - 1600);
  EXPECT_EQ(ReadFile(sound), Fixture("stream-sound-tags.mp3"));
  EXPECT_EQ(State(2), TGridModel::Row::Stream::kSound) << "checked again after the repair";

  // Undoing asks for confirmation too, so it needs an answer of its own.
  answers.Push(Press(QMessageBox::Yes));
  Trigger("AnnulerEcriture1");
  EXPECT_EQ(ReadFile(junk), Fixture("stream-junk.mp3"));
}

TEST_F(StreamCheckTest, WhatCannotBeMendedGoesToTheOneSummary) {
  // Junk after the frames goes; the failing CRC stays and is told.
  const std::string crc = CopyFixture("stream-crc-bad.mp3", std::string(300, 'j'));
  Trigger("Verifier1");
  // The first answer is for the preview, the second for the summary that follows the repair.
  answers.Push(Press(QMessageBox::Yes));
  SummarySeen summary;
  answers.Push(ReadSummary(summary));
  Trigger("Reparer1");
  EXPECT_EQ(summary.heading, QString::fromUtf8("1 fichier n'a pas pu être réparé :"));
  EXPECT_EQ(summary.lines,
            QStringList{QString::fromStdString(crc) +
                        QString::fromUtf8(" : non réparable : CRC faux dans la trame à 1440")});
  // The 300 bytes of junk are gone and the frame with the bad CRC is kept as it was, so the file
  // equals the plain fixture and its row still counts as damaged.
  EXPECT_EQ(ReadFile(crc), Fixture("stream-crc-bad.mp3"));
  EXPECT_EQ(State(1), TGridModel::Row::Stream::kDamaged);
}

// Pressed once the first row shows its state: "Arrêter" stops before the next file.
class StopAfterFirstState {
 public:
  // The old pump interval is saved before it is set to 0, which lets the timer fire at the pump
  // points inside the check. The window and the button must outlive this object.
  StopAfterFirstState(const TF_princ& window, QPushButton* stop)
      : interval_(TF_princ::PumpInterval()) {
    TF_princ::SetPumpInterval(0);
    QObject::connect(&watch_, &QTimer::timeout, [this, &window, stop] {
      // No result yet: the timer keeps running and looks again at the next pump. Index 0 is the
      // model's first file.
      if (window.SGListeMP3()->Model()->StreamState(0) == TGridModel::Row::Stream::kUnchecked) {
        return;
      }
      // Read before the click, because stopping hides the button.
      shown_ = shown_ || stop->isVisible();
      stop->click();
      watch_.stop();
    });
    watch_.start(0);
  }
  ~StopAfterFirstState() { TF_princ::SetPumpInterval(interval_); }
  bool StopWasShown() const { return shown_; }

 private:
  qint64 interval_;
  QTimer watch_;
  bool shown_ = false;
};

TEST_F(StreamCheckTest, ArreterLeavesTheRestUnchecked) {
  // The first and third names give the same path, so the file is written twice and listed in two
  // rows, each with a state of its own.
  for (const char* name : {"stream-junk.mp3", "stream-sound-tags.mp3", "stream-junk.mp3"}) {
    CopyFixture(name);
  }
  // A child counts as visible only if its window is shown, so StopWasShown() depends on this.
  window->show();
  {
    // The block ends the helper's life here, which restores the pump interval before the second
    // check.
    StopAfterFirstState stop(*window, Button("B_arreter"));
    Trigger("Verifier1");
    EXPECT_TRUE(stop.StopWasShown()) << "the progress line and Arrêter show during the check";
  }
  EXPECT_EQ(State(1), TGridModel::Row::Stream::kDamaged);
  EXPECT_EQ(State(2), TGridModel::Row::Stream::kUnchecked);
  EXPECT_EQ(State(3), TGridModel::Row::Stream::kUnchecked);
  EXPECT_FALSE(window->Busy());
  EXPECT_FALSE(Button("B_arreter")->isVisible()) << "hidden once the check is over";

  // A stop does not carry over: the next check runs through to the last row.
  Trigger("Verifier1");
  for (const int row : {1, 2, 3}) EXPECT_NE(State(row), TGridModel::Row::Stream::kUnchecked);
}

}  // namespace
}  // namespace editortest
