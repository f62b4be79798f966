#include "QuestionFields.h"

#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>

namespace questionfields {

namespace {

const QString kOwner = QStringLiteral("MerlivaID3");

}  // namespace

void AddBelowText(QMessageBox& box, QWidget* fields) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  auto* text = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  const int index = grid && text ? grid->indexOf(text) : -1;
  if (index < 0) {
    box.layout()->addWidget(fields);
    return;
  }
  int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
  grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
  // The row below the text is free: it holds informative text or a check box, which these
  // boxes do not use.
  grid->addWidget(fields, row + 1, column, 1, columnSpan);
}

QString Remembered(const QString& key, const QString& fallback) {
  return QSettings(kOwner, kOwner).value(key, fallback).toString();
}

bool RememberedFlag(const QString& key) {
  return QSettings(kOwner, kOwner).value(key, false).toBool();
}

void Remember(const QString& key, const QString& value) {
  QSettings(kOwner, kOwner).setValue(key, value);
}

void RememberFlag(const QString& key, bool value) {
  QSettings(kOwner, kOwner).setValue(key, value);
}

}  // namespace questionfields
