#pragma once

#include <string>
#include <string_view>

namespace mpeg {

// ISO-8859-1 bytes to UTF-8.
std::string Latin1ToUtf8(std::string_view latin1);

// UTF-8 to ISO-8859-1; a character Latin-1 lacks (or a malformed byte) becomes '?'.
std::string Utf8ToLatin1(std::string_view utf8);

// The first character of `utf8` that Latin-1 cannot hold, as UTF-8; empty when there is none.
std::string FirstNonLatin1(std::string_view utf8);

}  // namespace mpeg
