#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cli {

// A terminal text (UTF-8) made ready for a tag (Latin-1), or the reason it cannot be.
struct TagTextResult {
  std::optional<std::string> latin1;
  std::string error;
};

// `field` names the value in the error, e.g. "title".
TagTextResult ToTagText(std::string_view utf8, std::string_view field);

// A Latin-1 text (tag or macro output) for the terminal. A zero byte, which a tag's year may
// hold, becomes a blank: it has no place in a line of text.
std::string ToTerminal(std::string_view latin1);

}  // namespace cli
