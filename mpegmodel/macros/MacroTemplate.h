#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "MacroRegistry.h"

namespace mpeg {

// One item of a template as read: its name, the macro it names and the options written.
struct TTemplateItem {
  std::string Inner;        // the text between the two delimiters
  std::string WrittenName;  // the first field, trimmed
  std::string Name;         // WrittenName upper-cased
  int MacroIndex = -1;      // in the registry; -1 when no macro has the name
  bool Special = false;     // a name the expansion knows before any lookup (IsSpecialItemName)
  int Width = -1;           // -1: none or no integer
  char Align = 0;           // L R C T; 0: none
  std::string Fill = " ";   // one character
  char Case = 0;            // N U L C F; 0: none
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

  explicit TMacroTemplate(const std::string& tmpl,
                          const TMacroDefinitions& registry = MacroRegistry());

  // The same text as TMacroDefinitions::ExpandTemplate gives for the template.
  std::string Expand(const TMPEGAudio* record, const TMacroListContext* listContext) const;
  std::string Expand(const TMPEGAudio& record) const { return Expand(&record, nullptr); }

  bool Empty() const { return pieces_.empty() && unclosedAt_ == 0; }
  const std::vector<Piece>& Pieces() const { return pieces_; }
  // Position (from 1) of a delimiter never closed, after which the template is dropped; 0: none.
  std::size_t UnclosedAt() const { return unclosedAt_; }
  const TMacroDefinitions& Registry() const { return *registry_; }

 private:
  const TMacroDefinitions* registry_;
  std::vector<Piece> pieces_;
  std::size_t unclosedAt_ = 0;
};

// An item text read as a template reads it (`inner` without its delimiters).
TTemplateItem ReadItem(const std::string& inner, const TMacroDefinitions& registry);

}  // namespace mpeg
