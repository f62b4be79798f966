#include <QAction>
#include <QMenu>

#include "WindowTest.h"
#include "textfit/CodePage.h"

namespace editortest {
namespace {

using testsupport::Tag;

// "Кино" and "Группа крови" as a stereo set to Windows-1251 stores them.
const std::string kKino = "\xCA\xE8\xED\xEE";
const std::string kGruppa = "\xC3\xF0\xF3\xEF\xEF\xE0 \xEA\xF0\xEE\xE2\xE8";

class CodePageTest : public WindowTest {
 protected:
  QAction* Choice(const char* name) const {
    return window->findChild<QAction*>(QStringLiteral("JeuDeCaracteres_") +
                                       QString::fromLatin1(name));
  }
  void Choose(const char* name) {
    QAction* action = Choice(name);
    ASSERT_NE(action, nullptr) << name;
    action->trigger();
    Settle();
  }
};

TEST_F(CodePageTest, TheMenuOffersEveryCodePageLatin1First) {
  auto* menu = window->findChild<QMenu*>(QStringLiteral("JeuDeCaracteres1"));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->title(), QString::fromUtf8("&Jeu de caractères de l'appareil"));
  QStringList labels;
  for (const QAction* action : menu->actions()) labels << action->text();
  EXPECT_EQ(labels,
            QStringList({QString::fromUtf8("Latin-1 (ISO 8859-1, par défaut)"),
                         "Europe occidentale (Windows-1252)", "Europe centrale (Windows-1250)",
                         "Cyrillique (Windows-1251)", "Grec (Windows-1253)", "Turc (Windows-1254)",
                         "Balte (Windows-1257)"}));
  EXPECT_TRUE(Choice("latin1")->isChecked());
  EXPECT_EQ(textfit::CurrentCodePage(), textfit::CodePage::kLatin1);
}

// A stereo set to Windows-1251: its tags load as Cyrillic, Cyrillic typed is stored in its
// bytes, what cp1251 cannot hold is still fitted, and the choice is there in the next window.
TEST_F(CodePageTest, Cp1251IsReadWrittenAndRemembered) {
  const Tag kino{kGruppa, kKino, "", "1988", ""};
  const std::string path = MakeFile("kino.mp3", &kino);
  Choose("cp1251");
  window->AddFileToList(QString::fromStdString(path), 0);
  EXPECT_EQ(Cell(1, 1), QString::fromUtf8("Группа крови"));
  EXPECT_EQ(Cell(2, 1), QString::fromUtf8("Кино"));

  window->SetCell(window->SGListeMP3(), 3, 1, QString::fromUtf8("Звезда по имени Солнце"));
  window->SetCell(window->SGListeMP3(), 6, 1, QString::fromUtf8("Βασίλης"));
  Click("B_ecrit");
  const Tag written = TagOf(path);
  EXPECT_EQ(written.title, kGruppa);
  EXPECT_EQ(written.artist, kKino);
  EXPECT_EQ(written.album,
            "\xC7\xE2\xE5\xE7\xE4\xE0 \xEF\xEE \xE8\xEC\xE5\xED\xE8 \xD1\xEE\xEB\xED\xF6\xE5");
  EXPECT_EQ(written.comment, "Vasilis");

  window.reset();
  Settle();
  window = std::make_unique<TF_princ>();
  EXPECT_TRUE(Choice("cp1251")->isChecked());
  EXPECT_FALSE(Choice("latin1")->isChecked());
  window->AddFileToList(QString::fromStdString(path), 0);
  EXPECT_EQ(Cell(3, 1), QString::fromUtf8("Звезда по имени Солнце"));

  Choose("latin1");  // and back, for the windows that follow
  EXPECT_EQ(textfit::CurrentCodePage(), textfit::CodePage::kLatin1);
}

// Choosing with files in the list reads their tag texts again: the bytes loaded as Latin-1 show
// as the device shows them; a text typed that Latin-1 could not hold stays as typed.
TEST_F(CodePageTest, ANewChoiceReadsTheListAgain) {
  const Tag kino{kGruppa, kKino, "", "1988", ""};
  const std::string path = MakeFile("kino.mp3", &kino);
  window->AddFileToList(QString::fromStdString(path), 0);
  EXPECT_EQ(Cell(2, 1), QString::fromUtf8("Êèíî"));
  window->SetCell(window->SGListeMP3(), 3, 1, QString::fromUtf8("Звезда"));

  Choose("cp1251");
  EXPECT_EQ(Cell(1, 1), QString::fromUtf8("Группа крови"));
  EXPECT_EQ(Cell(2, 1), QString::fromUtf8("Кино"));
  EXPECT_EQ(Cell(3, 1), QString::fromUtf8("Звезда"));
  Click("B_ecrit");
  EXPECT_EQ(TagOf(path).artist, kKino);
  EXPECT_EQ(TagOf(path).album, "\xC7\xE2\xE5\xE7\xE4\xE0");

  Choose("latin1");
  EXPECT_EQ(Cell(2, 1), QString::fromUtf8("Êèíî"));
}

}  // namespace
}  // namespace editortest
