/*
 * Recognises an ID3v2 header and works out how many bytes the whole tag fills. The shorter
 * Id3v2TagLength parses the leading bytes, then hands header and footer to the longer one.
 */
#include "Id3v2Header.h"

#include <cstring>

namespace mpeg {

std::optional<Id3v2Header> ParseId3v2Header(const std::uint8_t* bytes) {
  if (std::memcmp(bytes, "ID3", 3) != 0 || bytes[3] == 0xFF || bytes[4] == 0xFF) {
    return std::nullopt;
  }
  Id3v2Header header;
  header.version = bytes[3];
  header.flags = bytes[5];
  for (int i = 6; i < 10; ++i) {
    if (bytes[i] >= 0x80) return std::nullopt;  // syncsafe: seven bits a byte
    // Size bytes 00 00 02 01 give 2 * 128 + 1 = 257.
    header.bodySize = header.bodySize << 7 | bytes[i];
  }
  return header;
}

std::int64_t Id3v2TagLength(const Id3v2Header& header, const std::uint8_t* footer,
                            std::int64_t fileSize) {
  const bool hasFooter =
      header.FooterFlagged() && footer != nullptr && std::memcmp(footer, "3DI", 3) == 0;
  // A body of 257 makes 267 bytes, or 277 with a footer.
  const std::int64_t total = header.FooterAt() + (hasFooter ? kId3v2HeaderSize : 0);
  return total <= fileSize ? total : 0;
}

std::int64_t Id3v2TagLength(const std::uint8_t* bytes, std::int64_t count, std::int64_t fileSize) {
  if (count < kId3v2HeaderSize || fileSize < kId3v2HeaderSize) return 0;
  const std::optional<Id3v2Header> header = ParseId3v2Header(bytes);
  if (!header) return 0;
  // Three bytes suffice, as only the footer's marker is compared.
  const bool footerRead = header->FooterAt() + 3 <= count;
  return Id3v2TagLength(*header, footerRead ? bytes + header->FooterAt() : nullptr, fileSize);
}

}  // namespace mpeg
