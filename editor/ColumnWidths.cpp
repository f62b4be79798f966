#include "ColumnWidths.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QSettings>
#include <QTableView>
#include <QVariantList>
#include <algorithm>
#include <cmath>

namespace {

// Narrower than this share of their own widths, the columns scroll instead.
constexpr double kNarrowest = 0.5;

QSettings Settings() {
  return QSettings(QApplication::applicationName(), QApplication::applicationName());
}

}  // namespace

TColumnWidths::TColumnWidths(QTableView& grid, QString key, const std::vector<int>& designWidths,
                             double scale)
    : QObject(&grid), grid_(grid), viewport_(grid.viewport()), key_(std::move(key)), scale_(scale) {
  widths_.assign(designWidths.begin(), designWidths.end());
  const QVariantList remembered = Settings().value(key_).toList();
  if (remembered.size() == static_cast<qsizetype>(widths_.size())) {
    for (std::size_t column = 0; column < widths_.size(); ++column) {
      const double width = remembered[static_cast<qsizetype>(column)].toDouble();
      if (width >= 1) widths_[column] = width;
    }
  }
  connect(grid.horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int column, int, int width) { UserResized(column, width); });
  // The row numbers take their width from the grid after the grid has been laid out: the view
  // is narrowed then without telling its viewport.
  connect(grid.verticalHeader(), &QHeaderView::geometriesChanged, this, &TColumnWidths::Fill,
          Qt::QueuedConnection);
  grid.viewport()->installEventFilter(this);
  grid.installEventFilter(this);
  Fill();
}

TColumnWidths::~TColumnWidths() {
  QVariantList remembered;
  for (double width : widths_) remembered << width;
  Settings().setValue(key_, remembered);
}

int TColumnWidths::NaturalWidth() const {
  double natural = 0;
  for (std::size_t column = 0; column < widths_.size(); ++column) {
    if (!grid_.isColumnHidden(static_cast<int>(column))) natural += widths_[column] * scale_;
  }
  return static_cast<int>(std::lround(natural));
}

void TColumnWidths::Fill() {
  const int natural = NaturalWidth();
  if (natural <= 0) return;
  stretch_ = std::max(kNarrowest, double(grid_.viewport()->width()) / natural);
  // Each column ends where the sum of the widths before it ends, so that rounding adds up to
  // the grid's width.
  filling_ = true;
  double end = 0;
  int drawnEnd = 0;
  for (std::size_t column = 0; column < widths_.size(); ++column) {
    if (grid_.isColumnHidden(static_cast<int>(column))) continue;
    end += widths_[column] * scale_ * stretch_;
    const int drawn = static_cast<int>(std::floor(end + 0.5));
    grid_.setColumnWidth(static_cast<int>(column), drawn - drawnEnd);
    drawnEnd = drawn;
  }
  filling_ = false;
}

void TColumnWidths::UserResized(int column, int width) {
  if (filling_ || column < 0 || column >= static_cast<int>(widths_.size()) || width <= 0) return;
  widths_[static_cast<std::size_t>(column)] = width / (scale_ * stretch_);
}

bool TColumnWidths::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == viewport_ || watched == &grid_) &&
      (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
    Fill();
  }
  return QObject::eventFilter(watched, event);
}
