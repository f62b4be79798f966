#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace cli {

// A genre as given on the command line: a name of the list, exactly, or a code 0-255.
std::optional<std::uint8_t> ParseGenre(const std::string& utf8);

}  // namespace cli
