#include "textfit/Language.h"

#include <array>
#include <cctype>
#include <utility>

namespace textfit {

namespace {

// Signs of a language, strongest first: the first sign found in any text decides.
enum Sign : unsigned {
  kKana = 1u << 0,
  kMacedonian = 1u << 1,  // ѓ ќ ѕ
  kSerbian = 1u << 2,     // ђ ћ, and ј љ њ џ that Macedonian shares
  kBelarusian = 1u << 3,  // ў
  kKazakh = 1u << 4,      // ә ғ қ ұ һ
  kUkrainian = 1u << 5,   // ї є ґ
  kDottedI = 1u << 6,     // і: Ukrainian unless another sign says Belarusian or Kazakh
};

constexpr std::array<std::pair<Sign, const char*>, 7> kLanguages{{
    {kKana, "jpn"},
    {kMacedonian, "mkd"},
    {kSerbian, "srp"},
    {kBelarusian, "bel"},
    {kKazakh, "kaz"},
    {kUkrainian, "ukr"},
    {kDottedI, "ukr"},
}};

unsigned SignOf(char32_t c) {
  if ((c >= 0x3041 && c <= 0x30FF && c != 0x30FB) || (c >= 0x31F0 && c <= 0x31FF) ||
      (c >= 0xFF66 && c <= 0xFF9F)) {
    return kKana;
  }
  if (c >= 0x0400 && c <= 0x040F) c += 0x50;  // the capitals of the letters below
  switch (c) {
    case 0x0453:
    case 0x045C:
    case 0x0455:
      return kMacedonian;
    case 0x0452:
    case 0x045B:
    case 0x0458:
    case 0x0459:
    case 0x045A:
    case 0x045F:
      return kSerbian;
    case 0x045E:
      return kBelarusian;
    case 0x04D8:
    case 0x04D9:
    case 0x0492:
    case 0x0493:
    case 0x049A:
    case 0x049B:
    case 0x04B0:
    case 0x04B1:
    case 0x04BA:
    case 0x04BB:
      return kKazakh;
    case 0x0457:
    case 0x0454:
    case 0x0490:
    case 0x0491:
      return kUkrainian;
    case 0x0456:
      return kDottedI;
    default:
      return 0;
  }
}

// The signs in UTF-8 text; a malformed byte is passed over.
unsigned Signs(std::string_view text) {
  unsigned signs = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length == 1 || i + length > text.size()) {
      ++i;
      continue;
    }
    char32_t c = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) c = c << 6 | (text[i + k] & 0x3F);
    signs |= SignOf(c);
    i += length;
  }
  return signs;
}

std::string Declared(std::string_view declared) {
  static constexpr std::pair<std::string_view, const char*> kTwoLetters[] = {
      {"ja", "jpn"}, {"ru", "rus"}, {"uk", "ukr"}, {"be", "bel"}, {"bg", "bul"},
      {"sr", "srp"}, {"mk", "mkd"}, {"kk", "kaz"}, {"ky", "kir"}, {"mn", "mon"},
  };
  std::string code;
  for (const char c : declared) {
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  for (const auto& [two, three] : kTwoLetters) {
    if (code == two) return three;
  }
  if (code == "mac") return "mkd";  // the bibliographic code
  return code.size() == 3 ? code : std::string();
}

}  // namespace

std::string TextLanguage(std::initializer_list<std::string_view> texts, std::string_view declared) {
  unsigned signs = 0;
  for (const std::string_view text : texts) signs |= Signs(text);
  for (const auto& [sign, language] : kLanguages) {
    if ((signs & sign) != 0) return language;
  }
  return Declared(declared);
}

}  // namespace textfit
