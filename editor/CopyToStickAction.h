#pragma once

#include "commands/TagGrid.h"

class TF_princ;
class TFailureList;

// "Copier vers une clé…", after "Exporter la liste…" in the menu Fichier.
void AddCopyToStickAction(TF_princ& window);

// Inside the window's work: asks the form of the copy, then copies the list's files in the
// order of its rows, their copies' tags from the rows' cells as they stand (written or not).
// What could not be copied goes to `failures`.
void CopyListToStick(TF_princ& window, const cmds::Progress& progress, TFailureList& failures);
