#pragma once

#include <optional>
#include <string>
#include <vector>

namespace cmds {

// The artist and title rule written as a deduce pattern.
inline constexpr const char* kDefaultDeducePattern = "%A% - %T%";

// A pattern that names tag fields with macro names (%A%, %T%, %ALB%, %Y%, %TR%, %CMNT%, or their
// long names) between literal texts, matched against a base name. Each field takes the shortest
// text up to the next literal, the last one the rest; %TR% and %Y% take digits only.
class DeducePattern {
 public:
  // No value, and `error` set, for a pattern that names another macro, has an unclosed item,
  // names a field twice or names none.
  static std::optional<DeducePattern> Parse(const std::string& pattern, std::string& error);

  // The columns the pattern fills, in its order.
  std::vector<int> Columns() const;

  // The value of each column of Columns(), or no value when the name does not match.
  std::optional<std::vector<std::string>> Match(const std::string& baseName) const;

  // True for the "artist - title" rule, which keeps its own treatment of names without the
  // separator.
  bool IsDefault() const { return isDefault_; }

 private:
  struct Piece {
    int column = -1;  // -1: literal text
    std::string literal;
  };
  // The field `piece` takes name[pos, end) and the rest matches from there.
  bool Take(std::size_t piece, std::size_t pos, std::size_t end, const std::string& name,
            std::vector<std::string>& values, std::vector<char>& failed) const;
  bool MatchFrom(std::size_t piece, std::size_t pos, const std::string& name,
                 std::vector<std::string>& values, std::vector<char>& failed) const;

  std::vector<Piece> pieces_;
  bool isDefault_ = false;
};

}  // namespace cmds
