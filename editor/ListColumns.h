#pragma once

#include "commands/TagGrid.h"

// The columns of both grids, in the order every command relies on: one place to add a column.
struct TColumnInfo {
  const char* title;  // in the title row of both grids
  int listWidth;      // pixels in the list
  int newValueWidth;  // pixels in the row of new values
  int cut;            // "Changer" keeps this many characters of the new value; 0: all
};

inline constexpr TColumnInfo kColumns[cmds::kColumnCount] = {
    {"Adresse MP3", 140, 140, 0},  {"Titre", 97, 102, 30}, {"Artiste", 105, 103, 30},
    {"Album", 101, 100, 30},       {"Année", 57, 57, 4},   {"Genre", 71, 71, 0},
    {"Commentaire", 105, 106, 30}, {"Piste", 40, 40, 0},
};
