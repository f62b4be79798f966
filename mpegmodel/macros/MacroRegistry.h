#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace mpeg {

class TMPEGAudio;

// What a caller may pass to an expansion for the list macros (ListContext.h): an export of a
// list supplies one; a list provider receives it as given.
struct TMacroListContext;

enum class TMacroKind : std::uint8_t { mkRecord, mkNoExec, mkSystem, mkList, mkTemplate };

using RecordProvider = std::string (*)(const TMPEGAudio& record);
using SystemProvider = std::string (*)();
using ListProvider = std::string (*)(const TMacroListContext& context);
// Which form is held depends on the macro's kind; a form that does not fit the kind counts as
// no provider.
using TMacroProvider = std::variant<std::monostate, RecordProvider, SystemProvider, ListProvider>;

struct TMacro {
  std::string ShortName;
  std::string Name;
  std::int32_t DefaultWidth = 0;
  char DefaultAlign = 'L';
  char DefaultCase = 'N';
  std::string Description;
  std::string Group;
  TMacroKind Kind = TMacroKind::mkRecord;
  TMacroProvider Provider;
  std::string Template;  // mkTemplate only
};

// The macro definitions, in registration order. Lookups go through an index of upper-cased
// names kept up to date by Add, so the entry registered last under a name wins.
class TMacroDefinitions {
 public:
  const char Delimiter = '%';

  int Count() const { return static_cast<int>(items_.size()); }
  // Throws std::out_of_range for an index outside 0..Count()-1.
  const TMacro& Items(int index) const { return items_.at(static_cast<std::size_t>(index)); }

  // Accepts anything: empty or repeated names, a missing provider. Returns the new index.
  int Add(std::string shortName, std::string name, std::int32_t defaultWidth, char defaultAlign,
          char defaultCase, std::string description, std::string group, TMacroKind kind,
          TMacroProvider provider, std::string tmpl);

  // Index of the entry whose long or short name equals `name` apart from ASCII letter case;
  // -1 when none does. No trimming, no prefix matching.
  int Find(const std::string& name) const;

  // Never fails: every problem becomes a text of the output.
  std::string ExpandTemplate(const std::string& tmpl, const TMPEGAudio* record,
                             const TMacroListContext* listContext) const;

 private:
  std::deque<TMacro> items_;  // a deque keeps references from Items valid across Add
  std::unordered_map<std::string, int> index_;
};

// The value of one item, `itemText` including its two delimiters.
std::string ExpandItem(const std::string& itemText, const TMacroDefinitions& registry,
                       const TMPEGAudio* record, const TMacroListContext* listContext);

// The program's registry, built with the catalogue on first use (thread-safe) and unchanged
// afterwards.
const TMacroDefinitions& MacroRegistry();

// Registers the catalogue's 86 rows in their order.
void RegisterCatalogue(TMacroDefinitions& registry);

}  // namespace mpeg
