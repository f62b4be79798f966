/*
 * Changes files through the window's buttons, takes the change back through the journal's menu
 * entries, then compares the files' bytes and the list's cells with what they were before. The
 * journal is a member of the fixture, so it is in place before a test writes anything. One test
 * needs no window and checks the entries on a bare menu bar. The last one leaves behind the record
 * of a dead process and runs the recovery on it.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>

#include "JournalActions.h"
#include "WindowTest.h"
#include "commands/CopyToStick.h"
#include "journal/Installation.h"
#include "journal/StickRecords.h"

// The menu entries that undo the last write and the last renaming, from the journal the
// program installs at start (here in a scratch folder).
namespace editortest {
namespace {

using testsupport::ReadFile;
using testsupport::Tag;

class JournalTest : public WindowTest {
 protected:
  void Trigger(const char* action) {
    QAction* item = window->findChild<QAction*>(action);
    // A failed assertion leaves only this helper, not the test that called it, but it does keep
    // the null action from being triggered.
    ASSERT_NE(item, nullptr) << action;
    item->trigger();
  }
  const Tag kSong{"Title", "Artist", "", "", "", 0, 255};
  testsupport::TempDir state;
  // Must stay declared after `state`: it is built from that folder's path, and members are
  // destroyed in reverse order, so the journal goes before its folder does.
  journal::Installation journal{state.Path()};
};

// The entries stand on any menu bar: they need no window, only what to call.
TEST(JournalActions, EntriesGoAfterASeparatorOfEditionAndCallBackWithTheirKind) {
  QMenuBar bar;
  std::vector<bool> called;
  AddJournalActions(bar, [&called](bool renames) { called.push_back(renames); });
  auto* menu = bar.findChild<QMenu*>("Edition1");
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 3);
  EXPECT_TRUE(menu->actions()[0]->isSeparator());
  EXPECT_EQ(menu->actions()[1]->text(), QString::fromUtf8("Annuler la dernière écriture"));
  EXPECT_EQ(menu->actions()[2]->text(), QString::fromUtf8("Annuler le dernier renommage"));
  // Triggered in the opposite order to the menu's, so each entry must pass its own kind: true for
  // the renaming, false for the write.
  menu->actions()[2]->trigger();
  menu->actions()[1]->trigger();
  EXPECT_EQ(called, (std::vector<bool>{true, false}));
}

TEST_F(JournalTest, UndoOfTheLastWriteAsksFirstThenPutsTheFilesBackAndReloadsTheRows) {
  const std::string tagged = MakeFile("a.mp3", &kSong);
  const std::string plain = MakeFile("b.mp3");
  const std::string before[] = {ReadFile(tagged), ReadFile(plain)};
  window->AddFileToList(QString::fromStdString(tagged), 0);
  window->AddFileToList(QString::fromStdString(plain), 0);
  window->SetCell(window->SGListeMP3(), 1, 1, "New");
  // Writes both rows, including the one that was not edited, hence the two files named in the
  // question below.
  Click("B_ecrit");
  ASSERT_EQ(TagOf(tagged).title, "New");

  answers.Push(Press(QMessageBox::No));
  Trigger("AnnulerEcriture1");
  EXPECT_EQ(TagOf(tagged).title, "New") << "No: nothing undone";
  answers.Push(Press(QMessageBox::Yes));
  Trigger("AnnulerEcriture1");

  const auto shown = answers.TakeSeen();
  // Two dialogs in all, one for each undo: neither the write nor the finished undo shows a box of
  // its own.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(
      shown[1].text.startsWith(QString::fromUtf8("Annuler la commande « Ecriture des Tags » du ")))
      << shown[1].text.toStdString();
  EXPECT_TRUE(shown[1].text.contains("(2 fichiers)")) << shown[1].text.toStdString();
  EXPECT_EQ(ReadFile(tagged), before[0]);
  EXPECT_EQ(ReadFile(plain), before[1]);
  // The edited cell held "New", so "Title" shows that the row was read again from the restored
  // file.
  EXPECT_EQ(Cell(1, 1), "Title");
}

TEST_F(JournalTest, UndoOfTheLastRenamingRevertsNamesAndTagsAndShowsTheOldPaths) {
  const std::string path = MakeFile("a.mp3", &kSong);
  const std::string before = ReadFile(path);
  window->AddFileToList(QString::fromStdString(path), 0);
  window->SetCell(window->SGListeMP3(), 2, 1, "Someone");
  // Answers the question the renaming itself asks; the undo further down needs its own Yes.
  answers.Push(Press(QMessageBox::Yes));
  Click("B_NomFichier");
  ASSERT_EQ(Cell(0, 1), QString::fromStdString(dir.File("Someone - Title.mp3")));

  answers.Push(Press(QMessageBox::Yes));
  Trigger("AnnulerRenommage1");

  EXPECT_EQ(ReadFile(path), before);
  EXPECT_FALSE(testsupport::FileExists(dir.File("Someone - Title.mp3")));
  EXPECT_EQ(Cell(0, 1), QString::fromStdString(path));
  EXPECT_EQ(Cell(2, 1), "Artist");
  // Empties the record of dialogs, so that the count below covers the second undo alone. That one
  // finds nothing, because a renaming already undone is not offered again.
  answers.TakeSeen();
  answers.Push(Press(QMessageBox::Ok));
  Trigger("AnnulerRenommage1");
  const auto shown = answers.TakeSeen();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, QString::fromUtf8("Rien à annuler."));
}

// A copy to a stick killed halfway leaves a hidden half file: the window's start removes it, as
// the command line's does, and says so in French.
TEST_F(JournalTest, TheStartRemovesACopyAKilledCopyLeftAndSaysSo) {
  testsupport::TempDir stick;
  const std::string stem = stick.File(std::string(cmds::kTemporaryCopyPrefix) + "1-7-");
  const std::string half = stem + "1";
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The child registers the copy and ends through _exit, which runs no destructors or exit
    // handlers, so the record stays as a killed process would leave it. The exit status tells the
    // parent whether the record was added.
    auto* copies = new journal::TemporaryCopies(state.Path());  // never closed: killed
    ::_exit(copies->Add(stem) == 0 ? 0 : 1);
  }
  int status = 0;
  // Waiting makes sure the owner of the record is gone before the recovery looks at it.
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The record holds only the stem; the file carries one more character after it and must still be
  // found. The song beside it does not begin with the stem and has to survive.
  testsupport::WriteFile(half, "half a copy");
  const std::string song = stick.File("song.mp3");
  testsupport::WriteFile(song, "a finished copy");

  answers.Push(Press(QMessageBox::Ok));
  RecoverFromJournal(window.get());
  const auto shown = answers.TakeSeen();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, QString::fromStdString(half) +
                               QString::fromUtf8(" : copie laissée inachevée par une copie "
                                                 "interrompue ; supprimée\n"));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(half)));
  EXPECT_EQ(ReadFile(song), "a finished copy");
}

}  // namespace
}  // namespace editortest
