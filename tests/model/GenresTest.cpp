/*
 * Checks the genre table and the lookups in both directions, code to name and name to code, with
 * the record's own genre text between them. A name not found gives code 255. A code past the table
 * gives "Other" from GenreName but one blank from GenreText.
 */
#include <gtest/gtest.h>

#include <set>

#include "ModelTestSupport.h"
#include "mpegmodel/Genres.h"

namespace mpeg {
namespace {

TEST(GenreTable, HoldsTheNamesInCodeOrder) {
  const auto& table = GenreTable();
  EXPECT_EQ(table[0], "Blues");
  EXPECT_EQ(table[12], "Other");
  EXPECT_EQ(table[67], "Psychadelic");  // spelt as the tag format has it
  EXPECT_EQ(table[92], "Progessive Rock");
  EXPECT_EQ(table[123], "A capella");
  EXPECT_EQ(table[125], "Dance Hall");
  // A set keeps one of each name, so equal sizes mean no name occurs twice. With a double, the
  // round trip below could not give back both codes.
  EXPECT_EQ(std::set<std::string_view>(table.begin(), table.end()).size(), table.size());
}

TEST(GenreIndex, MatchesWholeNamesExactly) {
  const std::pair<std::string, int> cases[] = {
      {"Blues", 0}, {"Dance Hall", 125}, {"Other", 12},   {"Jazz", 8},          {"", 255},
      {" ", 255},   {"blues", 255},      {"Blues ", 255}, {"Psychedelic", 255}, {"Rock & Roll", 78},
  };
  for (const auto& [name, code] : cases) EXPECT_EQ(GenreIndex(name), code) << "«" << name << "»";
}

TEST(GenreName, FallsBackToOther) {
  EXPECT_EQ(GenreName(125), "Dance Hall");
  EXPECT_EQ(GenreName(0), "Blues");
  EXPECT_EQ(GenreName(126), "Other");
  EXPECT_EQ(GenreName(255), "Other");
}

TEST(GenreText, FallsBackToOneBlank) {
  TMPEGAudio audio = modeltest::QuietRecord();
  const std::pair<int, std::string> cases[] = {
      {125, "Dance Hall"}, {12, "Other"}, {126, " "}, {255, " "}};
  for (const auto& [code, text] : cases) {
    audio.SetGenreNr(static_cast<std::uint8_t>(code));
    EXPECT_EQ(audio.GenreText(), text) << code;
  }
}

TEST(GenreLookups, RoundTripEveryCode) {
  TMPEGAudio audio = modeltest::QuietRecord();
  for (int code = 0; code <= 255; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    audio.SetGenreNr(byte);
    // Past the table GenreText gives one blank, which is no genre name, so 126 comes back as 255.
    const int expected = code < kGenreCount ? code : 255;
    EXPECT_EQ(GenreIndex(audio.GenreText()), expected) << code;
    if (code < kGenreCount) {
      EXPECT_EQ(GenreIndex(GenreName(byte)), code);
    }
  }
}

}  // namespace
}  // namespace mpeg
