/*
 * Turns genre texts into one-byte codes, with 255 standing for none. GenreCode hands whole values,
 * then their parts between slashes, to GenreCodeOf, which tries a number first and the genre
 * table's names second. Names are compared through MatchKey on both sides, so that spelling
 * variants meet in one key. No state is kept between calls.
 */
#include "id3v2/GenreMatch.h"

#include <cctype>
#include <optional>

#include "mpegmodel/Genres.h"

namespace id3v2 {

namespace {

constexpr std::uint8_t kNoGenre = 255;

// "17" or "(17)" and "(17)Rock": the number, when it fits a code.
std::optional<std::uint8_t> Reference(std::string_view text) {
  if (text.size() >= 3 && text.front() == '(') {
    const std::size_t close = text.find(')');
    // "(17)Rock" has its ')' at 3, so two characters from 1 on leave "17"; the name behind it is
    // ignored.
    if (close != std::string_view::npos) text = text.substr(1, close - 1);
  }
  // At most three digits keep the value below 1000, so the int cannot overflow.
  if (text.empty() || text.size() > 3) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > 255) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

// The form names are compared in: lower case, no blanks or '-', "&" and "and" as "n".
std::string MatchKey(std::string_view name) {
  std::string key;
  for (const char c : name) {
    if (c == ' ' || c == '-') continue;
    key.push_back(c == '&' ? 'n' : static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  for (std::size_t at = key.find("and"); at != std::string::npos; at = key.find("and", at + 1)) {
    key.replace(at, 3, "n");
  }
  return key;
}

std::uint8_t ByName(std::string_view text) {
  const std::string key = MatchKey(text);
  if (key.empty()) return kNoGenre;
  const auto& table = mpeg::GenreTable();
  for (int code = 0; code < mpeg::kGenreCount; ++code) {
    if (MatchKey(table[code]) == key) return static_cast<std::uint8_t>(code);
  }
  return kNoGenre;
}

}  // namespace

std::uint8_t GenreCodeOf(std::string_view text) {
  if (const auto code = Reference(text)) return *code;
  return ByName(text);
}

std::uint8_t GenreCode(const std::vector<std::string>& values) {
  for (const std::string& value : values) {
    if (const std::uint8_t code = GenreCodeOf(value); code != kNoGenre) return code;
  }
  for (const std::string& value : values) {
    // For "Foo/Rock" the parts start at 0 and 4; the last ends at the value's size, 8, and start
    // becomes 9, which ends the loop.
    for (std::size_t start = 0; start <= value.size();) {
      const std::size_t slash = std::min(value.find('/', start), value.size());
      const std::uint8_t code = GenreCodeOf(std::string_view(value).substr(start, slash - start));
      if (code != kNoGenre) return code;
      start = slash + 1;
    }
  }
  return kNoGenre;
}

}  // namespace id3v2
