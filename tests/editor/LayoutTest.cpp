#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>

#include "ListColumns.h"
#include "WindowTest.h"
#include "WrapButton.h"

namespace editortest {
namespace {

using LayoutTest = WindowTest;

// The columns of a grid that are not hidden, with the width they are drawn.
int DrawnWidth(const TCellGrid* grid) {
  int drawn = 0;
  for (int column = 0; column < grid->columnCount(); ++column) {
    if (!grid->isColumnHidden(column)) drawn += grid->columnWidth(column);
  }
  return drawn;
}

// The application's font at `pixels` for as long as it lives, as a desktop with larger text sets
// it.
class SystemFont {
 public:
  explicit SystemFont(int pixels) : before_(QApplication::font()) {
    QFont larger = before_;
    larger.setPixelSize(pixels);
    QApplication::setFont(larger);
  }
  ~SystemFont() { QApplication::setFont(before_); }
  SystemFont(const SystemFont&) = delete;
  SystemFont& operator=(const SystemFont&) = delete;

 private:
  QFont before_;
};

// A 1024×768 screen at 150 % text scale leaves 683×512 of Qt's pixels: the window must fit in
// it, whatever the screen the tests run on (a run at QT_FONT_DPI=144 checks the real thing).
TEST_F(LayoutTest, WindowFitsASmallScreenAtALargeTextScale) {
  const QSize minimum = window->minimumSizeHint().expandedTo(window->minimumSize());
  EXPECT_LE(minimum.width(), 1024 * 2 / 3);
  EXPECT_LE(minimum.height(), 768 * 2 / 3 - 40);  // a title bar and a panel besides
  const QRect screen = window->screen()->availableGeometry();
  EXPECT_TRUE(screen.contains(window->frameGeometry()))
      << window->frameGeometry().width() << "x" << window->frameGeometry().height() << " on "
      << screen.width() << "x" << screen.height();
  // The list starts at the window's left edge, where the screen shows it.
  EXPECT_GE(window->SGListeMP3()->mapToGlobal(QPoint(0, 0)).x(), screen.left());
}

// Where the desktop's text is larger than the design's, the window's text follows it and the
// design's places grow alike, so that every caption still fits; the window still fits a 1024
// pixel wide screen, scrolling what it cannot show.
TEST_F(LayoutTest, LargerSystemFontScalesTheLayout) {
  const SystemFont font(18);
  TF_princ larger;
  larger.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&larger));
  const double scale = 18.0 / 11;
  EXPECT_EQ(larger.font().pixelSize(), 18);
  EXPECT_EQ(larger.SGListeMP3()->font().pixelSize(), 18);
  EXPECT_EQ(
      larger.findChild<QWidget*>("B_Titre")->geometry(),
      QRect(qRound(144 * scale), qRound(184 * scale), qRound(233 * scale) - qRound(144 * scale),
            qRound(209 * scale) - qRound(184 * scale)));
  EXPECT_GE(larger.SGListeMP3()->rowHeight(0), larger.SGListeMP3()->fontMetrics().height());
  for (auto* button : larger.findChildren<TWrapButton*>()) {
    SCOPED_TRACE(button->objectName().toStdString());
    EXPECT_TRUE(button->CaptionFits(button->CaptionFont()));
    EXPECT_GE(button->CaptionFont().pixelSize(), 12);
  }
  // No label runs into the control at its right.
  auto* pour = larger.findChild<QLabel*>("Label2");
  EXPECT_LT(pour->geometry().right(), larger.findChild<QWidget*>("B_Titre")->x());
  EXPECT_LE(larger.minimumSizeHint().expandedTo(larger.minimumSize()).width(), 1024);
}

TEST_F(LayoutTest, ColumnsFillBothGridsAsTheWindowGrows) {
  for (const QSize more : {QSize(0, 0), QSize(300, 200), QSize(-100, 0)}) {
    window->resize(window->size() + more);
    QApplication::processEvents();
    for (TCellGrid* grid : {window->SGListeMP3(), window->SGnouveau()}) {
      SCOPED_TRACE(grid->objectName().toStdString() + " " + std::to_string(more.width()));
      EXPECT_EQ(DrawnWidth(grid), grid->viewport()->width());
      EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
    }
  }
}

// A column the user drags keeps its share of the list in the next window.
TEST_F(LayoutTest, ColumnWidthsAreRememberedAcrossWindows) {
  TCellGrid* list = window->SGListeMP3();
  list->horizontalHeader()->resizeSection(cmds::kTitleColumn, 300);
  const double share =
      double(list->columnWidth(cmds::kTitleColumn)) / list->columnWidth(cmds::kArtistColumn);
  EXPECT_GT(share, 2.5);
  window.reset();
  window = std::make_unique<TF_princ>();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  list = window->SGListeMP3();
  EXPECT_NEAR(
      double(list->columnWidth(cmds::kTitleColumn)) / list->columnWidth(cmds::kArtistColumn), share,
      0.05);
}

// The file-name column shows each row's path, cut in its middle where it is too long, and gives
// it whole to a tooltip and to screen readers; it follows a renamed path.
TEST_F(LayoutTest, FileNameColumnGivesThePathWhole) {
  const std::string deep = "a folder with a long name/and another one below it";
  std::filesystem::create_directories(dir.File(deep));
  const QString path = MakeQFile(deep + "/Nina Simone - Sinnerman.mp3");
  Drop({path});
  ASSERT_EQ(RowCount(), 3);
  TGridModel* model = window->SGListeMP3()->Model();
  const QModelIndex cell = model->index(0, kFileNameColumn);
  EXPECT_EQ(model->headerData(kFileNameColumn, Qt::Horizontal, Qt::DisplayRole).toString(),
            "Nom du fichier");
  EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), path);
  EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(), path);
  EXPECT_EQ(cell.data(Qt::AccessibleDescriptionRole).toString(), path);
  EXPECT_FALSE(model->index(1, kFileNameColumn).data(Qt::ToolTipRole).isValid());
  // Screen readers reach it through the list's table.
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(window->SGListeMP3());
  ASSERT_NE(table, nullptr);
  ASSERT_NE(table->tableInterface(), nullptr);
  QAccessibleInterface* accessible = table->tableInterface()->cellAt(0, kFileNameColumn);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->text(QAccessible::Description), path);
  // Nothing to open there: it is no tag field.
  EXPECT_FALSE(model->flags(cell) & Qt::ItemIsSelectable);

  QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
  window->SetCell(window->SGListeMP3(), cmds::kPathColumn, 1,
                  QString::fromStdString(dir.File("renamed.mp3")));
  EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), QString::fromStdString(dir.File("renamed.mp3")));
  ASSERT_FALSE(changed.isEmpty());
  EXPECT_GE(changed.last()[1].toModelIndex().column(), kFileNameColumn);
}

}  // namespace
}  // namespace editortest
