/*
 * Stores macro definitions, finds them by either name in any ASCII letter case, and builds the one
 * shared registry from the catalogue on first use.
 */
#include "MacroRegistry.h"

#include <utility>

#include "mpegmodel/TextUtils.h"

namespace mpeg {

int TMacroDefinitions::Add(std::string shortName, std::string name, std::int32_t defaultWidth,
                           char defaultAlign, char defaultCase, std::string description,
                           std::string group, TMacroKind kind, TMacroProvider provider,
                           std::string tmpl) {
  // The count before the push is the position the new entry will take.
  const int index = Count();
  // Later entries overwrite earlier ones in the index: the one registered last wins.
  index_[UpperCaseAscii(name)] = index;
  index_[UpperCaseAscii(shortName)] = index;
  // The names are moved only now, since the index keys above still needed them.
  items_.push_back(TMacro{std::move(shortName), std::move(name), defaultWidth, defaultAlign,
                          defaultCase, std::move(description), std::move(group), kind, provider,
                          std::move(tmpl)});
  return index;
}

int TMacroDefinitions::Find(const std::string& name) const {
  const auto found = index_.find(UpperCaseAscii(name));
  return found == index_.end() ? -1 : found->second;
}

const TMacroDefinitions& MacroRegistry() {
  // RegisterCatalogue must not call MacroRegistry itself, as re-entering this initialisation is
  // undefined behaviour.
  static const TMacroDefinitions registry = [] {
    TMacroDefinitions built;
    RegisterCatalogue(built);
    return built;
  }();
  return registry;
}

}  // namespace mpeg
