#include "id3v2/TextDecode.h"

#include <algorithm>

#include "mpegmodel/Latin1.h"

namespace id3v2 {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Writes a code point as UTF-8 at `at`; returns where it ends.
char* PutCodePoint(char* at, std::uint32_t code) {
  if (code < 0x80) {
    *at++ = static_cast<char>(code);
  } else if (code < 0x800) {
    *at++ = static_cast<char>(0xC0 | code >> 6);
    *at++ = static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *at++ = static_cast<char>(0xE0 | code >> 12);
    *at++ = static_cast<char>(0x80 | (code >> 6 & 0x3F));
    *at++ = static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *at++ = static_cast<char>(0xF0 | code >> 18);
    *at++ = static_cast<char>(0x80 | (code >> 12 & 0x3F));
    *at++ = static_cast<char>(0x80 | (code >> 6 & 0x3F));
    *at++ = static_cast<char>(0x80 | (code & 0x3F));
  }
  return at;
}

// The units of `bytes` (an even count) as UTF-8 at `at`; returns where they end. Unpaired
// surrogates become U+FFFD.
template <bool kLittleEndian>
char* PutUtf16(char* at, const unsigned char* unit, const unsigned char* end) {
  const auto read = [](const unsigned char* u) -> std::uint32_t {
    return kLittleEndian ? u[0] | u[1] << 8 : u[0] << 8 | u[1];
  };
  while (unit != end) {
    const std::uint32_t u = read(unit);
    unit += 2;
    if (u < 0x80) {
      *at++ = static_cast<char>(u);
    } else if (u - 0xD800 >= 0x800) {  // no surrogate
      at = PutCodePoint(at, u);
    } else if (u < 0xDC00 && unit != end && read(unit) - 0xDC00 < 0x400) {
      at = PutCodePoint(at, 0x10000 + ((u - 0xD800) << 10) + (read(unit) - 0xDC00));
      unit += 2;
    } else {
      at = PutCodePoint(at, 0xFFFD);
    }
  }
  return at;
}

void AppendUtf16(std::string& out, std::string_view bytes, bool littleEndian) {
  // Written in place: a unit gives three bytes at most, a pair four, an odd byte three.
  const std::size_t start = out.size();
  out.resize(start + bytes.size() / 2 * 3 + 3);
  const auto* unit = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = unit + bytes.size() / 2 * 2;
  char* at = out.data() + start;
  at = littleEndian ? PutUtf16<true>(at, unit, end) : PutUtf16<false>(at, unit, end);
  if (bytes.size() % 2 != 0) at = PutCodePoint(at, 0xFFFD);  // an odd last byte
  out.resize(static_cast<std::size_t>(at - out.data()));
}

}  // namespace

std::optional<TextEncoding> EncodingOf(char byte) {
  if (byte < 0 || byte > 3) return std::nullopt;
  return static_cast<TextEncoding>(byte);
}

char* PutWellFormedUtf8(char* at, std::string_view bytes) {
  const auto* next = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = next + bytes.size();
  while (next != end) {
    const unsigned char lead = *next;
    if (lead < 0x80) {
      *at++ = static_cast<char>(*next++);
      continue;
    }
    // How many continuation bytes the lead asks for, and the range of the first one: the
    // narrower ranges shut out overlong forms, surrogates and codes past U+10FFFF.
    std::ptrdiff_t needed = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      needed = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      needed = 2;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      needed = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      at = std::copy(kReplacement.begin(), kReplacement.end(), at);
      ++next;
      continue;
    }
    const unsigned char* const start = next++;
    for (; next - start <= needed && next != end; ++next) {
      if (*next < low || *next > high) break;
      low = 0x80;
      high = 0xBF;
    }
    if (next - start == needed + 1) {
      at = std::copy(start, next, at);
    } else {
      at = std::copy(kReplacement.begin(), kReplacement.end(), at);  // `next` starts over
    }
  }
  return at;
}

void AppendWellFormedUtf8(std::string& out, std::string_view bytes) {
  const std::size_t start = out.size();
  out.resize(start + 3 * bytes.size());
  char* const end = PutWellFormedUtf8(out.data() + start, bytes);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

std::string_view EncodedStrings::Next() {
  const std::size_t start = position_;
  if (encoding_ == TextEncoding::kLatin1 || encoding_ == TextEncoding::kUtf8) {
    const std::size_t end = bytes_.find('\0', start);
    position_ = end == std::string_view::npos ? bytes_.size() : end + 1;
    return bytes_.substr(start, end == std::string_view::npos ? end : end - start);
  }
  for (std::size_t i = start; i + 1 < bytes_.size(); i += 2) {
    if (bytes_[i] == '\0' && bytes_[i + 1] == '\0') {
      position_ = i + 2;
      return bytes_.substr(start, i - start);
    }
  }
  position_ = bytes_.size();
  return bytes_.substr(start);
}

void EncodedStrings::AppendUtf8(std::string& out, std::string_view encoded) {
  switch (encoding_) {
    case TextEncoding::kLatin1:
      mpeg::AppendLatin1AsUtf8(out, encoded);
      return;
    case TextEncoding::kUtf8:
      AppendWellFormedUtf8(out, encoded);
      return;
    case TextEncoding::kUtf16BigEndian:
      AppendUtf16(out, encoded, false);
      return;
    case TextEncoding::kUtf16:
      if (encoded.size() >= 2 &&
          (encoded.substr(0, 2) == "\xFF\xFE" || encoded.substr(0, 2) == "\xFE\xFF")) {
        littleEndian_ = encoded[0] == '\xFF';
        encoded.remove_prefix(2);
      }
      AppendUtf16(out, encoded, littleEndian_);
      return;
  }
}

}  // namespace id3v2
