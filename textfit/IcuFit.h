#pragma once

#include <cstddef>
#include <string>

// The part of fitting text that needs ICU (and kakasi for Japanese), in a module of its own that
// a program loads only when a text needs it: loading ICU costs every start, and most runs never
// need it.

// The module's file name.
inline constexpr const char* kIcuModule = "merlivaid3-icufit.so";

extern "C" {
// Bytes of the code page (ICU's converter name) for UTF-8 text, before spaces are tidied and
// before any cut; `changed` when a character was mapped, transliterated or removed.
// `language` is an ISO 639-2 code ("rus", "ukr", "jpn"...) that chooses the transliteration of
// the scripts several languages share; "" leaves the defaults.
__attribute__((visibility("default"))) void merliva_icu_fit(const char* utf8, std::size_t size,
                                                            const char* language,
                                                            const char* codePage,
                                                            std::string* bytes, bool* changed);
using MerlivaIcuFit = decltype(&merliva_icu_fit);

// UTF-8 for bytes of the code page.
__attribute__((visibility("default"))) void merliva_icu_decode(const char* bytes, std::size_t size,
                                                               const char* codePage,
                                                               std::string* utf8);
using MerlivaIcuDecode = decltype(&merliva_icu_decode);
}
