#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace id3v2 {

// The ID3v1 code of one genre text: a numeric reference ("17", "(17)", "(17)Rock") gives its
// number; else a name of the list matched regardless of case, blanks, '-' and "&"/"and"
// ("hip hop" is Hip-Hop, "rnb" is R&B). 255 when neither.
std::uint8_t GenreCodeOf(std::string_view text);

// The code of TCON's values: the first value that gives one, else the first part of a value
// split at '/' that does, else 255.
std::uint8_t GenreCode(const std::vector<std::string>& values);

}  // namespace id3v2
