#include "Id3v2Header.h"

#include <cstring>

namespace mpeg {

std::int64_t Id3v2TagLength(const std::uint8_t* header, std::int64_t fileSize) {
  if (fileSize < kId3v2HeaderSize) return 0;
  if (std::memcmp(header, "ID3", 3) != 0 || header[3] == 0xFF || header[4] == 0xFF) return 0;
  std::int64_t body = 0;
  for (int i = 6; i < 10; ++i) {
    if (header[i] >= 0x80) return 0;  // syncsafe: seven bits a byte
    body = body << 7 | header[i];
  }
  const bool hasFooter = (header[5] & 0x10) != 0;
  const std::int64_t total = kId3v2HeaderSize + body + (hasFooter ? kId3v2HeaderSize : 0);
  return total <= fileSize ? total : 0;
}

}  // namespace mpeg
