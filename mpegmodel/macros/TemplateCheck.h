#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "MacroRegistry.h"
#include "MacroTemplate.h"

namespace mpeg {

// What a template holds that its expansion would only show as text: an item that is never
// closed, and names that no macro has or that only a list gives a value.
struct TTemplateCheck {
  std::size_t UnclosedAt = 0;             // character (from 1) of the delimiter left open; 0: none
  std::vector<std::string> UnknownNames;  // as written, each once, in order of first use
  std::vector<std::string> ListNames;     // list macros, the same way
};

TTemplateCheck CheckTemplate(const TMacroDefinitions& registry, const std::string& tmpl);
TTemplateCheck CheckTemplate(const TMacroTemplate& tmpl);

// Whether an upper-cased item name is one the expansion knows before any lookup (a character
// code, a new line, a soft new line, a tab).
bool IsSpecialItemName(const std::string& name);

}  // namespace mpeg
