#pragma once

#include <QString>

#include "mpegmodel/StreamCheck.h"
#include "mpegmodel/StreamRepair.h"

class TF_princ;

// "Vérifier les fichiers" and "Réparer les fichiers", after "Exporter la liste…" in the menu
// Fichier.
void AddStreamCheckActions(TF_princ& window);

// Walks the stream of every listed file and shows each row's state: an icon, and what was
// found in the tooltip of its name.
void CheckListedFiles(TF_princ& window);

// After a check: shows what repairing the damaged rows would remove or correct, asks, repairs
// them as one command of the journal (undone by "Annuler la dernière écriture"), shows the
// files it could not repair in one summary, and checks the rows again.
void RepairCheckedFiles(TF_princ& window);

// A problem, and a planned repair, in the window's words.
QString FrenchProblem(const mpeg::StreamProblem& problem, const mpeg::VbrHeader& vbr);
QStringList FrenchPlan(const mpeg::RepairPlan& plan, const mpeg::VbrHeader& vbr);
