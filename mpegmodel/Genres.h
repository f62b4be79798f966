#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mpeg {

inline constexpr int kGenreCount = 126;

// Names of the genre codes 0 to 125, in code order.
const std::array<std::string_view, kGenreCount>& GenreTable();

// The name of a code; "Other" for a code without a name.
std::string GenreName(std::uint8_t code);

// A genre as the record shows it: its name, or one blank for a code without a name (never an
// empty text).
std::string GenreText(std::uint8_t code);

// The code whose name equals `name` byte for byte; 255 when none does.
std::uint8_t GenreIndex(const std::string& name);

}  // namespace mpeg
