#pragma once

#include <QString>
#include <vector>

#include "commands/RenameFiles.h"

class QWidget;

// The confirmation of "Mettre à jour les noms de fichier": the question, an editable name
// pattern with the choice of names for USB sticks, and the details list, which follows them.
struct RenameAnswer {
  bool confirmed = false;
  cmds::NameRule rule;
};

RenameAnswer AskRename(QWidget* parent, const QString& title, const QString& question,
                       const cmds::TagGrid& grid, const std::vector<mpeg::TMPEGAudio>& records);

// The details line of one planned rename.
QString PlanLine(const cmds::PlannedRename& entry);
