#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace textfit {

// The language that chooses how texts are transliterated, as an ISO 639-2 code: "jpn" when a
// text holds kana; a Cyrillic language when a text holds letters only it has ("ukr" for ї, є,
// ґ...); else the language the tag declares (TLAN, the comment's language), two-letter codes
// made three; else "". Reads UTF-8 without ICU, so plain texts cost nothing.
std::string TextLanguage(std::initializer_list<std::string_view> texts,
                         std::string_view declared = {});

}  // namespace textfit
