#pragma once

#include <optional>
#include <string>

#include "mpegmodel/MPEGAudio.h"
#include "mpegmodel/macros/MacroTemplate.h"

namespace cmds {

// The "artist - title" rule written as a name pattern.
inline constexpr const char* kDefaultNamePattern = "%A% - %T%";

// A rename pattern (UTF-8) made ready for the macro engine: an item without an alignment letter
// is taken as is ("T"), so no value is padded to its macro's width. No value when an item is not
// closed.
std::optional<std::string> NameTemplate(const std::string& pattern);

// The prepared template (read once) expanded for the record, as UTF-8, with control characters
// removed.
std::string ExpandName(const mpeg::TMacroTemplate& nameTemplate, const mpeg::TMPEGAudio& record);

// Control characters (C0, DEL, C1) removed from a UTF-8 name.
std::string WithoutControlCharacters(const std::string& name);

// A base name that FAT, exFAT and NTFS all accept, so that base + extension fits 255 bytes:
// characters they refuse replaced or removed, spaces folded, no trailing dot or space, no name
// Windows reserves.
std::string PortableBaseName(const std::string& base, const std::string& extension);

}  // namespace cmds
