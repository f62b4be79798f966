#include "id3v2/TextDecode.h"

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

void AppendUtf16(std::string& out, std::string_view bytes, bool littleEndian) {
  const auto unit = [&](std::size_t i) -> std::uint32_t {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    return littleEndian ? first | second << 8 : first << 8 | second;
  };
  const auto isHigh = [](std::uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; };
  const auto isLow = [](std::uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; };
  // Written in place: a unit gives three bytes at most, a pair four, an odd byte three.
  const std::size_t start = out.size();
  out.resize(start + bytes.size() / 2 * 3 + 3);
  char* at = out.data() + start;
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const std::uint32_t u = unit(i);
    if (isHigh(u) && i + 3 < bytes.size() && isLow(unit(i + 2))) {
      at = PutCodePoint(at, 0x10000 + ((u - 0xD800) << 10) + (unit(i + 2) - 0xDC00));
      i += 2;
    } else {
      at = PutCodePoint(at, isHigh(u) || isLow(u) ? 0xFFFD : u);
    }
  }
  if (i < bytes.size()) at = PutCodePoint(at, 0xFFFD);  // an odd last byte
  out.resize(static_cast<std::size_t>(at - out.data()));
}

}  // namespace

std::optional<TextEncoding> EncodingOf(char byte) {
  if (byte < 0 || byte > 3) return std::nullopt;
  return static_cast<TextEncoding>(byte);
}

void AppendWellFormedUtf8(std::string& out, std::string_view bytes) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  std::size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char lead = at(i);
    if (lead < 0x80) {
      std::size_t end = i + 1;
      while (end < bytes.size() && at(end) < 0x80) ++end;
      out.append(bytes.substr(i, end - i));
      i = end;
      continue;
    }
    // How many continuation bytes the lead asks for, and the range of the first one: the
    // narrower ranges shut out overlong forms, surrogates and codes past U+10FFFF.
    std::size_t needed = 0;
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
      out += kReplacement;
      ++i;
      continue;
    }
    std::size_t next = i + 1;
    for (; next <= i + needed && next < bytes.size(); ++next) {
      if (at(next) < low || at(next) > high) break;
      low = 0x80;
      high = 0xBF;
    }
    if (next == i + needed + 1) {
      out.append(bytes.substr(i, needed + 1));
    } else {
      out += kReplacement;  // the byte at `next` starts over
    }
    i = next;
  }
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
