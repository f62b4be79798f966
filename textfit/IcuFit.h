#pragma once

#include <cstddef>
#include <string>

// The part of fitting text that needs ICU (and kakasi for Japanese), in a module of its own that
// a program loads only when a text needs it: loading ICU costs every start, and most runs never
// need it.

// The module's file name.
inline constexpr const char* kIcuModule = "merlivaid3-icufit.so";

extern "C" {
// Latin-1 bytes for UTF-8 text, before spaces are tidied and before any cut; `changed` when a
// character was mapped, transliterated or removed. `language` is an ISO 639-2 code ("rus",
// "ukr", "jpn"...) that chooses the transliteration of the scripts several languages share; ""
// leaves the defaults.
__attribute__((visibility("default"))) void merliva_icu_fit(const char* utf8, std::size_t size,
                                                            const char* language,
                                                            std::string* latin1, bool* changed);
using MerlivaIcuFit = decltype(&merliva_icu_fit);
}
