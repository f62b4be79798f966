#include "commands/NamePattern.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "commands/TemplatePieces.h"
#include "mpegmodel/TextUtils.h"
#include "mpegmodel/macros/MacroRegistry.h"

namespace cmds {

namespace {

constexpr std::size_t kMaxNameBytes = 255;

struct Replacement {
  char from;
  const char* to;
};
// What the FAT, exFAT and NTFS drivers refuse in a name, and what takes its place.
constexpr std::array<Replacement, 9> kPortableReplacements{{
    {'/', "-"},
    {'\\', "-"},
    {':', "-"},
    {'|', "-"},
    {'"', "'"},
    {'<', "("},
    {'>', ")"},
    {'?', ""},
    {'*', ""},
}};

// Device names Windows keeps for itself, whatever the letter case and the extension.
constexpr std::array<std::string_view, 22> kReservedNames{
    "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
    "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};

// Items that stay as written (unknown names, list macros) keep their text.
std::string ItemTakenAsIs(const std::string& item) {
  const mpeg::TMacroDefinitions& registry = mpeg::MacroRegistry();
  const int index = registry.Find(ItemName(item));
  if (index < 0 || registry.Items(index).Kind == mpeg::TMacroKind::mkList) return item;
  std::vector<std::string> fields = ItemFields(item);
  const std::string align =
      mpeg::UpperCaseAscii(mpeg::TrimBoth(fields.size() > 1 ? fields[1] : ""));
  if (!align.empty() && std::string_view("LRCT").find(align[0]) != std::string_view::npos) {
    return item;
  }
  if (fields.size() < 2) fields.resize(2);
  // Fills the alignment field and keeps the later ones: "A" becomes "A,T", and the fields "A", "",
  // "5" become "A,T,5".
  fields[1] = "T";
  std::string out = fields[0];
  for (std::size_t i = 1; i < fields.size(); ++i) out += "," + fields[i];
  return out;
}

std::string Replaced(const std::string& name) {
  // A space is dropped when the output, not the input, already ends in one. So "a ? b" gives "a
  // b", although the removed mark had a space on each side.
  std::string out;
  out.reserve(name.size());
  for (const char c : name) {
    const Replacement* hit = nullptr;
    for (const Replacement& r : kPortableReplacements) {
      if (r.from == c) hit = &r;
    }
    if (hit != nullptr) {
      out += hit->to;
    } else if (c != ' ' || out.empty() || out.back() != ' ') {
      out += c;
    }
  }
  return out;
}

void DropTrailingDotsAndSpaces(std::string& name) {
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
}

// Cuts to at most `bytes` bytes without splitting a UTF-8 character.
void CutToBytes(std::string& name, std::size_t bytes) {
  if (name.size() <= bytes) return;
  // name[cut] is the first byte to go; while it continues a character, the cut moves back to that
  // character's start. "aé" is three bytes, so a limit of 2 leaves "a".
  std::size_t cut = bytes;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  name.resize(cut);
}

// Windows reads "CON.x" as the device too: what counts is the name up to its first dot.
void MarkReserved(std::string& name) {
  // Without a dot, find gives npos and the whole name is the stem. "con.x" becomes "con_.x".
  const std::size_t stem = std::min(name.find('.'), name.size());
  const std::string upper = mpeg::UpperCaseAscii(name.substr(0, stem));
  for (const std::string_view reserved : kReservedNames) {
    if (upper == reserved) {
      name.insert(stem, 1, '_');
      return;
    }
  }
}

}  // namespace

std::optional<std::string> NameTemplate(const std::string& pattern) {
  const auto pieces = SplitTemplate(pattern);
  if (!pieces) return std::nullopt;
  std::string out;
  for (const TemplatePiece& piece : *pieces) {
    if (piece.item) {
      out += '%' + ItemTakenAsIs(piece.text) + '%';
    } else {
      // A bare percent sign is doubled, or the engine would take it for the start of an item.
      for (const char c : piece.text) out += c == '%' ? std::string("%%") : std::string(1, c);
    }
  }
  return out;
}

std::string ExpandName(const mpeg::TMacroTemplate& nameTemplate, const mpeg::TMPEGAudio& record) {
  return WithoutControlCharacters(nameTemplate.Expand(record));
}

std::string WithoutControlCharacters(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F) continue;
    // U+0080..U+009F: 0xC2 then 0x80..0x9F.
    if (c == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) < 0xA0 &&
        static_cast<unsigned char>(name[i + 1]) >= 0x80) {
      ++i;
      continue;
    }
    out += name[i];
  }
  return out;
}

std::string PortableBaseName(const std::string& base, const std::string& extension) {
  std::string name = Replaced(WithoutControlCharacters(base));
  // Trimming comes before the mark, since "CON " matches a device name only once its space is
  // gone.
  DropTrailingDotsAndSpaces(name);
  MarkReserved(name);
  // An extension of 255 bytes or more leaves no room instead of wrapping around; ".mp3" leaves
  // 251.
  const std::size_t room = extension.size() < kMaxNameBytes ? kMaxNameBytes - extension.size() : 0;
  if (name.size() > room) {
    CutToBytes(name, room);
    // The cut can bring a dot or a space to the end again.
    DropTrailingDotsAndSpaces(name);
  }
  return name;
}

}  // namespace cmds
