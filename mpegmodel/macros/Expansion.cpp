#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "ListContext.h"
#include "MacroRegistry.h"
#include "MacroTemplate.h"
#include "TemplateCheck.h"
#include "mpegmodel/Latin1.h"
#include "mpegmodel/MPEGAudio.h"
#include "mpegmodel/TextUtils.h"

namespace mpeg {

namespace {

constexpr const char* kNoEndError = "<<<ERROR!!! No end of item definition!>>>";
constexpr const char* kRecursionError = "<<<ERROR!!! Template recursion!>>>";
// Template macros nested deeper than this are taken for a loop even without a repeat.
constexpr std::size_t kMaxTemplateDepth = 16;
// A width asked for beyond this is taken as this: no display field needs more, and a 32-bit
// width would let one short item allocate gigabytes.
constexpr int kMaxItemWidth = 65535;

// What an item's name yields before its options are applied.
struct ItemValue {
  std::string Value;
  int DefaultWidth = -1;
  char DefaultAlign = 'L';
  char DefaultCase = 'N';
  bool OptionsRead = true;  // false when the item stays as written
  bool Trim = false;        // a provider's value, used without its outer blanks
};

// The five fields of an item text, each trimmed; a missing field is empty. One pass over the
// text gives what GetField gives field by field.
std::array<std::string, 5> ItemFields(std::string_view inner) {
  std::array<std::string, 5> fields;
  std::size_t n = 0;
  std::size_t from = 0;
  while (n < fields.size()) {
    const std::size_t comma = inner.find(',', from);
    fields[n++] = TrimBoth(std::string(inner.substr(from, comma - from)));
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  return fields;
}

// The first character of the upper-cased field when it is one of `letters`; 0 otherwise.
char OptionLetter(const std::string& field, const char* letters) {
  if (field.empty()) return 0;
  const char letter = UpperCaseAscii(field.substr(0, 1))[0];
  return std::string_view(letters).find(letter) == std::string_view::npos ? 0 : letter;
}

// A decimal integer with an optional sign; -1 for an empty field or one that is no integer.
int WidthOption(const std::string& field) {
  const char* first = field.data();
  const char* last = first + field.size();
  if (first != last && *first == '+') {
    ++first;
    if (first != last && *first == '-') return -1;
  }
  std::int32_t width = 0;
  const auto [end, error] = std::from_chars(first, last, width);
  if (field.empty() || error != std::errc() || end != last) return -1;
  return std::min(width, kMaxItemWidth);
}

// The character whose code is the low 8 bits of the number (a Latin-1 code, given in UTF-8);
// code 1 for a number that does not fit 32 bits, holds a full stop, or gives code 0.
std::string CharacterOfCode(const std::string& digits) {
  std::int32_t number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  const bool valid = error == std::errc() && end == digits.data() + digits.size();
  const auto code = static_cast<unsigned char>(valid ? number & 0xFF : 1);
  return Latin1ToUtf8(std::string(1, static_cast<char>(code == 0 ? 1 : code)));
}

// The names that the expansion knows before any lookup.
std::optional<ItemValue> SpecialItem(const std::string& name) {
  if (IsNumericText(name)) return ItemValue{CharacterOfCode(name), 1};
  if (name == "NEWLINE" || name == "NL") return ItemValue{"\r\n", 2};
  if (name == "SOFTNEWLINE" || name == "#") return ItemValue{"", 0};
  if (name == "TAB" || name == "TB") return ItemValue{"\t", 1};
  return std::nullopt;
}

// The provider of the given form; none when another form or a null function is held.
template <typename Provider>
Provider ProviderOf(const TMacroProvider& provider) {
  const auto* held = std::get_if<Provider>(&provider);
  return held == nullptr ? nullptr : *held;
}

std::string ApplyCase(std::string value, char letter) {
  switch (letter) {
    case 'U':
      return UpperCaseAscii(std::move(value));
    case 'L':
      return LowerCaseAscii(std::move(value));
    case 'C':
      return CapitaliseWords(std::move(value), WordBreaks());
    case 'F':
      return CapitaliseFirst(std::move(value));
    default:
      return value;
  }
}

// An item read with no option at all: what an item left as written gives.
const TTemplateItem& NoOptions() {
  static const TTemplateItem none;
  return none;
}

// One expansion: the registry, the record and the list context it renders, and the template
// macros it is inside of, which catch a template that reaches itself again. Every value is
// appended to the one output text.
class TemplateExpander {
 public:
  TemplateExpander(const TMacroDefinitions& registry, const TMPEGAudio* record,
                   const TMacroListContext* listContext, const TMacroTemplate* root)
      : registry_(registry), record_(record), listContext_(listContext), root_(root) {}

  void Template(const std::vector<TMacroTemplate::Piece>& pieces, std::size_t unclosedAt,
                std::string& out) {
    // A list's document format protects itself from the values of its outermost items; the
    // items inside a template macro are escaped once, as part of that macro's value.
    const bool escape =
        active_.empty() && listContext_ != nullptr && listContext_->Escape != nullptr;
    for (const TMacroTemplate::Piece& piece : pieces) {
      if (!piece.Literal.empty()) out += piece.Literal;
      if (!piece.HasItem) continue;
      if (escape) {
        std::string value;
        Item(piece.Item, value);
        out += listContext_->Escape(value);
      } else {
        Item(piece.Item, out);
      }
    }
    if (unclosedAt != 0) out += kNoEndError;  // the rest of the template is dropped
  }

  void Item(const TTemplateItem& read, std::string& out) {
    if (read.Name.empty()) {
      out += registry_.Delimiter;
      return;
    }

    ItemValue item;
    if (read.Special) {
      item = *SpecialItem(read.Name);
    } else if (!MacroValue(read, item)) {
      out += item.Value;
      return;
    }
    // An item left as written gives no option.
    const TTemplateItem& options = item.OptionsRead ? read : NoOptions();

    int width = options.Width;
    char align = options.Align;
    if (align == 0) {
      // A width written without an alignment letter is ignored.
      align = item.DefaultAlign;
      width = 0;
    }
    std::string_view value = item.Value;
    if (item.Trim) value = TrimmedView(value);
    std::string cased;
    if (const char letter = options.Case != 0 ? options.Case : item.DefaultCase; letter != 'N') {
      cased = ApplyCase(std::string(value), letter);
      value = cased;
    }
    if (width < 0) {
      out += value;
      return;
    }
    if (width == 0) width = item.DefaultWidth;
    switch (align) {
      case 'L':
        AppendAligned(out, value, width, options.Fill, Alignment::kLeft);
        break;
      case 'R':
        AppendAligned(out, value, width, options.Fill, Alignment::kRight);
        break;
      case 'C':
        AppendAligned(out, value, width, options.Fill, Alignment::kCentre);
        break;
      default:
        out += value;
    }
  }

 private:
  // A date or a time in the locale's form may have more characters than the default width
  // ("2024年03月05日"): that width was chosen to hold it, so it never cuts one.
  static void WidenForLocaleDate(const TMacro& macro, ItemValue& item) {
    const std::string& name = macro.ShortName;
    if (name != "FD" && name != "FT" && name != "CD" && name != "CT") return;
    item.DefaultWidth = std::max(item.DefaultWidth, static_cast<int>(Utf8Length(item.Value)));
  }

  // Fills `item` from the registry. False when the value is final and takes no options
  // (a template macro that loops).
  bool MacroValue(const TTemplateItem& read, ItemValue& item) {
    const int index = read.MacroIndex;
    const TMacro* macro = read.Macro;
    if (macro == nullptr || (macro->Kind == TMacroKind::mkRecord && record_ == nullptr) ||
        (macro->Kind == TMacroKind::mkList && listContext_ == nullptr)) {
      const char delimiter = registry_.Delimiter;
      item = ItemValue{delimiter + read.Inner + delimiter, -1, 'T', 'N', false};
      return true;
    }

    item.DefaultWidth = macro->DefaultWidth;
    item.DefaultAlign = macro->DefaultAlign;
    item.DefaultCase = macro->DefaultCase;
    switch (macro->Kind) {
      case TMacroKind::mkRecord:
        if (const auto provider = ProviderOf<RecordProvider>(macro->Provider)) {
          item.Value = provider(*record_);
          item.Trim = true;
          WidenForLocaleDate(*macro, item);
          return true;
        }
        break;
      case TMacroKind::mkSystem:
        if (const auto provider = ProviderOf<SystemProvider>(macro->Provider)) {
          item.Value = provider();
          item.Trim = true;
          WidenForLocaleDate(*macro, item);
          return true;
        }
        break;
      case TMacroKind::mkList:
        if (const auto provider = ProviderOf<ListProvider>(macro->Provider)) {
          item.Value = provider(*listContext_);
          item.Trim = true;
          return true;
        }
        break;
      case TMacroKind::mkNoExec:
        item.Value = read.Name + "is NoExec Item!";
        item.DefaultWidth = static_cast<int>(item.Value.size());
        return true;
      case TMacroKind::mkTemplate:
        return TemplateMacroValue(index, *macro, item);
    }
    item = ItemValue{read.Name + " association error!!! ", 0, 'L', 'N', true};
    item.DefaultWidth = static_cast<int>(item.Value.size());
    return true;
  }

  bool TemplateMacroValue(int index, const TMacro& macro, ItemValue& item) {
    const bool loops = std::find(active_.begin(), active_.end(), index) != active_.end();
    if (loops || active_.size() >= kMaxTemplateDepth) {
      item.Value = kRecursionError;
      return false;
    }
    active_.push_back(index);
    if (const TMacroTemplate::Text* text = root_ == nullptr ? nullptr : root_->Reached(index)) {
      Template(text->Pieces, text->UnclosedAt, item.Value);
    } else {
      // An item expanded on its own has no template that read the macro's text beforehand.
      const TMacroTemplate own(macro.Template, registry_);
      const TMacroTemplate* outer = std::exchange(root_, &own);
      Template(own.Pieces(), own.UnclosedAt(), item.Value);
      root_ = outer;
    }
    active_.pop_back();
    return true;
  }

  const TMacroDefinitions& registry_;
  const TMPEGAudio* record_;
  const TMacroListContext* listContext_;
  const TMacroTemplate* root_;
  std::vector<int> active_;
};

// A template text split into literal text and items.
TMacroTemplate::Text ReadText(const std::string& tmpl, const TMacroDefinitions& registry) {
  TMacroTemplate::Text text;
  const char delimiter = registry.Delimiter;
  std::string literal;
  std::size_t pos = 0;
  while (pos < tmpl.size()) {
    const auto start = tmpl.find(delimiter, pos);
    if (start == std::string::npos) {
      literal.append(tmpl, pos, std::string::npos);
      break;
    }
    literal.append(tmpl, pos, start - pos);
    const auto end = tmpl.find(delimiter, start + 1);
    if (end == std::string::npos) {
      text.UnclosedAt = Utf8Length(std::string_view(tmpl).substr(0, start)) + 1;
      break;
    }
    text.Pieces.push_back(TMacroTemplate::Piece{
        std::move(literal), true, ReadItem(tmpl.substr(start + 1, end - start - 1), registry)});
    literal.clear();
    pos = end + 1;
  }
  if (!literal.empty()) text.Pieces.push_back(TMacroTemplate::Piece{std::move(literal), false, {}});
  return text;
}

// The template macros that the items of `text` name.
std::vector<int> TemplateMacros(const TMacroTemplate::Text& text,
                                const TMacroDefinitions& registry) {
  std::vector<int> indexes;
  for (const TMacroTemplate::Piece& piece : text.Pieces) {
    const int index = piece.Item.MacroIndex;
    if (piece.HasItem && index >= 0 && registry.Items(index).Kind == TMacroKind::mkTemplate) {
      indexes.push_back(index);
    }
  }
  return indexes;
}

}  // namespace

TTemplateItem ReadItem(const std::string& inner, const TMacroDefinitions& registry) {
  const auto fields = ItemFields(inner);
  TTemplateItem item;
  item.Inner = inner;
  item.WrittenName = fields[0];
  item.Name = UpperCaseAscii(fields[0]);
  if (item.Name.empty()) return item;
  item.Special = SpecialItem(item.Name).has_value();
  if (!item.Special) item.MacroIndex = registry.Find(item.Name);
  if (item.MacroIndex >= 0) item.Macro = &registry.Items(item.MacroIndex);
  item.Align = OptionLetter(fields[1], "LRCT");
  item.Width = WidthOption(fields[2]);
  if (!fields[3].empty()) item.Fill = fields[3].substr(0, Utf8CharSize(fields[3], 0));
  item.Case = OptionLetter(fields[4], "NULCF");
  return item;
}

TMacroTemplate::TMacroTemplate(const std::string& tmpl, const TMacroDefinitions& registry)
    : registry_(&registry), text_(ReadText(tmpl, registry)) {
  const auto read = [this, &registry](const std::vector<int>& indexes) {
    for (const int index : indexes) {
      if (Reached(index) == nullptr) {
        reached_.emplace_back(index, ReadText(registry.Items(index).Template, registry));
      }
    }
  };
  read(TemplateMacros(text_, registry));
  for (std::size_t i = 0; i < reached_.size(); ++i) {
    read(TemplateMacros(reached_[i].second, registry));
  }
}

const TMacroTemplate::Text* TMacroTemplate::Reached(int macroIndex) const {
  for (const auto& [index, text] : reached_) {
    if (index == macroIndex) return &text;
  }
  return nullptr;
}

std::string TMacroTemplate::Expand(const TMPEGAudio* record,
                                   const TMacroListContext* listContext) const {
  std::string out;
  ExpandInto(out, record, listContext);
  return out;
}

void TMacroTemplate::ExpandInto(std::string& out, const TMPEGAudio* record,
                                const TMacroListContext* listContext) const {
  TemplateExpander(*registry_, record, listContext, this)
      .Template(text_.Pieces, text_.UnclosedAt, out);
}

std::string TMacroDefinitions::ExpandTemplate(const std::string& tmpl, const TMPEGAudio* record,
                                              const TMacroListContext* listContext) const {
  if (tmpl.empty()) return {};
  return TMacroTemplate(tmpl, *this).Expand(record, listContext);
}

std::string ExpandItem(const std::string& itemText, const TMacroDefinitions& registry,
                       const TMPEGAudio* record, const TMacroListContext* listContext) {
  const std::string inner = itemText.size() >= 2 ? itemText.substr(1, itemText.size() - 2) : "";
  std::string out;
  TemplateExpander(registry, record, listContext, nullptr).Item(ReadItem(inner, registry), out);
  return out;
}

bool IsSpecialItemName(const std::string& name) {
  return SpecialItem(name).has_value();
}

std::string TMPEGAudio::ExpandMacros(const std::string& tmpl) const {
  return MacroRegistry().ExpandTemplate(tmpl, this, nullptr);
}

}  // namespace mpeg
