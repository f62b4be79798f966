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

// Walks the items as the expansion does, without computing any value.
TTemplateCheck CheckTemplate(const TMacroDefinitions& registry, const std::string& tmpl) {
  TTemplateCheck check;
  const char delimiter = registry.Delimiter;
  std::size_t pos = 0;
  while (pos < tmpl.size()) {
    const auto start = tmpl.find(delimiter, pos);
    if (start == std::string::npos) break;
    const auto end = tmpl.find(delimiter, start + 1);
    if (end == std::string::npos) {
      check.UnclosedAt = start + 1;
      break;
    }
    const std::string inner = tmpl.substr(start + 1, end - start - 1);
    const std::string written = TrimBoth(inner.substr(0, inner.find(',')));
    const std::string name = UpperCaseAscii(written);
    pos = end + 1;
    if (name.empty() || IsSpecialItemName(name)) continue;
    const int index = registry.Find(name);
    if (index < 0) {
      AddOnce(check.UnknownNames, written);
    } else if (registry.Items(index).Kind == TMacroKind::mkList) {
      AddOnce(check.ListNames, written);
    }
  }
  return check;
}

}  // namespace mpeg
