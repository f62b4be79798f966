#pragma once

#include "commands/TagGrid.h"

// The columns of both grids, in the order every command relies on: one place to add a column.
struct TColumnInfo {
  const char* title;  // in the title row of both grids
  int listWidth;      // pixels in the list
  int newValueWidth;  // pixels in the row of new values
};

inline constexpr TColumnInfo kColumns[cmds::kColumnCount] = {
    {"Adresse MP3", 140, 140}, {"Titre", 97, 102}, {"Artiste", 105, 103},     {"Album", 101, 100},
    {"Année", 57, 57},         {"Genre", 71, 71},  {"Commentaire", 105, 106}, {"Piste", 40, 40},
};
