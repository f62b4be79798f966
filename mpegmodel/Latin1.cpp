/*
 * Converts between Latin-1 and UTF-8 and measures or cuts UTF-8 by characters. The functions that
 * read UTF-8 rest on DecodeUtf8, which advances at least one byte even on malformed input, so
 * their loops always end. Tag bytes take a replaceable decoder, with Latin-1 as the default.
 */
#include "Latin1.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace mpeg {

namespace {

// Decodes the UTF-8 character at `pos`. Returns its length in bytes and stores the code point;
// a malformed or overlong sequence, or a surrogate, counts as one byte with code point -1.
std::size_t DecodeUtf8(std::string_view text, std::size_t pos, std::int32_t& codePoint) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  codePoint = -1;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  std::size_t length;
  std::int32_t value;
  std::int32_t smallest;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
    smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
    smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
    smallest = 0x10000;
  } else {
    return 1;
  }
  // A sequence cut off by the end of the text counts as one malformed byte, and nothing past the
  // end is read.
  if (pos + length > text.size()) return 1;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return 1;
    value = (value << 6) | (byte(pos + i) & 0x3F);
  }
  // The bytes C0 80 decode to 0, below the smallest value 0x80 for two bytes, so they are refused
  // as overlong.
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 1;
  codePoint = value;
  return length;
}

std::atomic<TagBytesDecoder> tagBytesDecoder{nullptr};

}  // namespace

std::string TagBytesToUtf8(std::string_view bytes) {
  // Loaded once, so the test and the call use the same pointer even if SetTagBytesDecoder runs in
  // between.
  const TagBytesDecoder decoder = tagBytesDecoder;
  return decoder ? decoder(bytes) : Latin1ToUtf8(bytes);
}

void SetTagBytesDecoder(TagBytesDecoder decoder) {
  tagBytesDecoder = decoder;
}

std::string Latin1ToUtf8(std::string_view latin1) {
  std::string out;
  AppendLatin1AsUtf8(out, latin1);
  return out;
}

void AppendLatin1AsUtf8(std::string& out, std::string_view latin1) {
  // Most tag texts are ASCII, which is the same in both.
  const auto high = std::find_if(latin1.begin(), latin1.end(),
                                 [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; });
  out.append(latin1.begin(), high);
  if (high == latin1.end()) return;
  const std::string_view rest = latin1.substr(static_cast<std::size_t>(high - latin1.begin()));
  const std::size_t start = out.size();
  // Room for the worst case of two bytes a character, cut back below to what was written. Byte E9
  // becomes C3 A9. The string must not grow while `at` points into it.
  out.resize(start + rest.size() * 2);
  char* at = out.data() + start;
  for (const char ch : rest) at = PutLatin1AsUtf8(at, ch);
  out.resize(static_cast<std::size_t>(at - out.data()));
}

std::string Utf8ToLatin1(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    std::int32_t codePoint;
    pos += DecodeUtf8(utf8, pos, codePoint);
    // C3 A9 gives the single byte E9; a valid character above 0xFF gives one '?', while a
    // malformed sequence gives one for each byte refused.
    out += (codePoint >= 0 && codePoint <= 0xFF) ? static_cast<char>(codePoint) : '?';
  }
  return out;
}

std::size_t Utf8CharSize(std::string_view utf8, std::size_t pos) {
  std::int32_t codePoint;
  return DecodeUtf8(utf8, pos, codePoint);
}

std::size_t Utf8Length(std::string_view utf8) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < utf8.size(); pos += Utf8CharSize(utf8, pos)) ++count;
  return count;
}

std::string Utf8Left(std::string_view utf8, std::size_t count) {
  std::size_t characters = 0;
  return std::string(utf8.substr(0, Utf8LeftSize(utf8, count, characters)));
}

std::size_t Utf8LeftSize(std::string_view utf8, std::size_t count, std::size_t& characters) {
  std::size_t pos = 0;
  characters = 0;
  for (; pos < utf8.size() && characters < count; ++characters) {
    // ASCII skips the full decoding; the result is the same, one byte.
    pos += static_cast<unsigned char>(utf8[pos]) < 0x80 ? 1 : Utf8CharSize(utf8, pos);
  }
  return pos;
}

std::size_t FirstMalformedUtf8(std::string_view utf8) {
  for (std::size_t pos = 0; pos < utf8.size();) {
    std::int32_t codePoint;
    const std::size_t length = DecodeUtf8(utf8, pos, codePoint);
    // The length can't tell a malformed byte from an ASCII one, both being 1; the code point can.
    if (codePoint < 0) return pos;
    pos += length;
  }
  return std::string_view::npos;
}

}  // namespace mpeg
