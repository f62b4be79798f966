#include "textfit/IcuFit.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <memory>
#include <stdexcept>

namespace textfit {

namespace {

// Touches only what Latin-1 lacks, and leaves no combining mark behind.
constexpr const char* kTransliteration =
    ":: [^\\u0000-\\u00FF]; :: Any-Latin; :: Latin-ASCII; :: NFD; :: [:Mn:] Remove; :: NFC;";

// The rule is compiled once; each thread uses its own copy, as ICU asks.
icu::Transliterator& ToLatin() {
  static const std::unique_ptr<icu::Transliterator> compiled = [] {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createFromRules(
        "merliva-latin1", icu::UnicodeString::fromUTF8(kTransliteration), UTRANS_FORWARD,
        parseError, status));
    if (U_FAILURE(status) || !t) throw std::runtime_error("ICU: transliteration rule refused");
    return t;
  }();
  thread_local const std::unique_ptr<icu::Transliterator> mine(compiled->clone());
  return *mine;
}

const icu::Normalizer2& Nfc() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status) || nfc == nullptr) throw std::runtime_error("ICU: no NFC data");
  return *nfc;
}

bool IsControl(UChar32 c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool IsLatin1Printable(UChar32 c) {
  return c <= 0xFF && !IsControl(c);
}

// The fixed replacements: typography a Latin-1 reader knows in a plainer form. Null when the
// character has none.
const char* Typographic(UChar32 c) {
  switch (c) {
    case 0x2018:
    case 0x2019:
    case 0x201A:
      return "'";
    case 0x201C:
    case 0x201D:
    case 0x201E:
      return "\"";
    case 0x2012:
    case 0x2013:
    case 0x2014:
      return "-";
    case 0x2026:
      return "...";
    case 0x20AC:
      return "EUR";
    case 0x0152:
      return "OE";
    case 0x0153:
      return "oe";
    case 0xFB01:
      return "fi";
    case 0xFB02:
      return "fl";
    case 0x2122:
      return "TM";
    default:
      break;
  }
  const auto type = static_cast<UCharCategory>(u_charType(c));
  if (type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR) {
    return " ";
  }
  return nullptr;
}

// Characters that carry nothing readable: invisible formatting and pictographs.
bool IsDropped(UChar32 c) {
  if (IsControl(c)) return true;
  if (c <= 0xFF) return false;
  return u_charType(c) == U_FORMAT_CHAR || u_hasBinaryProperty(c, UCHAR_EXTENDED_PICTOGRAPHIC);
}

// Everything but the transliteration, which runs over the whole text once, if needed.
icu::UnicodeString MapFixed(const icu::UnicodeString& text, bool& needsTransliteration) {
  icu::UnicodeString out;
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
    const UChar32 c = text.char32At(i);
    if (c == '\t' || c == '\r' || c == '\n') {
      out.append(UChar32{' '});
    } else if (IsLatin1Printable(c)) {
      out.append(c);
    } else if (const char* plain = Typographic(c)) {
      out.append(icu::UnicodeString(plain, -1, icu::UnicodeString::kInvariant));
    } else if (!IsDropped(c)) {
      out.append(c);
      needsTransliteration = true;
    }
  }
  return out;
}

std::string ToLatin1Bytes(const icu::UnicodeString& text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.length()));
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
    const UChar32 c = text.char32At(i);
    if (IsLatin1Printable(c)) {
      out.push_back(static_cast<char>(c));
    } else if (!IsDropped(c)) {
      out.push_back('?');  // nothing gave a readable form
    }
  }
  return out;
}

icu::UnicodeString FromLatin1(const std::string& latin1) {
  icu::UnicodeString out;
  for (const char ch : latin1) out.append(static_cast<UChar32>(static_cast<unsigned char>(ch)));
  return out;
}

}  // namespace

}  // namespace textfit

// NFC, the fixed mappings, then the transliteration of what Latin-1 lacks; no cut.
extern "C" void merliva_icu_fit(const char* utf8, std::size_t size, std::string* latin1,
                                bool* changed) {
  using namespace textfit;
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString given =
      icu::UnicodeString::fromUTF8(icu::StringPiece(utf8, static_cast<int32_t>(size)));
  icu::UnicodeString text = Nfc().normalize(given, status);
  if (U_FAILURE(status)) text = given;

  bool needsTransliteration = false;
  icu::UnicodeString mapped = MapFixed(text, needsTransliteration);
  if (needsTransliteration) ToLatin().transliterate(mapped);

  *latin1 = ToLatin1Bytes(mapped);
  // NFC's recomposition alone is no change: the text reads the same.
  *changed = FromLatin1(*latin1) != text;
}
