/*
 * Prints the genre codes and names, tab-separated, in code order from 0.
 */
#include <iostream>

#include "cli/Commands.h"
#include "mpegmodel/Genres.h"

namespace cli {

int Genres() {
  const auto& table = mpeg::GenreTable();
  for (int code = 0; code < mpeg::kGenreCount; ++code) {
    std::cout << code << '\t' << table[code] << '\n';
  }
  return 0;
}

}  // namespace cli
