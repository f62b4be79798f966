// "Copier vers une clé…": the list's files copied in the order of its rows, their copies' tags
// from the rows' cells as they stand, the sources only read. The target is a plain folder: what
// FAT makes of the entries is the command line's tests' matter.
#include <sys/stat.h>

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "CopyToStickDialog.h"
#include "WindowTest.h"

namespace editortest {
namespace {

using testsupport::Tag;

// Stands between source and target in each line of the form's details.
const QString kArrow = QStringLiteral(" → ");

// Dialogs are answered by functions queued in `answers`, so each one has to be pushed before the
// action that opens its dialog, and in the order in which the dialogs appear.
class CopyToStickTest : public WindowTest {
 protected:
  // `dir` belongs to the base class and is therefore ready when `stick` is initialised from it.
  // The folder has to exist, as the form does not accept a missing target.
  CopyToStickTest() : stick(QString::fromStdString(dir.File("stick"))) {
    ::mkdir(stick.toStdString().c_str(), 0755);
  }

  // Fills the form as a user would, lets `check` read it, then presses Copier (or Annuler).
  static DialogAnswers::Answer InCopy(std::function<void(TCopyToStickDialog&)> act,
                                      bool copy = true) {
    // The returned function runs later, inside CopyFromMenu, so it owns `act`. What the tests
    // capture by reference must still be alive by then.
    return [act = std::move(act), copy](QDialog& dialog) {
      auto* form = qobject_cast<TCopyToStickDialog*>(&dialog);
      // Another dialog in the form's place is rejected, so the test fails and goes on instead of
      // using a null pointer.
      if (!form) {
        ADD_FAILURE() << "not the copy form";
        return int(QDialog::Rejected);
      }
      form->show();
      act(*form);
      auto* buttons = form->findChild<QDialogButtonBox*>();
      // A real click does nothing on a disabled button, so a form that refuses its input is not
      // accepted by force.
      QTest::mouseClick(buttons->button(copy ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                        Qt::LeftButton);
      return form->result();
    };
  }
  // The old text is deleted by a key of its own, because typing an empty `text` over the selection
  // would leave it standing.
  static void Type(TCopyToStickDialog& form, const char* name, const QString& text) {
    auto* edit = form.findChild<QLineEdit*>(name);
    ASSERT_NE(edit, nullptr) << name;
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
  }
  // A click toggles the box, so it is made only when the state differs from the one wanted.
  static void Check(TCopyToStickDialog& form, const char* name, bool checked) {
    auto* box = form.findChild<QCheckBox*>(name);
    ASSERT_NE(box, nullptr) << name;
    if (box->isChecked() != checked) QTest::mouseClick(box, Qt::LeftButton);
  }
  void CopyFromMenu() {
    auto* menu = window->menuBar()->findChild<QMenu*>("Fichier1");
    ASSERT_NE(menu, nullptr);
    QAction* action = menu->findChild<QAction*>("CopierVersCle1");
    // The action may be owned by the menu or by the window; either will do, as long as the menu
    // lists it.
    if (action == nullptr) action = window->findChild<QAction*>("CopierVersCle1");
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(menu->actions().contains(action));
    EXPECT_EQ(action->text(), QString::fromUtf8("Copier vers une &clé…"));
    action->trigger();
    Settle();
  }
  QString Target(const QString& relative) const { return stick + u'/' + relative; }
  // True for folders as well as files.
  static bool Exists(const QString& path) {
    struct stat info {};
    return ::stat(path.toStdString().c_str(), &info) == 0;
  }

  QString stick;
};

// The rows' order decides the numbers, not the files' names: b.mp3 is first by title and becomes
// 01, while a.mp3 comes last as 03.
TEST_F(CopyToStickTest, RowsAreCopiedInTheListsOrderWithTheirUnsavedCells) {
  const Tag first{"Un", "Groupe", "Disque", "1999", "", 0, 255};
  const Tag second{"Deux", "Groupe", "Disque", "1999", "", 0, 255};
  const Tag third{"Trois", "Groupe", "Disque", "1999", "", 0, 255};
  const QString a = MakeQFile("a.mp3", &first);
  const QString b = MakeQFile("b.mp3", &second);
  const QString c = MakeQFile("c.mp3", &third);
  Drop({a, b, c});
  // Sorted by title: Deux, Trois, Un. Then a cell changed and not written.
  window->SortList(cmds::kTitleColumn);
  ASSERT_EQ(Cell(cmds::kTitleColumn, 1), "Deux");
  window->SetCell(window->SGListeMP3(), cmds::kTitleColumn, 2, QStringLiteral("Trois bis"));
  // Taken from the file whose row holds the unwritten cell, where a write to the source would
  // show.
  const std::string sourceBytes = testsupport::ReadFile(c.toStdString());

  QString details, space;
  answers.Push(InCopy([&](TCopyToStickDialog& form) {
    Type(form, "E_cle", stick);
    Type(form, "E_dossiers", QStringLiteral("%A%/%ALB%"));
    // With numbering on, the track in the name is the row's position: row 2 gives "02 Trois
    // bis.mp3", although its track cell is empty.
    Type(form, "E_modele", QStringLiteral("%TR,R,2,0% %T%"));
    Check(form, "CB_numeroter", true);
    // Read while the form is open, so the targets are compared as announced before any file is
    // copied.
    details = form.Details();
    space = form.Space();
  }));
  CopyFromMenu();

  const QString folder = Target(QStringLiteral("Groupe/Disque/"));
  EXPECT_EQ(details, (QStringList{b + kArrow + folder + "01 Deux.mp3",
                                  c + kArrow + folder + "02 Trois bis.mp3",
                                  a + kArrow + folder + "03 Un.mp3"})
                         .join(u'\n'));
  EXPECT_TRUE(QRegularExpression(QString::fromUtf8("^\\d+,\\d [KMG]o nécessaires, "))
                  .match(space)
                  .hasMatch())
      << space.toStdString();
  const std::vector<std::pair<QString, Tag>> expected{
      {"01 Deux.mp3", {"Deux", "Groupe", "Disque", "1999", "", 1, 255}},
      {"02 Trois bis.mp3", {"Trois bis", "Groupe", "Disque", "1999", "", 2, 255}},
      {"03 Un.mp3", {"Un", "Groupe", "Disque", "1999", "", 3, 255}}};
  for (const auto& [name, tag] : expected) {
    const testsupport::Tag copied = TagOf((folder + name).toStdString());
    EXPECT_EQ(copied.title, tag.title) << name.toStdString();
    EXPECT_EQ(copied.track, tag.track) << name.toStdString();
    EXPECT_EQ(copied.artist, tag.artist) << name.toStdString();
  }
  // The source and the list stay as they were: the cell is still waiting to be written.
  EXPECT_EQ(testsupport::ReadFile(c.toStdString()), sourceBytes);
  EXPECT_EQ(Cell(cmds::kTitleColumn, 2), "Trois bis");
  // The numbers 1 to 3 go into the copies only; the list's track cell stays empty.
  EXPECT_EQ(Cell(cmds::kTrackColumn, 2), "");
  // The one dialog shown is the copy form itself.
  EXPECT_TRUE(answers.Shown().size() == 1u) << "no box after a copy that went well";
}

// A taken name costs only its own file: a.mp3 is announced as not to be copied and left alone, and
// b.mp3 is still copied.
TEST_F(CopyToStickTest, TakenTargetsAreNeverOverwrittenAndGoToTheOneSummary) {
  const Tag song{"Titre", "Groupe", "", "", "", 0, 255};
  const QString a = MakeQFile("a.mp3", &song);
  const QString b = MakeQFile("b.mp3", &song);
  Drop({a, b});
  testsupport::WriteFile(Target("a.mp3").toStdString(), "kept");

  QString details;
  SummarySeen summary;
  answers.Push(InCopy([&](TCopyToStickDialog& form) {
    // Only the target is filled in, and the copies keep the names of their sources.
    Type(form, "E_cle", stick);
    details = form.Details();
  }));
  // Second in the queue because the summary opens after the form has closed.
  answers.Push(ReadSummary(summary));
  CopyFromMenu();

  EXPECT_EQ(details, a + QString::fromUtf8("   [cible déjà prise : ne sera pas copié]\n") + b +
                         kArrow + Target("b.mp3"));
  EXPECT_EQ(testsupport::ReadFile(Target("a.mp3").toStdString()), "kept");
  EXPECT_TRUE(Exists(Target("b.mp3")));
  EXPECT_EQ(summary.heading, QString::fromUtf8("1 fichier n'a pas pu être copié :"));
  EXPECT_EQ(summary.lines,
            QStringList{a + QString::fromUtf8(" : cible déjà prise : ne sera pas copié")});
}

TEST_F(CopyToStickTest, TheFormRefusesWhatCannotBeCopiedAndAnnulerCopiesNothing) {
  const Tag song{"Titre", "Groupe", "", "", "", 0, 255};
  const QString a = MakeQFile("a.mp3", &song);
  Drop({a});
  answers.Push(InCopy(
      [&](TCopyToStickDialog& form) {
        auto* copy = form.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        // Each wrong entry is followed by its correction, so the button is seen to come back as
        // well. "%A" lacks its closing percent sign and leaves no details to show.
        Type(form, "E_cle", stick + QStringLiteral("/missing"));
        EXPECT_FALSE(copy->isEnabled());
        Type(form, "E_cle", stick);
        EXPECT_TRUE(copy->isEnabled());
        Type(form, "E_dossiers", QStringLiteral("%A"));
        EXPECT_FALSE(copy->isEnabled());
        EXPECT_EQ(form.Details(), "");
        Type(form, "E_dossiers", QStringLiteral("%A%"));
        EXPECT_TRUE(copy->isEnabled());
      },
      false));
  CopyFromMenu();
  // The form was valid when it was cancelled, so nothing but the Cancel button kept the file and
  // its folder from being made.
  EXPECT_FALSE(Exists(Target("a.mp3")));
  EXPECT_FALSE(Exists(Target("Groupe")));
  // Shows that the form did open; otherwise the checks inside it would have been skipped
  // unnoticed.
  EXPECT_EQ(answers.Pending(), 0u);
}

TEST_F(CopyToStickTest, ArreterStopsBeforeTheNextFile) {
  // The interval is shared by all windows, so it is kept here and put back after the copy for the
  // tests that follow.
  const qint64 interval = TF_princ::PumpInterval();
  TF_princ::SetPumpInterval(0);
  QStringList files;
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3"}) files << MakeQFile(name);
  Drop(files);
  answers.Push(InCopy([&](TCopyToStickDialog& form) { Type(form, "E_cle", stick); }));
  // Arrêter is pressed as soon as the first copy stands on the stick.
  QTimer watch;
  // A timer of 0 fires whenever events are handled, which has to happen during the copy for the
  // click to arrive in time.
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (Exists(Target("a.mp3"))) {
      Button("B_arreter")->click();
      // Stopped after the click so that the button is pressed once.
      watch.stop();
    }
  });
  watch.start(0);
  CopyFromMenu();
  TF_princ::SetPumpInterval(interval);

  int copied = 0;
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3"}) {
    copied += Exists(Target(name)) ? 1 : 0;
  }
  // The bounds leave room for files copied before the timer gets its turn: 1 to 4 copies pass, and
  // all 5 mean that the stop was not heeded.
  EXPECT_GE(copied, 1);
  EXPECT_LT(copied, 5);
  EXPECT_FALSE(window->Busy());
}

TEST_F(CopyToStickTest, ImportedId3v2ValuesGoIntoTheCopyOnly) {
  const std::string path = dir.File("utf8.mp3");
  testsupport::WriteFile(path, testsupport::Fixture("id3v2-mid3v2-v24-utf8.mp3"));
  const QString source = QString::fromStdString(path);
  Drop({source});
  // Whatever the list shows beforehand is what it must show afterwards; the imported title belongs
  // to the copy alone.
  const QString listTitle = Cell(cmds::kTitleColumn, 1);
  answers.Push(InCopy([&](TCopyToStickDialog& form) {
    Type(form, "E_cle", stick);
    Check(form, "CB_importerV2", true);
  }));
  CopyFromMenu();
  const testsupport::Tag copied = TagOf(Target("utf8.mp3").toStdString());
  // The UTF-8 title is stored as Latin-1, one byte for each of its 20 characters, so it fits the
  // 30-byte field uncut.
  EXPECT_EQ(copied.title, "Caf\xe9 d\xe9j\xe0 vu \xe0 l'\xe9t\xe9");
  EXPECT_EQ(copied.track, 3);
  EXPECT_EQ(Cell(cmds::kTitleColumn, 1), listTitle);
}

}  // namespace
}  // namespace editortest
