#pragma once

#include <cstdint>
#include <string>

namespace cli {

// Stores `track` in byte 126 of the ID3v1 tag that ends the file: the record can write the
// byte but has no way to change it. 0 on success, otherwise the system's error number
// (EINVAL when the file does not end with a tag).
int WriteTrackByte(const std::string& path, std::uint8_t track);

}  // namespace cli
