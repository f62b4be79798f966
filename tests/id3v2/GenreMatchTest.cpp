/*
 * Checks by table how genre text turns into a numeric code, first for single strings, then for
 * lists of values, with 255 expected wherever nothing matches.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "id3v2/GenreMatch.h"

namespace id3v2 {
namespace {

TEST(GenreCodeOf, TakesReferencesAndLooseNames) {
  // A number needs no known name: "(200)" gives 200, while "(256)" and "1234" are out of range and
  // give 255. Names match whole, so "Rockabilly" is not 17.
  const std::pair<const char*, int> cases[] = {
      {"17", 17},       {"(17)", 17},        {"(17)Rock", 17},      {"(200)", 200},
      {"Rock", 17},     {"rock", 17},        {" ROCK ", 17},        {"hip hop", 7},
      {"Hip-Hop", 7},   {"HIPHOP", 7},       {"rnb", 14},           {"R and B", 14},
      {"R&B", 14},      {"r & b", 14},       {"Rock and Roll", 78}, {"rock&roll", 78},
      {"Pop/Funk", 62}, {"Psychadelic", 67}, {"Synthpop", 255},     {"", 255},
      {"(RX)", 255},    {"(256)", 255},      {"1234", 255},         {"Rockabilly", 255},
  };
  for (const auto& [text, code] : cases) EXPECT_EQ(GenreCodeOf(text), code) << text;
}

TEST(GenreCode, TakesTheFirstValueThatMatchesThenTheFirstPart) {
  using Values = std::vector<std::string>;
  // "Synthpop" alone gives 255, so the search moves on: to the next value for 52, or past the
  // slash to "Pop" for 13.
  const std::pair<Values, int> cases[] = {
      {{"Synthpop", "Electronic"}, 52},
      {{"Rock", "Pop"}, 17},
      {{"Rock/Pop"}, 17},
      {{"Synthpop/Pop"}, 13},
      {{"Pop/Funk"}, 62},  // a name of the list with a slash stays whole
      {{"Nothing/Known", "Neither"}, 255},
      {{"Unknown", "Pop/Rock"}, 13},
      {{}, 255},
  };
  for (const auto& [values, code] : cases) {
    // front() on an empty vector is undefined, so the empty case gets its own label.
    EXPECT_EQ(GenreCode(values), code) << (values.empty() ? "(none)" : values.front());
  }
}

}  // namespace
}  // namespace id3v2
