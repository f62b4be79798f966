#pragma once

#include <string>
#include <string_view>

namespace cli {

// Why a text given in UTF-8 (a template, a pattern) is not: empty when it is well-formed.
// `field` names the text in the error, e.g. "template".
std::string NotUtf8(std::string_view text, std::string_view field);

// A Latin-1 text (a tag's) for the terminal, as ToTerminalUtf8 once converted.
std::string ToTerminal(std::string_view latin1);

// A UTF-8 text (macro output) for the terminal. A zero byte becomes a blank: it has no place in
// a line of text. Other control characters are escaped as by EscapeControls, but for the line
// breaks a template may ask for.
std::string ToTerminalUtf8(std::string_view utf8);

// A UTF-8 text (a file name, a tag text) that can neither start a line nor drive a terminal:
// control characters but the tab, C1 controls included, written as \n, \r or \xHH; with
// `keepLineBreaks`, \n and \r stay as they are.
std::string EscapeControls(std::string_view utf8, bool keepLineBreaks = false);

}  // namespace cli
