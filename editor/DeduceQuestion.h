#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// The question of "Deduire les Tags": which files, and the pattern names are read with (field
// "Modèle", remembered).
struct DeduceAnswer {
  QMessageBox::StandardButton button = QMessageBox::Cancel;
  QString pattern;
};

DeduceAnswer AskDeduce(QWidget* parent, const QString& title, const QString& question);
