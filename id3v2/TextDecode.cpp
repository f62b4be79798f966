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

// How many units of a UTF-16 string are decoded on the stack at a time: most texts take one
// piece, and the string they go to grows by what they need.
constexpr std::ptrdiff_t kPieceUnits = 64;

// Decodes units as UTF-8 at `at` up to `limit` or a zero unit, the terminator, whichever
// comes first; returns the unit it stopped at. A pair begun before `limit` is read whole, up
// to `end`. Unpaired surrogates become U+FFFD.
template <bool kLittleEndian>
const unsigned char* PutUtf16(char*& at, const unsigned char* unit, const unsigned char* limit,
                              const unsigned char* end) {
  const auto read = [](const unsigned char* u) -> std::uint32_t {
    return kLittleEndian ? u[0] | u[1] << 8 : u[0] << 8 | u[1];
  };
  while (unit < limit) {
    const std::uint32_t u = read(unit);
    if (u < 0x80) {
      if (u == 0) break;
      *at++ = static_cast<char>(u);
      unit += 2;
      continue;
    }
    unit += 2;
    if (u - 0xD800 >= 0x800) {  // no surrogate
      at = PutCodePoint(at, u);
    } else if (u < 0xDC00 && unit != end && read(unit) - 0xDC00 < 0x400) {
      at = PutCodePoint(at, 0x10000 + ((u - 0xD800) << 10) + (read(unit) - 0xDC00));
      unit += 2;
    } else {
      at = PutCodePoint(at, 0xFFFD);
    }
  }
  return unit;
}

// Windows-1252's characters for 0x80-0x9F; 0 where it has none (the byte stays Latin-1's).
constexpr std::uint16_t kWindows1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// A "Latin-1" frame with bytes 0x80-0x9F, control characters in Latin-1, was written in
// Windows-1252 (quotes, dashes, the euro): read so.
void AppendLatin1FrameAsUtf8(std::string& out, std::string_view text) {
  const auto windows = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 && byte <= 0x9F && kWindows1252[byte - 0x80] != 0;
  };
  if (std::none_of(text.begin(), text.end(), windows)) return mpeg::AppendLatin1AsUtf8(out, text);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    char piece[4];
    const std::uint32_t code = windows(c) ? kWindows1252[byte - 0x80] : byte;
    out.append(piece, static_cast<std::size_t>(PutCodePoint(piece, code) - piece));
  }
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
  // A short text is repaired on the stack, so that `out` grows by no more than it needs.
  constexpr std::size_t kShort = 64;
  if (bytes.size() <= kShort) {
    char piece[3 * kShort];
    out.append(piece, static_cast<std::size_t>(PutWellFormedUtf8(piece, bytes) - piece));
    return;
  }
  const std::size_t start = out.size();
  out.resize(start + 3 * bytes.size());
  char* const end = PutWellFormedUtf8(out.data() + start, bytes);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

void EncodedStrings::AppendNext(std::string& out) {
  if (encoding_ == TextEncoding::kLatin1 || encoding_ == TextEncoding::kUtf8) {
    const std::size_t start = position_;
    const std::size_t terminator = bytes_.find('\0', start);
    position_ = terminator == std::string_view::npos ? bytes_.size() : terminator + 1;
    const std::string_view text = bytes_.substr(start, terminator - start);
    encoding_ == TextEncoding::kLatin1 ? AppendLatin1FrameAsUtf8(out, text)
                                       : AppendWellFormedUtf8(out, text);
    return;
  }
  bool littleEndian = false;
  if (encoding_ == TextEncoding::kUtf16) {
    const std::string_view mark = bytes_.substr(position_, 2);
    if (mark == "\xFF\xFE" || mark == "\xFE\xFF") {
      littleEndian_ = mark[0] == '\xFF';
      position_ += 2;
    }
    littleEndian = littleEndian_;
  }
  const auto* const first = reinterpret_cast<const unsigned char*>(bytes_.data());
  const auto* unit = first + position_;
  const auto* const end = unit + (bytes_.size() - position_) / 2 * 2;
  char piece[kPieceUnits * 3 + 4];  // three bytes a unit, four for a pair begun at the last
  while (unit != end) {
    char* at = piece;
    const auto* const limit = end - unit > 2 * kPieceUnits ? unit + 2 * kPieceUnits : end;
    unit =
        littleEndian ? PutUtf16<true>(at, unit, limit, end) : PutUtf16<false>(at, unit, limit, end);
    out.append(piece, static_cast<std::size_t>(at - piece));
    if (unit < limit) {  // at the terminator
      position_ = static_cast<std::size_t>(unit + 2 - first);
      return;
    }
  }
  if ((bytes_.size() - position_) % 2 != 0) out += kReplacement;  // an odd last byte
  position_ = bytes_.size();
}

}  // namespace id3v2
