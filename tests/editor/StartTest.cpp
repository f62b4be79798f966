/*
 * Checks the window as it stands right after it is built: titles, accessible names, column widths,
 * control positions, menus and focus order. Most tests read the state the fixture hands them and
 * change nothing; a few resize the window, click or add files to see that the layout holds.
 * Positions are compared in pixels relative to the client area, whose laid-out size is 707 by 365,
 * so moving a control in the window means changing the tables here too. Widgets are found by
 * object name, which makes those names part of what the tests depend on.
 */
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "WindowTest.h"
#include "WrapButton.h"

namespace editortest {
namespace {

// The index is the column number in both grids, so the order matters. Column 9 is hidden in the
// grid of new values but still has its title in the model.
const QStringList kTitles = {"Adresse MP3", "Titre",       "Artiste", "Album", "Année",
                             "Genre",       "Commentaire", "Piste",   "ID3v2", "Nom du fichier"};

class StartTest : public WindowTest {
 protected:
  QWidget* ClientArea() const { return window->findChild<QWidget*>("ClientArea"); }
};

TEST_F(StartTest, WindowTitleAndApplicationName) {
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Merliva - ID3 - v 1.2 bêta"));
  EXPECT_EQ(QApplication::applicationName(), "MerlivaID3");
  // Qt falls back on the application name when no display name is set, so either result is
  // accepted.
  EXPECT_TRUE(QApplication::applicationDisplayName() == "MerlivaID3" ||
              QApplication::applicationDisplayName().isEmpty());
  EXPECT_TRUE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
}

// A screen reader names each control by its accessible name, else its text: no two alike.
TEST_F(StartTest, EveryButtonAndListHasADistinctAccessibleName) {
  QStringList names;
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    // Buttons, grids and progress bars are the kinds checked here; labels and plain containers are
    // passed over.
    const bool named = qobject_cast<QAbstractButton*>(widget) || qobject_cast<TCellGrid*>(widget) ||
                       qobject_cast<QProgressBar*>(widget);
    // Qt gives its own helper widgets names that begin with "qt_", and the window does not choose
    // their texts.
    if (!named || widget->objectName().startsWith("qt_")) continue;
    auto* button = qobject_cast<QAbstractButton*>(widget);
    // The mnemonic mark is dropped from the caption, so "&Quitter" would count as "Quitter".
    // text() returns a copy, so the button itself keeps its mark. A grid or progress bar without
    // an accessible name yields an empty string and fails the next check.
    const QString name = !widget->accessibleName().isEmpty() ? widget->accessibleName()
                         : button != nullptr                 ? button->text().remove(u'&')
                                                             : QString();
    SCOPED_TRACE(widget->objectName().toStdString() + " " + widget->metaObject()->className());
    EXPECT_FALSE(name.isEmpty());
    EXPECT_FALSE(names.contains(name)) << name.toStdString();
    names << name;
  }
  // Naming a few expected entries also shows that the loop did reach the buttons and both grids.
  EXPECT_TRUE(names.contains("Changer les titres"));
  EXPECT_TRUE(names.contains("Liste des fichiers"));
  EXPECT_TRUE(names.contains("Nouvelles valeurs"));
}

TEST_F(StartTest, BothGridsShowTheTitlesAndOneEmptyRow) {
  for (TCellGrid* grid : {window->SGListeMP3(), window->SGnouveau()}) {
    SCOPED_TRACE(grid->objectName().toStdString());
    ASSERT_EQ(grid->columnCount(), 10);
    for (int column = 0; column < 10; ++column) {
      EXPECT_EQ(grid->model()->headerData(column, Qt::Horizontal).toString(), kTitles[column]);
      // Row 0 as read through Cell is the header, so both ways of reading a title must agree; row
      // 1 is the first row of data.
      EXPECT_EQ(window->Cell(grid, column, 0), kTitles[column]);
      EXPECT_EQ(window->Cell(grid, column, 1), "");
    }
    // The count includes the title row, so an empty grid reports 2, not 0 or 1.
    EXPECT_EQ(window->RowCount(grid), 2);
  }
  // The row of new values has nothing to give a file's name.
  EXPECT_TRUE(window->SGnouveau()->isColumnHidden(9));
  EXPECT_FALSE(window->SGListeMP3()->isColumnHidden(9));
}

// The columns keep the design's proportions and fill each grid's width.
TEST_F(StartTest, ColumnWidthsAndRowHeights) {
  // Design widths by column. The list's add up to 956, so a viewport of 1195 pixels would give a
  // stretch of 1.25 and a first column of 175.
  const int list[] = {140, 97, 105, 101, 57, 71, 105, 40, 40, 200};
  // The last entry is 0 because that column is hidden and both loops skip it. Each array needs ten
  // entries: it is passed on as a pointer, so its length is not checked.
  const int values[] = {140, 102, 103, 100, 57, 71, 106, 40, 40, 0};
  for (auto [grid, design] :
       {std::pair{window->SGListeMP3(), list}, {window->SGnouveau(), values}}) {
    SCOPED_TRACE(grid->objectName().toStdString());
    int natural = 0, drawn = 0;
    for (int column = 0; column < 10; ++column) {
      if (grid->isColumnHidden(column)) continue;
      natural += design[column];
      drawn += grid->columnWidth(column);
    }
    // The fit is exact: pixels lost to rounding must be given back to some column, which is why
    // the widths below are allowed to be 1 pixel off.
    EXPECT_EQ(drawn, grid->viewport()->width());
    // Without the cast, the integer division would drop the fraction of the stretch.
    const double stretch = double(drawn) / natural;
    for (int column = 0; column < 10; ++column) {
      if (!grid->isColumnHidden(column)) {
        EXPECT_NEAR(grid->columnWidth(column), design[column] * stretch, 1.0) << column;
      }
    }
    EXPECT_EQ(grid->rowHeight(0), 24);
  }
}

TEST_F(StartTest, ControlsStandWhereTheLayoutPutsThem) {
  // The window starts wider than its laid-out size, as wide as its columns need; smaller, its
  // client area would scroll.
  const int width = ClientArea()->width();
  EXPECT_GE(width, 707);
  // The minimum belongs to the client area, not to the window.
  EXPECT_EQ(ClientArea()->minimumSize(), QSize(707, 365));
  // A window hint below 707 shows that the client area's minimum is not passed up, so the user can
  // make the window narrower than its contents.
  EXPECT_LT(window->minimumSizeHint().width(), 707);
  struct Place {
    const char* name;
    QRect rect;
    QString caption;
  };
  // Only the grids take the starting width; the buttons keep fixed places however wide the window
  // starts.
  const Place places[] = {
      {"SGListeMP3", {0, 40, width, 129}, ""},
      {"B_Titre", {144, 184, 89, 25}, "Changer"},
      {"B_Artiste", {248, 184, 97, 25}, "Changer"},
      {"B_Album", {352, 184, 97, 25}, "Changer"},
      {"B_Annee", {455, 184, 46, 25}, "Changer"},
      {"B_Genre", {512, 184, 65, 25}, "Changer"},
      {"B_Commentaire", {584, 184, 97, 25}, "Changer"},
      {"SGnouveau", {0, 239, width, 58}, ""},
      {"B_deduire", {8, 312, 150, 49}, "Deduire les Tags depuis le nom du MP3"},
      {"B_importV2", {164, 312, 100, 49}, "Importer les tags ID3v2"},
      {"B_ecrit", {272, 312, 169, 49}, "Ecriture des Tags"},
      {"B_NomFichier",
       {472, 312, 217, 49},
       QString::fromUtf8("Mettre à jour les noms de fichier des MP3")},
  };
  for (const Place& place : places) {
    SCOPED_TRACE(place.name);
    auto* widget = window->findChild<QWidget*>(place.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry(), place.rect);
    // The grids are not push buttons, so their empty captions are not compared.
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
      EXPECT_EQ(button->text(), place.caption);
    }
  }
  // The extra size at the start is in width alone; the height is the laid-out 365.
  EXPECT_EQ(ClientArea()->size(), QSize(width, 365));
}

TEST_F(StartTest, LabelsShowTheirTextsUnclipped) {
  struct Text {
    const char* name;
    QPoint at;
    QString text;
  };
  const Text labels[] = {
      {"Label1", {8, 16}, "Liste des MP3s et de leur tag"},
      {"Label2", {8, 192}, "Pour tous ces MP3s"},
      {"Label3", {176, 216}, "Titres"},
      {"Label4", {280, 216}, "Artistes"},
      {"Label5", {384, 216}, "Albums"},
      {"Label6", {462, 216}, QString::fromUtf8("Années")},
      {"Label7", {528, 216}, "Genres"},
      {"Label8", {600, 216}, "Commentaires"},
  };
  for (const Text& label : labels) {
    SCOPED_TRACE(label.name);
    auto* widget = window->findChild<QLabel*>(label.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->text(), label.text);
    EXPECT_EQ(widget->pos(), label.at);
    // The width is measured with the label's own font, so the check holds whatever font the
    // platform supplies.
    EXPECT_GE(widget->width(), widget->fontMetrics().horizontalAdvance(label.text));
    EXPECT_GE(widget->height(), widget->fontMetrics().height());
    // A label wide enough for its text could still stick out of the client area and be cut there.
    EXPECT_TRUE(ClientArea()->rect().contains(widget->geometry()));
  }
}

TEST_F(StartTest, EveryButtonCaptionAndColumnTitleFits) {
  for (auto* button : window->findChildren<TWrapButton*>()) {
    SCOPED_TRACE(button->objectName().toStdString());
    EXPECT_TRUE(button->CaptionFits(button->CaptionFont()));
    // A tiny font would make any caption fit, so the check above needs this floor of 8 pixels.
    EXPECT_GE(button->CaptionFont().pixelSize(), 8);
  }
  for (TCellGrid* grid : {window->SGListeMP3(), window->SGnouveau()}) {
    const QFontMetrics metrics(grid->horizontalHeader()->font());
    // Stops before column 9, which has no width in the grid of new values because it is hidden
    // there.
    for (int column = 0; column < 9; ++column) {
      SCOPED_TRACE(kTitles[column].toStdString());
      // The 4 pixels keep the title from touching the edges of its section.
      EXPECT_LT(metrics.horizontalAdvance(kTitles[column]), grid->columnWidth(column) - 4);
    }
  }
}

TEST_F(StartTest, MenuHasTheFileEditAndTrackEntriesInOrder) {
  const QList<QAction*> top = window->menuBar()->actions();
  // The sizes are asserted before indexing, so a missing menu ends the test instead of reading
  // past the list.
  ASSERT_EQ(top.size(), 4);  // Fichier, Édition, Pistes, Trier par
  EXPECT_EQ(top[0]->text(), "&Fichier");
  const QList<QAction*> items = top[0]->menu()->actions();
  ASSERT_EQ(items.size(), 10);
  EXPECT_EQ(items[0]->text(), "&Nouveau");
  EXPECT_EQ(items[0]->objectName(), "Nouveau1");
  EXPECT_EQ(items[1]->text(), "&Ouvrir...");
  EXPECT_EQ(items[2]->text(), QString::fromUtf8("Ouvrir un &dossier…"));
  EXPECT_EQ(items[3]->text(), QString::fromUtf8("&Exporter la liste\u2026"));
  EXPECT_EQ(items[4]->text(), QString::fromUtf8("&Vérifier les fichiers"));
  EXPECT_EQ(items[5]->text(), QString::fromUtf8("Ré&parer les fichiers"));
  EXPECT_EQ(items[6]->text(), QString::fromUtf8("Copier vers une &clé\u2026"));
  EXPECT_EQ(items[7]->text(), "&Importer les tags ID3v2");
  EXPECT_TRUE(items[8]->isSeparator());
  EXPECT_EQ(items[8]->objectName(), "N1");
  EXPECT_EQ(items[9]->text(), "&Quitter");
  // Covers the separator too, whose shortcut is empty like its text.
  for (QAction* item : items) EXPECT_TRUE(item->shortcut().isEmpty());

  EXPECT_EQ(top[1]->text(), QString::fromUtf8("&Édition"));
  // A separator has an empty text, so each "" in the expected list is one, and the groups are
  // checked along with the entries.
  QStringList edit;
  for (QAction* item : top[1]->menu()->actions()) edit << item->text();
  EXPECT_EQ(edit,
            (QStringList{"&Annuler", QString::fromUtf8("&Rétablir"), "", "Re&tirer de la liste", "",
                         QString::fromUtf8("&Jeu de caractères de l'appareil"), "",
                         QString::fromUtf8("Annuler la dernière écriture"),
                         QString::fromUtf8("Annuler le dernier renommage")}));
}

// Undoing a command touches files: no shortcut (Ctrl+Z never does), after a separator.
TEST_F(StartTest, EditMenuEndsWithTheTwoUndoEntries) {
  const QList<QAction*> top = window->menuBar()->actions();
  ASSERT_EQ(top.size(), 4);  // Fichier, Édition, Pistes, Trier par
  EXPECT_EQ(top[1]->text(), QString::fromUtf8("&Édition"));
  const QList<QAction*> items = top[1]->menu()->actions();
  // Three entries are the least that last - 2 can index. With the nine entries of this menu, last
  // is 8 and the separator stands at 6.
  ASSERT_GE(items.size(), 3);
  const auto last = items.size() - 1;
  EXPECT_TRUE(items[last - 2]->isSeparator());
  EXPECT_EQ(items[last - 1]->text(), QString::fromUtf8("Annuler la dernière écriture"));
  EXPECT_EQ(items[last]->text(), QString::fromUtf8("Annuler le dernier renommage"));
  EXPECT_TRUE(items[last - 1]->shortcut().isEmpty());
  EXPECT_TRUE(items[last]->shortcut().isEmpty());
}

TEST_F(StartTest, TracksMenuNumbers) {
  const QList<QAction*> top = window->menuBar()->actions();
  ASSERT_EQ(top.size(), 4);  // Fichier, Édition, Pistes, Trier par
  EXPECT_EQ(top[2]->text(), "&Pistes");
  // A single entry, so index 0 below is the whole menu.
  ASSERT_EQ(top[2]->menu()->actions().size(), 1);
  EXPECT_EQ(top[2]->menu()->actions()[0]->text(), QString::fromUtf8("Numéroter les pistes"));
}

TEST_F(StartTest, FocusStartsOnTheArtistButtonAndTabFollowsTheLayoutOrder) {
  // focusWidget() gives null while no window of the application is active, so the window is
  // activated and waited for before the focus is read.
  window->activateWindow();
  QApplication::setActiveWindow(window.get());
  EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
  EXPECT_EQ(QApplication::focusWidget(), Button("B_Artiste"));
  // Starts after B_Artiste, which has the focus already. A focusable, visible widget missing from
  // this list makes the test fail at the place where it turns up.
  const char* order[] = {"B_Titre",      "SGListeMP3", "SGnouveau",     "B_Album",
                         "B_Annee",      "B_Genre",    "B_Commentaire", "B_Piste",
                         "B_NomFichier", "B_ecrit",    "B_deduire",     "B_importV2"};
  QWidget* next = Button("B_Artiste");
  for (const char* name : order) {
    next = next->nextInFocusChain();
    // The chain also holds labels, containers and hidden widgets, where Tab does not stop. Each
    // search goes on from the widget found before, so the order is checked and not just the
    // presence.
    while (next->focusPolicy() == Qt::NoFocus || !next->isVisible())
      next = next->nextInFocusChain();
    EXPECT_EQ(next->objectName(), name);
  }
}

TEST_F(StartTest, GridsStretchWithTheWindowAndButtonsFollowItsBottom) {
  // Measured before the resize, since the starting width depends on what the columns need.
  const int width = ClientArea()->width();
  const QRect ecrit = Button("B_ecrit")->geometry();
  window->resize(window->width() + 120, window->height() + 40);
  QApplication::processEvents();
  // The list takes all the added height, 129 + 40 = 169, which pushes the new values from 239 down
  // to 279.
  EXPECT_EQ(window->SGListeMP3()->geometry(), QRect(0, 40, width + 120, 169));
  EXPECT_EQ(window->SGnouveau()->geometry(), QRect(0, 279, width + 120, 58));
  // The button keeps its size and its x; only its distance from the bottom is kept by moving.
  EXPECT_EQ(Button("B_ecrit")->geometry(), ecrit.translated(0, 40));
}

// At the size the window starts with, no column of either grid is cut, even once the list has
// rows with numbers and its scroll bar.
TEST_F(StartTest, EveryColumnShowsWholeAtTheStartingSize) {
  // Thirty rows at 24 pixels need 720, far more than the list's 129, so the vertical scroll bar
  // must appear and take width from the columns.
  for (int i = 0; i < 30; ++i)
    window->AddFileToList(MakeQFile("f" + std::to_string(i) + ".mp3"), 0);
  Settle();
  for (TCellGrid* grid : {window->SGListeMP3(), window->SGnouveau()}) {
    SCOPED_TRACE(grid->objectName().toStdString());
    const int last = grid->columnCount() - 1;
    // The right edge of the last column, counted from the left of the visible part.
    EXPECT_LE(grid->columnViewportPosition(last) + grid->columnWidth(last),
              grid->viewport()->width());
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
  }
  // Without the bar, the checks above would not have tried the narrower viewport.
  EXPECT_TRUE(window->SGListeMP3()->verticalScrollBar()->isVisible());
}

TEST_F(StartTest, NewValuesColumnZeroIsFixedAndOpensNothing) {
  ClickCell(window->SGnouveau(), 0, 1);
  EXPECT_TRUE(answers.Shown().empty());
  // The model has no title row, so its row 0 is the row clicked above as 1.
  EXPECT_FALSE(window->SGnouveau()->model()->flags(window->SGnouveau()->model()->index(0, 0)) &
               Qt::ItemIsSelectable);
}

}  // namespace
}  // namespace editortest
