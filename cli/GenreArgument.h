#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace cli {

// A genre as given on the command line: a name of the list, whatever its letter case and
// accents ("hip-hop", "Electronique" for "Électronique"), or a code 0-255.
std::optional<std::uint8_t> ParseGenre(const std::string& utf8);

// The name of the list nearest to `utf8` (fewest letters to change, case and accents aside).
std::string NearestGenre(const std::string& utf8);

}  // namespace cli
