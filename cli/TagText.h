#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cli {

// Why a text given in UTF-8 (a template, a pattern) is not: empty when it is well-formed.
// `field` names the text in the error, e.g. "template".
std::string NotUtf8(std::string_view text, std::string_view field);

// A word of the command line as UTF-8: the locale's charset (nl_langinfo(CODESET)) decoded.
// UTF-8 and plain ASCII locales pass the bytes on as they are. No value when the word is not
// text in that charset. Call after setlocale.
std::optional<std::string> FromLocale(const std::string& word);

// A Latin-1 text (a tag's) for the terminal, as EscapeControls once converted.
std::string ToTerminal(std::string_view latin1);

// A UTF-8 text (macro output) for the terminal. A zero byte becomes a blank: it has no place in
// a line of text. Other control characters are escaped as by EscapeControls, but for the line
// breaks a template may ask for.
std::string ToTerminalUtf8(std::string_view utf8);

// A UTF-8 text (a file name, a tag text) that can neither start a line, nor add a column to
// tab-separated output, nor drive a terminal: control characters, C1 controls included,
// written as \n, \r, \t or \xHH; with `keepLineBreaks`, \n, \r and the tab stay as they are.
std::string EscapeControls(std::string_view utf8, bool keepLineBreaks = false);

}  // namespace cli
