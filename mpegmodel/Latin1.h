#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mpeg {

// ISO-8859-1 bytes to UTF-8.
std::string Latin1ToUtf8(std::string_view latin1);
// The same at the end of `out`.
void AppendLatin1AsUtf8(std::string& out, std::string_view latin1);

// ID3v1 tag bytes as UTF-8: Latin-1, as the format has it, until the program names the decoder
// of the device's code page. The model knows no code page; every text read from a tag to be
// shown or expanded goes through here.
std::string TagBytesToUtf8(std::string_view bytes);
using TagBytesDecoder = std::string (*)(std::string_view bytes);
// nullptr: Latin-1 again. Set before any tag is read.
void SetTagBytesDecoder(TagBytesDecoder decoder);
// One character of it written at `at` (one or two bytes); returns where it ends.
inline char* PutLatin1AsUtf8(char* at, char latin1) {
  const auto c = static_cast<unsigned char>(latin1);
  if (c < 0x80) {
    *at++ = latin1;
  } else {
    *at++ = static_cast<char>(0xC0 | (c >> 6));
    *at++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return at;
}

// UTF-8 to ISO-8859-1; a character Latin-1 lacks (or a malformed byte) becomes '?'.
std::string Utf8ToLatin1(std::string_view utf8);

// Characters of UTF-8 text. A byte that starts no well-formed sequence counts as one character,
// so any byte string can be measured and cut without splitting a sequence.
std::size_t Utf8CharSize(std::string_view utf8, std::size_t pos);
std::size_t Utf8Length(std::string_view utf8);
// The first `count` characters.
std::string Utf8Left(std::string_view utf8, std::size_t count);
// The bytes of the first `count` characters; `characters` gets how many there are (fewer than
// `count` when the text is shorter).
std::size_t Utf8LeftSize(std::string_view utf8, std::size_t count, std::size_t& characters);
// Position of the first byte that starts no well-formed sequence; npos when there is none.
std::size_t FirstMalformedUtf8(std::string_view utf8);

}  // namespace mpeg
