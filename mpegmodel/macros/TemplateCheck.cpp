#include "TemplateCheck.h"

#include <algorithm>

#include "mpegmodel/TextUtils.h"

namespace mpeg {

namespace {

// Names match in any letter case, as lookups do; the first spelling is kept.
void AddOnce(std::vector<std::string>& names, const std::string& name) {
  const auto same = [&](const std::string& known) {
    return UpperCaseAscii(known) == UpperCaseAscii(name);
  };
  if (std::none_of(names.begin(), names.end(), same)) names.push_back(name);
}

}  // namespace

// Reads the items as the expansion does, without computing any value.
TTemplateCheck CheckTemplate(const TMacroDefinitions& registry, const std::string& tmpl) {
  return CheckTemplate(TMacroTemplate(tmpl, registry));
}

TTemplateCheck CheckTemplate(const TMacroTemplate& tmpl) {
  TTemplateCheck check;
  check.UnclosedAt = tmpl.UnclosedAt();
  for (const TMacroTemplate::Piece& piece : tmpl.Pieces()) {
    const TTemplateItem& item = piece.Item;
    if (!piece.HasItem || item.Name.empty() || item.Special) continue;
    if (item.MacroIndex < 0) {
      AddOnce(check.UnknownNames, item.WrittenName);
    } else if (tmpl.Registry().Items(item.MacroIndex).Kind == TMacroKind::mkList) {
      AddOnce(check.ListNames, item.WrittenName);
    }
  }
  return check;
}

}  // namespace mpeg
