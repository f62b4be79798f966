#include "cli/GenreArgument.h"

#include <algorithm>
#include <cctype>

#include "mpegmodel/AudioData.h"
#include "mpegmodel/Genres.h"
#include "mpegmodel/Latin1.h"

namespace cli {

std::optional<std::uint8_t> ParseGenre(const std::string& utf8) {
  const bool isCode =
      !utf8.empty() && utf8.size() <= 3 &&
      std::all_of(utf8.begin(), utf8.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
  if (isCode) {
    const int code = std::stoi(utf8);
    if (code > 255) return std::nullopt;
    return static_cast<std::uint8_t>(code);
  }
  const std::uint8_t code = mpeg::GenreIndex(mpeg::Utf8ToLatin1(utf8));
  if (code == mpeg::kNoGenre) return std::nullopt;  // no name of the list
  return code;
}

}  // namespace cli
