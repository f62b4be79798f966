#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cmds {

// A piece of a macro template: literal text, or the text of one item between its delimiters.
struct TemplatePiece {
  bool item = false;
  std::string text;
};

// Splits a template the way the macro engine reads it; "%%" gives a literal "%", joined to the
// literal text around it. No value when an item is not closed.
std::optional<std::vector<TemplatePiece>> SplitTemplate(std::string_view tmpl);

// The comma-separated fields of an item text, untrimmed; an empty text has one empty field.
std::vector<std::string> ItemFields(std::string_view item);

// The upper-cased, trimmed name of an item (its first field).
std::string ItemName(std::string_view item);

}  // namespace cmds
