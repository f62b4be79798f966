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
// hold, becomes a blank: it has no place in a line of text. Other control characters are
// escaped as by EscapeControls, but for the line breaks a template may ask for.
std::string ToTerminal(std::string_view latin1);

// A UTF-8 text (a file name, a tag text) that can neither start a line nor drive a terminal:
// control characters but the tab, C1 controls included, written as \n, \r or \xHH; with
// `keepLineBreaks`, \n and \r stay as they are.
std::string EscapeControls(std::string_view utf8, bool keepLineBreaks = false);

}  // namespace cli
