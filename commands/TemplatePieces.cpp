/*
 * Cuts a macro template into literal and item pieces, and an item into its fields. SplitTemplate
 * relies on ItemName, and that on ItemFields, to tell a real item from one without a name.
 */
#include "commands/TemplatePieces.h"

#include "mpegmodel/TextUtils.h"

namespace cmds {

namespace {

constexpr char kDelimiter = '%';

// Text is added to a literal piece that is already last, so two literals never stand side by side:
// "a%%b" becomes the single piece "a%b".
void AppendLiteral(std::vector<TemplatePiece>& pieces, std::string_view text) {
  if (text.empty()) return;
  if (pieces.empty() || pieces.back().item) pieces.push_back({false, {}});
  pieces.back().text += text;
}

}  // namespace

std::optional<std::vector<TemplatePiece>> SplitTemplate(std::string_view tmpl) {
  std::vector<TemplatePiece> pieces;
  std::size_t pos = 0;
  while (pos < tmpl.size()) {
    const std::size_t start = tmpl.find(kDelimiter, pos);
    if (start == std::string_view::npos) {
      AppendLiteral(pieces, tmpl.substr(pos));
      break;
    }
    AppendLiteral(pieces, tmpl.substr(pos, start - pos));
    const std::size_t end = tmpl.find(kDelimiter, start + 1);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view inner = tmpl.substr(start + 1, end - start - 1);
    // The test is on the trimmed name, so "% %" and "%,x%" give a literal "%" as well.
    if (ItemName(inner).empty()) {  // the engine gives the delimiter itself
      AppendLiteral(pieces, std::string_view(&kDelimiter, 1));
    } else {
      pieces.push_back({true, std::string(inner)});
    }
    pos = end + 1;
  }
  return pieces;
}

std::vector<std::string> ItemFields(std::string_view item) {
  std::vector<std::string> fields;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = item.find(',', from);
    // Without a further comma the count is larger than the rest, and substr cuts it to the end.
    // "a," gives "a" and an empty field.
    fields.emplace_back(item.substr(from, comma - from));
    if (comma == std::string_view::npos) return fields;
    from = comma + 1;
  }
}

std::string ItemName(std::string_view item) {
  return mpeg::UpperCaseAscii(mpeg::TrimBoth(ItemFields(item).front()));
}

}  // namespace cmds
