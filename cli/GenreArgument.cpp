/*
 * Turns a genre argument into its code, or finds the closest name to suggest. Both ways compare
 * folded text, without accents, letter case or outer blanks, against a list of names folded once
 * on first use. That list is in code order, so a position in it is the genre's code.
 */
#include "cli/GenreArgument.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "mpegmodel/Genres.h"
#include "mpegmodel/Latin1.h"

namespace cli {

namespace {

// The letters of U+00C0 to U+00FF without their accents, lower-cased.
constexpr std::string_view kLatin1Base =
    "aaaaaaaceeeeiiiidnooooo*ouuuuyts"
    "aaaaaaaceeeeiiiidnooooo/ouuuuyty";

// Lower case, no accents on the letters of Latin-1, no blanks around: what names are compared
// on. Other characters stay as they are.
std::string Folded(std::string_view utf8) {
  while (!utf8.empty() && utf8.front() == ' ') utf8.remove_prefix(1);
  while (!utf8.empty() && utf8.back() == ' ') utf8.remove_suffix(1);
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    // 0 at the end of the text keeps a lone last 0xC3 from reading past it, and sends it to the
    // plain copy below.
    const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0u;
    // "É" is the bytes C3 89: 0x89 - 0x80 = 9, and entry 9 of the table is 'e'. Both bytes are
    // consumed.
    if (byte == 0xC3 && next >= 0x80 && next <= 0xBF) {  // U+00C0 to U+00FF
      out += kLatin1Base[next - 0x80];
      ++i;
    } else {
      out += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte);
    }
  }
  return out;
}

// Counts insertions, deletions and replacements of bytes, keeping a single row of the usual table:
// "rok" to "rock" is 1.
std::size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // `diagonal` holds the previous row's value at j - 1, which row[j - 1] no longer has once it
    // is overwritten.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The list's names as compared.
const std::vector<std::string>& FoldedNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> folded;
    for (int code = 0; code < mpeg::kGenreCount; ++code) {
      folded.push_back(
          Folded(mpeg::Latin1ToUtf8(mpeg::GenreName(static_cast<std::uint8_t>(code)))));
    }
    return folded;
  }();
  return names;
}

}  // namespace

std::optional<std::uint8_t> ParseGenre(const std::string& utf8) {
  // One to three digits are read as a code, never as a name: "007" is 7 and "256" is refused. The
  // length limit also keeps stoi from overflowing; "1000" is looked up as a name.
  const bool isCode =
      !utf8.empty() && utf8.size() <= 3 &&
      std::all_of(utf8.begin(), utf8.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
  if (isCode) {
    const int code = std::stoi(utf8);
    if (code > 255) return std::nullopt;
    return static_cast<std::uint8_t>(code);
  }
  const std::vector<std::string>& names = FoldedNames();
  const auto found = std::find(names.begin(), names.end(), Folded(utf8));
  if (found == names.end()) return std::nullopt;  // no name of the list
  return static_cast<std::uint8_t>(found - names.begin());
}

std::string NearestGenre(const std::string& utf8) {
  const std::string folded = Folded(utf8);
  const std::vector<std::string>& names = FoldedNames();
  std::size_t best = 0;
  std::size_t bestDistance = EditDistance(folded, names[0]);
  for (std::size_t code = 1; code < names.size(); ++code) {
    const std::size_t distance = EditDistance(folded, names[code]);
    // Strictly less, so the lowest code wins a tie.
    if (distance < bestDistance) {
      best = code;
      bestDistance = distance;
    }
  }
  return mpeg::Latin1ToUtf8(mpeg::GenreName(static_cast<std::uint8_t>(best)));
}

}  // namespace cli
