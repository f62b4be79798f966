#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "MacroRegistry.h"

namespace mpeg {

// One item of a template as read: its name, the macro it names and the options written.
struct TTemplateItem {
  std::string Inner;              // the text between the two delimiters
  std::string WrittenName;        // the first field, trimmed
  std::string Name;               // WrittenName upper-cased
  int MacroIndex = -1;            // in the registry; -1 when no macro has the name
  const TMacro* Macro = nullptr;  // the registry's entry at MacroIndex
  bool Special = false;    // a name the expansion knows before any lookup (IsSpecialItemName)
  int Width = -1;          // -1: none or no integer
  char Align = 0;          // L R C T; 0: none
  std::string Fill = " ";  // one character
  char Case = 0;           // N U L C F; 0: none
};

// A template read once and expanded for any number of records: the text is split into
// literal text and items, and each item's macro is looked up, when it is built. The registry
// must outlive it and stay unchanged.
class TMacroTemplate {
 public:
  struct Piece {
    std::string Literal;  // the text in front of the item
    bool HasItem = false;
    TTemplateItem Item;
  };
  // One template text split up.
  struct Text {
    std::vector<Piece> Pieces;
    std::size_t UnclosedAt = 0;
  };

  explicit TMacroTemplate(const std::string& tmpl,
                          const TMacroDefinitions& registry = MacroRegistry());

  // The same text as TMacroDefinitions::ExpandTemplate gives for the template.
  std::string Expand(const TMPEGAudio* record, const TMacroListContext* listContext) const;
  std::string Expand(const TMPEGAudio& record) const { return Expand(&record, nullptr); }
  // The same, appended to `out`.
  void ExpandInto(std::string& out, const TMPEGAudio* record,
                  const TMacroListContext* listContext) const;

  bool Empty() const { return text_.Pieces.empty() && text_.UnclosedAt == 0; }
  const std::vector<Piece>& Pieces() const { return text_.Pieces; }
  // Position (from 1) of a delimiter never closed, after which the template is dropped; 0: none.
  std::size_t UnclosedAt() const { return text_.UnclosedAt; }
  const TMacroDefinitions& Registry() const { return *registry_; }
  // The text of a template macro that this template reaches, directly or through others: read
  // with it, so that no record reads it again. Null for any other macro.
  const Text* Reached(int macroIndex) const;

 private:
  const TMacroDefinitions* registry_;
  Text text_;
  std::vector<std::pair<int, Text>> reached_;  // by macro index, in the order first reached
};

// An item text read as a template reads it (`inner` without its delimiters).
TTemplateItem ReadItem(const std::string& inner, const TMacroDefinitions& registry);

}  // namespace mpeg
