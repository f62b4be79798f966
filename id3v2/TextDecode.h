#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace id3v2 {

// How the strings of a frame are stored: the frame's first byte. "Latin-1" frames are read as
// Windows-1252, which they nearly always are when they hold bytes 0x80-0x9F.
enum class TextEncoding : std::uint8_t { kLatin1 = 0, kUtf16 = 1, kUtf16BigEndian = 2, kUtf8 = 3 };

// The encoding a frame's first byte names; unset for any other byte.
std::optional<TextEncoding> EncodingOf(char byte);

// Appends UTF-8 bytes as well-formed UTF-8: each maximal ill-formed part (a lone continuation
// byte, a sequence cut short, an overlong form, a surrogate, a code past U+10FFFF) becomes one
// U+FFFD, and the byte that broke a sequence is read again.
void AppendWellFormedUtf8(std::string& out, std::string_view bytes);
// The same written at `at`, which has room for three bytes per byte; returns where it ends.
char* PutWellFormedUtf8(char* at, std::string_view bytes);

// The zero-terminated strings of a frame's text, one after the other. The terminator is one
// zero byte, or two at an even offset in UTF-16.
class EncodedStrings {
 public:
  EncodedStrings(std::string_view bytes, TextEncoding encoding)
      : bytes_(bytes), encoding_(encoding) {}

  bool AtEnd() const { return position_ >= bytes_.size(); }
  // Appends the next string's text as UTF-8 and passes over its terminator. A UTF-16 string
  // may begin with its own byte-order mark; one without keeps the order of the frame's last
  // mark (big-endian before any). Unpaired surrogates and an odd last byte become U+FFFD.
  void AppendNext(std::string& out);

 private:
  std::string_view bytes_;
  TextEncoding encoding_;
  std::size_t position_ = 0;
  bool littleEndian_ = false;
};

}  // namespace id3v2
