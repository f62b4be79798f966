#pragma once

#include "commands/TagGrid.h"

// The columns of both grids, in the order every command relies on: one place to add a column.
struct TColumnInfo {
  const char* title;  // in the title row of both grids
  int listWidth;      // pixels in the list
  int newValueWidth;  // pixels in the row of new values
};

// After the tag columns the list shows what the file's ID3v2 tag says of its row, then the file's
// path cut in its middle, so that every row shows its file's own name. The commands never see
// these columns; the row of new values has an empty cell under the first and hides the second.
inline constexpr int kId3v2Column = cmds::kColumnCount;
inline constexpr int kFileNameColumn = cmds::kColumnCount + 1;
inline constexpr int kListColumnCount = cmds::kColumnCount + 2;

inline constexpr TColumnInfo kColumns[kListColumnCount] = {
    {"Adresse MP3", 140, 140},  {"Titre", 97, 102}, {"Artiste", 105, 103},
    {"Album", 101, 100},        {"Année", 57, 57},  {"Genre", 71, 71},
    {"Commentaire", 105, 106},  {"Piste", 40, 40},  {"ID3v2", 40, 40},
    {"Nom du fichier", 200, 0},
};
