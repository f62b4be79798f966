#include "textfit/IcuFit.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>
#include <unicode/uset.h>

#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <utility>

// The header declares C functions without saying so to C++.
extern "C" {
#include <libkakasi.h>
}

namespace textfit {

namespace {

// The BGN/PCGN transliteration of each language written in Cyrillic; Russian's for the others.
const char* CyrillicTransliteration(std::string_view language) {
  static constexpr std::pair<std::string_view, const char*> kByLanguage[] = {
      {"ukr", "Ukrainian-Latin/BGN"},  {"bel", "Belarusian-Latin/BGN"},
      {"bul", "Bulgarian-Latin/BGN"},  {"srp", "Serbian-Latin/BGN"},
      {"mkd", "Macedonian-Latin/BGN"}, {"kaz", "Kazakh-Latin/BGN"},
      {"kir", "Kirghiz-Latin/BGN"},    {"mon", "Mongolian-Latin/BGN"},
  };
  for (const auto& [code, id] : kByLanguage) {
    if (code == language) return id;
  }
  return "Russian-Latin/BGN";
}

bool IsControl(UChar32 c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// What the code page holds, controls aside. Latin-1, the default, is asked without a set.
class Target {
 public:
  explicit Target(const char* converter) : name_(converter) {
    latin1_ = name_ == "ISO-8859-1";
    if (latin1_) return;
    UErrorCode status = U_ZERO_ERROR;
    UConverter* open = ucnv_open(converter, &status);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU: no converter ") + converter);
    held_.reset(uset_openEmpty());
    ucnv_getUnicodeSet(open, held_.get(), UCNV_ROUNDTRIP_SET, &status);
    ucnv_close(open);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU: no set of ") + converter);
    uset_removeRange(held_.get(), 0, 0x1F);
    uset_removeRange(held_.get(), 0x7F, 0x9F);
    uset_freeze(held_.get());
  }

  bool Holds(UChar32 c) const {
    if (latin1_) return c <= 0xFF && !IsControl(c);
    return uset_contains(held_.get(), c) != 0;
  }

  // The characters it lacks, as a set of the transliteration rules.
  std::string Lacked() const {
    if (latin1_) return "[^\\u0000-\\u00FF]";
    std::u16string pattern(1 << 16, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uset_toPattern(held_.get(), pattern.data(),
                                          static_cast<int32_t>(pattern.size()), true, &status);
    pattern.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    std::string utf8;
    icu::UnicodeString(pattern.data(), static_cast<int32_t>(pattern.size())).toUTF8String(utf8);
    return "[^" + utf8 + "]";
  }

  const std::string& Name() const { return name_; }
  bool Latin1() const { return latin1_; }

 private:
  struct SetClose {
    void operator()(USet* set) const { uset_close(set); }
  };
  std::string name_;
  bool latin1_ = true;
  std::unique_ptr<USet, SetClose> held_;
};

const Target& TargetOf(const char* converter) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<Target>> targets;
  const std::lock_guard<std::mutex> lock(mutex);
  auto& target = targets[converter];
  if (!target) target = std::make_unique<Target>(converter);
  return *target;
}

// Only what the code page lacks is touched. After the script's own transliteration everything
// it gave is made plain ASCII: the marks and signs it adds (UNGEGN's macron below, BGN's ë, ʹ,
// ʺ and ·) are no part of how a reader spells the name.
std::string Rules(std::string_view language, const Target& target) {
  std::string rules = ":: " + target.Lacked() + "; :: ";
  rules += CyrillicTransliteration(language);
  // Before Greek's rules, which read U+02B9 as a numeral sign.
  rules +=
      "; [\\u02B9\\u02BA\\u00B7] > ; :: Greek-Latin/UNGEGN; :: Any-Latin; [\\u02B9\\u02BA] > ;"
      " :: Latin-ASCII; :: NFD; :: [:Mn:] Remove; :: NFC;"
      " [\\u02BB\\u02BC\\u02BD\\u02BE\\u02BF\\u2018\\u2019] > \\'; ";
  return rules;
}

// Each rule set is compiled once; each thread uses its own copies, as ICU asks.
icu::Transliterator& ToLatin(std::string_view language, const Target& target) {
  const std::string key = std::string(CyrillicTransliteration(language)) + ' ' + target.Name();
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<icu::Transliterator>> compiled;
  thread_local std::map<std::string, std::unique_ptr<icu::Transliterator>> mine;
  auto& copy = mine[key];
  if (copy) return *copy;
  const std::lock_guard<std::mutex> lock(mutex);
  auto& original = compiled[key];
  if (!original) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    original.reset(icu::Transliterator::createFromRules(
        "merliva-latin1", icu::UnicodeString::fromUTF8(Rules(language, target)), UTRANS_FORWARD,
        parseError, status));
    if (U_FAILURE(status) || !original) {
      original.reset();
      throw std::runtime_error("ICU: transliteration rule refused");
    }
  }
  copy.reset(original->clone());
  return *copy;
}

const icu::Normalizer2& Nfc() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status) || nfc == nullptr) throw std::runtime_error("ICU: no NFC data");
  return *nfc;
}

const icu::Normalizer2& Nfkc() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
  if (U_FAILURE(status) || nfkc == nullptr) throw std::runtime_error("ICU: no NFKC data");
  return *nfkc;
}

// The fixed replacements: typography a Latin-1 reader knows in a plainer form. Null when the
// character has none.
const char* Typographic(UChar32 c) {
  switch (c) {
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x2032:  // prime
    case 0x02BB:  // ʻokina and the letter apostrophes of Arabic and Hebrew transcriptions
    case 0x02BC:
    case 0x02BE:
    case 0x02BF:
      return "'";
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x2033:
    case 0x300C:  // Japanese quotation brackets
    case 0x300D:
    case 0x300E:
    case 0x300F:
      return "\"";
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2212:
      return "-";
    case 0x2026:
      return "...";
    case 0x20AC:
      return "EUR";
    case 0x0152:
      return "OE";
    case 0x0153:
      return "oe";
    case 0x2122:
      return "TM";
    case 0x2190:
      return "<-";
    case 0x2192:
      return "->";
    case 0x2194:
      return "<->";
    case 0x21D0:
      return "<=";
    case 0x21D2:
      return "=>";
    case 0x21D4:
      return "<=>";
    case 0x2264:
      return "<=";
    case 0x2265:
      return ">=";
    case 0x2260:
      return "!=";
    case 0x3001:  // ideographic comma and full stop
      return ", ";
    case 0x3002:
      return ". ";
    case 0x30FB:  // katakana middle dot, between the words of a name
      return " ";
    case 0x301C:
    case 0xFF5E:
      return "~";
    default:
      break;
  }
  const auto type = static_cast<UCharCategory>(u_charType(c));
  if (type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR) {
    return " ";
  }
  return nullptr;
}

// Appends what a character becomes before transliteration: itself when the code page holds it,
// its plainer typographic form, else its compatibility form (math letters, circled digits,
// full-width forms, ligatures), each part of which goes the same way.
void MapFixed(const Target& target, UChar32 c, icu::UnicodeString& out, bool& needsTransliteration,
              int depth = 0) {
  if (c == '\t' || c == '\r' || c == '\n') {
    out.append(UChar32{' '});
  } else if (target.Holds(c)) {
    out.append(c);
  } else if (const char* plain = Typographic(c)) {
    out.append(icu::UnicodeString(plain, -1, icu::UnicodeString::kInvariant));
  } else if (IsControl(c)) {
    // carries nothing
  } else {
    icu::UnicodeString compatible;
    if (depth == 0 && Nfkc().getDecomposition(c, compatible)) {
      UErrorCode status = U_ZERO_ERROR;
      compatible = Nfkc().normalize(compatible, status);
      if (U_SUCCESS(status) && compatible != icu::UnicodeString(c)) {
        for (int32_t i = 0; i < compatible.length(); i = compatible.moveIndex32(i, 1)) {
          MapFixed(target, compatible.char32At(i), out, needsTransliteration, depth + 1);
        }
        return;
      }
    }
    out.append(c);
    needsTransliteration = true;
  }
}

// Japanese text through kakasi, which reads EUC-JP. Its state is global: one caller at a time.
class Kakasi {
 public:
  static Kakasi& Instance() {
    static Kakasi kakasi;
    return kakasi;
  }

  // The EUC-JP bytes of the character when kakasi reads it (kanji, kana and the signs that go
  // with them, when EUC-JP holds them); empty otherwise.
  std::string Reads(UChar32 c) const {
    if (!japanese_.contains(c)) return {};
    return Euc(c);
  }

  // Hepburn spelling of a run of characters it reads, given with their EUC-JP bytes, words
  // apart; "^" (a long vowel) dropped.
  icu::UnicodeString Romanise(const icu::UnicodeString& run, std::string euc) {
    std::string roman;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      char* done = kakasi_do(euc.data());
      if (done != nullptr) {
        roman = done;
        kakasi_free(done);
      }
    }
    icu::UnicodeString out;
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("EUC-JP", &status);
    if (U_FAILURE(status)) return run;
    std::u16string wide(roman.size() + 1, u'\0');
    const int32_t length = ucnv_toUChars(converter, wide.data(), static_cast<int32_t>(wide.size()),
                                         roman.data(), static_cast<int32_t>(roman.size()), &status);
    ucnv_close(converter);
    if (U_FAILURE(status)) return run;
    for (int32_t i = 0; i < length; ++i) {
      if (wide[static_cast<std::size_t>(i)] != u'^') out.append(wide[static_cast<std::size_t>(i)]);
    }
    return out;
  }

 private:
  Kakasi() {
    UErrorCode status = U_ZERO_ERROR;
    japanese_.applyPattern(u"[[:Han:][:Hiragana:][:Katakana:]\\u30FC\\u3005\\u3006-[\\u30FB]]",
                           status);
    japanese_.freeze();
    // Kanji, hiragana and katakana to ASCII, words apart.
    static char program[] = "kakasi", kanji[] = "-Ja", hiragana[] = "-Ha", katakana[] = "-Ka",
                symbols[] = "-Ea", apart[] = "-s";
    static char* options[] = {program, kanji, hiragana, katakana, symbols, apart, nullptr};
    kakasi_getopt_argv(6, options);
  }

  static std::string Euc(UChar32 c) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("EUC-JP", &status);
    if (U_FAILURE(status)) return {};
    ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    const icu::UnicodeString one(c);
    char bytes[8];
    const int32_t length =
        ucnv_fromUChars(converter, bytes, sizeof bytes, one.getBuffer(), one.length(), &status);
    ucnv_close(converter);
    if (U_FAILURE(status) || length <= 0) return {};
    return std::string(bytes, static_cast<std::size_t>(length));
  }

  icu::UnicodeSet japanese_;
  std::mutex mutex_;
};

bool IsAsciiAlnum(UChar32 c) {
  return c < 0x80 && u_isalnum(c);
}

// Runs of Japanese through kakasi, set apart from the letters beside them.
icu::UnicodeString Japanese(const icu::UnicodeString& text) {
  Kakasi& kakasi = Kakasi::Instance();
  icu::UnicodeString out, run;
  std::string euc;  // the run's bytes for kakasi
  const auto flush = [&] {
    if (run.isEmpty()) return;
    const icu::UnicodeString roman = kakasi.Romanise(run, std::move(euc));
    if (!out.isEmpty() && IsAsciiAlnum(out.char32At(out.length() - 1))) out.append(UChar32{' '});
    out.append(roman);
    run.remove();
    euc.clear();
  };
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
    const UChar32 c = text.char32At(i);
    if (std::string bytes = kakasi.Reads(c); !bytes.empty()) {
      run.append(c);
      euc += bytes;
      continue;
    }
    const bool after = !run.isEmpty();
    flush();
    if (after && IsAsciiAlnum(c)) out.append(UChar32{' '});
    out.append(c);
  }
  flush();
  return out;
}

// The code page's bytes of the text; what it cannot hold (pictographs, flags, skin tones,
// scripts nothing spells) is dropped. Only a malformed byte, which reached ICU as U+FFFD,
// leaves "?".
std::string ToBytes(const Target& target, const icu::UnicodeString& text) {
  icu::UnicodeString held;
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
    const UChar32 c = text.char32At(i);
    if (target.Holds(c)) {
      held.append(c);
    } else if (c == 0xFFFD) {
      held.append(UChar32{'?'});
    }
  }
  std::string out;
  if (target.Latin1()) {
    for (int32_t i = 0; i < held.length(); ++i) out.push_back(static_cast<char>(held.charAt(i)));
    return out;
  }
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(target.Name().c_str(), &status);
  if (U_FAILURE(status)) return out;
  out.resize(static_cast<std::size_t>(held.length()) * 4 + 4);
  const int32_t length = ucnv_fromUChars(converter, out.data(), static_cast<int32_t>(out.size()),
                                         held.getBuffer(), held.length(), &status);
  ucnv_close(converter);
  out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
  return out;
}

icu::UnicodeString FromBytes(const char* converterName, std::string_view bytes) {
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(converterName, &status);
  if (U_FAILURE(status)) return {};
  std::u16string wide(bytes.size() * 2 + 2, u'\0');
  const int32_t length = ucnv_toUChars(converter, wide.data(), static_cast<int32_t>(wide.size()),
                                       bytes.data(), static_cast<int32_t>(bytes.size()), &status);
  ucnv_close(converter);
  if (U_FAILURE(status)) return {};
  return icu::UnicodeString(wide.data(), length);
}

}  // namespace

}  // namespace textfit

extern "C" void merliva_icu_fit(const char* utf8, std::size_t size, const char* language,
                                const char* codePage, std::string* bytes, bool* changed) {
  using namespace textfit;
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString given =
      icu::UnicodeString::fromUTF8(icu::StringPiece(utf8, static_cast<int32_t>(size)));
  icu::UnicodeString text = Nfc().normalize(given, status);
  if (U_FAILURE(status)) text = given;

  const std::string_view lang = language != nullptr ? language : "";
  const Target& target = TargetOf(codePage);
  bool needsTransliteration = false;
  icu::UnicodeString mapped;
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
    MapFixed(target, text.char32At(i), mapped, needsTransliteration);
  }
  if (needsTransliteration && lang == "jpn") mapped = Japanese(mapped);
  if (needsTransliteration) ToLatin(lang, target).transliterate(mapped);

  *bytes = ToBytes(target, mapped);
  // NFC's recomposition alone is no change: the text reads the same.
  *changed = FromBytes(codePage, *bytes) != text;
}

extern "C" void merliva_icu_decode(const char* bytes, std::size_t size, const char* codePage,
                                   std::string* utf8) {
  utf8->clear();
  textfit::FromBytes(codePage, std::string_view(bytes, size)).toUTF8String(*utf8);
}
