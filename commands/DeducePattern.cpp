/*
 * Turns a pattern such as "%TR% - %T%" into a list of pieces, literal texts and tag columns, and
 * splits a base name along them by backtracking. Match starts MatchFrom at the first piece;
 * MatchFrom chooses where a field may end, and Take stores that choice and calls MatchFrom for the
 * next piece, so the two recurse together. They share the values taken so far and a table of
 * failed positions, both made anew by each Match, so matching does not change the parsed pattern.
 */
#include "commands/DeducePattern.h"

#include <algorithm>
#include <cctype>

#include "commands/TagGrid.h"
#include "commands/TemplatePieces.h"
#include "mpegmodel/macros/MacroRegistry.h"

namespace cmds {

namespace {

// The macros a deduce pattern may name, by their long names, and the cells they fill.
struct FieldMacro {
  const char* name;
  int column;
};
constexpr FieldMacro kFieldMacros[] = {
    {"Artist", kArtistColumn}, {"Title", kTitleColumn}, {"Album", kAlbumColumn},
    {"Year", kYearColumn},     {"Track", kTrackColumn}, {"Comment", kCommentColumn},
};

// The registry lookup comes first, so that a macro's short and long names lead to the same column.
// A macro the registry knows but kFieldMacros does not list gives -1, like an unknown one.
int ColumnOf(const std::string& itemName) {
  const mpeg::TMacroDefinitions& registry = mpeg::MacroRegistry();
  const int index = registry.Find(itemName);
  if (index < 0) return -1;
  for (const FieldMacro& field : kFieldMacros) {
    if (registry.Items(index).Name == field.name) return field.column;
  }
  return -1;
}

}  // namespace

std::optional<DeducePattern> DeducePattern::Parse(const std::string& pattern, std::string& error) {
  const auto pieces = SplitTemplate(pattern);
  if (!pieces) {
    error = "an item has no closing %";
    return std::nullopt;
  }
  DeducePattern parsed;
  for (const TemplatePiece& piece : *pieces) {
    if (!piece.item) {
      parsed.pieces_.push_back({-1, piece.text});
      continue;
    }
    const std::string name = ItemName(piece.text);
    const int column = ColumnOf(name);
    if (column < 0) {
      error = "%" + piece.text + "% is not a field (A, T, ALB, Y, TR, CMNT)";
      return std::nullopt;
    }
    // Duplicates are found by column, not by spelling, so "%A% - %Artist%" is refused too.
    const std::vector<int> columns = parsed.Columns();
    if (std::find(columns.begin(), columns.end(), column) != columns.end()) {
      error = "%" + piece.text + "% names a field twice";
      return std::nullopt;
    }
    parsed.pieces_.push_back({column, {}});
  }
  if (parsed.Columns().empty()) {
    error = "the pattern names no field";
    return std::nullopt;
  }
  // The pieces are compared, not the pattern's text, so "%Artist% - %Title%" counts as the default
  // rule as well.
  const std::vector<Piece>& p = parsed.pieces_;
  parsed.isDefault_ = p.size() == 3 && p[0].column == kArtistColumn && p[1].literal == " - " &&
                      p[1].column < 0 && p[2].column == kTitleColumn;
  return parsed;
}

// Match gives its values in this same order, so callers pair the two lists by index.
std::vector<int> DeducePattern::Columns() const {
  std::vector<int> columns;
  for (const Piece& piece : pieces_) {
    if (piece.column >= 0) columns.push_back(piece.column);
  }
  return columns;
}

std::optional<std::vector<std::string>> DeducePattern::Match(const std::string& baseName) const {
  std::vector<std::string> values;
  // (piece, position) pairs known to fail: the search stays quadratic at worst.
  std::vector<char> failed((pieces_.size() + 1) * (baseName.size() + 1), 0);
  if (!MatchFrom(0, 0, baseName, values, failed)) return std::nullopt;
  return values;
}

bool DeducePattern::Take(std::size_t piece, std::size_t pos, std::size_t end,
                         const std::string& name, std::vector<std::string>& values,
                         std::vector<char>& failed) const {
  // Pushed before the recursion and popped when the rest fails, so `values` holds just the fields
  // of the current attempt.
  values.push_back(name.substr(pos, end - pos));
  if (MatchFrom(piece + 1, end, name, values, failed)) return true;
  values.pop_back();
  return false;
}

bool DeducePattern::MatchFrom(std::size_t piece, std::size_t pos, const std::string& name,
                              std::vector<std::string>& values, std::vector<char>& failed) const {
  if (piece == pieces_.size()) return pos == name.size();
  // The table has name.size() + 1 entries per piece, since `pos` may stand at the end of the name.
  // Whether the rest matches depends on piece and position alone, not on earlier values, so a
  // failure can be reused.
  char& known = failed[piece * (name.size() + 1) + pos];
  if (known) return false;

  const Piece& current = pieces_[piece];
  bool matched = false;
  if (current.column < 0) {
    matched = name.compare(pos, current.literal.size(), current.literal) == 0 &&
              MatchFrom(piece + 1, pos + current.literal.size(), name, values, failed);
  } else {
    const bool digits = current.column == kTrackColumn || current.column == kYearColumn;
    const bool last = piece + 1 == pieces_.size();
    const bool beforeLiteral = !last && pieces_[piece + 1].column < 0;
    std::size_t digitsEnd = pos;
    while (digitsEnd < name.size() && std::isdigit(static_cast<unsigned char>(name[digitsEnd]))) {
      ++digitsEnd;
    }
    const std::size_t longest = digits ? digitsEnd : name.size();
    if (last) {
      // A last field of digits must reach the end of the name. With "%T% - %TR%" and "A - B - 07",
      // title "A" fails because "B - 07" is no number; then title "A - B" leaves "07".
      matched = longest == name.size() && Take(piece, pos, name.size(), name, values, failed);
    } else if (beforeLiteral) {
      // Shortest first: each place the next literal begins at, while the field may reach it.
      const std::string& literal = pieces_[piece + 1].literal;
      for (std::size_t end = name.find(literal, pos);
           !matched && end != std::string::npos && end <= longest;
           end = name.find(literal, end + 1)) {
        matched = Take(piece, pos, end, name, values, failed);
      }
    } else if (digits) {
      // Before another field a number takes all its digits first.
      for (std::size_t end = longest + 1; end-- > pos && !matched;) {
        // With "%TR%%T%", "07Song" gives track "07" and title "Song"; fewer digits, down to none,
        // are tried only when the rest fails.
        matched = Take(piece, pos, end, name, values, failed);
      }
    } else {
      // Starts from the empty text: "%T%%TR%" lengthens the title of "Song12" to "Song", where the
      // rest is all digits.
      for (std::size_t end = pos; end <= longest && !matched; ++end) {
        matched = Take(piece, pos, end, name, values, failed);
      }
    }
  }
  if (!matched) known = 1;
  return matched;
}

}  // namespace cmds
