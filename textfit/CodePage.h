#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace textfit {

// The code page of the device that shows the ID3v1 tags: Latin-1, as the format has it, unless
// the user names another. Reading, writing and fitting all use the one chosen.
enum class CodePage { kLatin1, kCp1252, kCp1250, kCp1251, kCp1253, kCp1254, kCp1257 };

// The names users give: "latin1", "cp1252"...; unset for any other.
std::optional<CodePage> CodePageNamed(std::string_view name);
// Every name, in the order above, separated by '|': for help texts.
std::string CodePageNames();

// The code page for the whole process: set once, at the start, before any text is fitted.
void SetCodePage(CodePage page);
CodePage CurrentCodePage();

// Tag bytes as UTF-8, read in the current code page.
std::string TagTextToUtf8(std::string_view bytes);

}  // namespace textfit
