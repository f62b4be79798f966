#pragma once

#include <cstdint>
#include <optional>

namespace mpeg {

constexpr std::int64_t kId3v2HeaderSize = 10;

// The ten bytes an ID3v2 tag begins with: "ID3", version, revision, flags, and the size of
// what follows, seven bits a byte. The one reading of them for the analysis and the ID3v2
// reader.
struct Id3v2Header {
  int version = 0;  // the major version: 2, 3 or 4 for the tags written today
  std::uint8_t flags = 0;
  std::int64_t bodySize = 0;  // after the header, the footer not counted

  static constexpr std::uint8_t kUnsynchronised = 0x80;
  static constexpr std::uint8_t kExtendedHeader = 0x40;
  static constexpr std::uint8_t kFooter = 0x10;

  // Whether the flags announce a footer: a flag only version 2.4 defines.
  bool FooterFlagged() const { return version == 4 && (flags & kFooter) != 0; }
  // Where the footer would begin.
  std::int64_t FooterAt() const { return kId3v2HeaderSize + bodySize; }
};

// The header in the first kId3v2HeaderSize bytes; unset when they are no ID3v2 header (no
// "ID3", a version or revision of 0xFF, a size byte with its high bit set).
std::optional<Id3v2Header> ParseId3v2Header(const std::uint8_t* bytes);

// The length of the tag, header, body and footer, in a file of `fileSize` bytes; 0 when it runs
// past the end of the file. The footer counts only when flagged and `footer`, the three bytes
// at FooterAt() (null when they could not be read), say "3DI": writers set the flag without
// writing one, and in 2.2 and 2.3 the bit means nothing.
std::int64_t Id3v2TagLength(const Id3v2Header& header, const std::uint8_t* footer,
                            std::int64_t fileSize);

// The same from the first `count` bytes of the file, the footer read from them when they reach
// it (a hint for reading ahead; the analysis reads the footer itself).
std::int64_t Id3v2TagLength(const std::uint8_t* bytes, std::int64_t count, std::int64_t fileSize);

}  // namespace mpeg
