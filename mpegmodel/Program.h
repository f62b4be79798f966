#pragma once

#include <string_view>

namespace mpeg {

// The program's name and version as the project declares them ("MerlivaID3", "1.2").
inline constexpr std::string_view kProgramName = MERLIVA_PROGRAM_NAME;
inline constexpr std::string_view kProgramVersion = MERLIVA_PROGRAM_NAME " " MERLIVA_VERSION;

}  // namespace mpeg
