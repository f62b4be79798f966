#include "cli/TagText.h"

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "mpegmodel/Latin1.h"
#include "textfit/CodePage.h"

namespace cli {

namespace {

// How the error names a byte that starts no UTF-8 character.
std::string Describe(unsigned char byte) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", byte);
  return std::string("the byte ") + hex + ", which is not UTF-8";
}

// The bytes that may have to be escaped: controls but the tab, DEL, and the lead byte of
// U+0080 to U+00BF (of which the C1 controls).
constexpr std::array<bool, 256> kMayEscape = [] {
  std::array<bool, 256> may{};
  for (std::size_t byte = 0; byte < 0x20; ++byte) may[byte] = byte != '\t';
  may[0x7F] = true;
  may[0xC2] = true;
  return may;
}();

// What stays as it is besides printable text.
enum class Keep { kTabAndLineBreaks, kNothing };

bool Kept(unsigned char byte, Keep keep) {
  return keep == Keep::kTabAndLineBreaks && (byte == '\t' || byte == '\n' || byte == '\r');
}

// Position of the first byte that may have to be escaped; the size when there is none. Nearly
// every text has none and is then copied whole.
std::size_t FirstToEscape(std::string_view utf8, Keep keep) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if ((kMayEscape[byte] || byte == '\t') && !Kept(byte, keep)) return i;
  }
  return utf8.size();
}

std::string Escape(std::string_view utf8, Keep keep) {
  const std::size_t plain = FirstToEscape(utf8, keep);
  std::string out(utf8.substr(0, plain));
  if (plain == utf8.size()) return out;
  out.reserve(utf8.size() + 8);
  const auto hex = [&out](unsigned code) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", code);
    out += escaped;
  };
  for (std::size_t i = plain; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0u;
    if (Kept(byte, keep)) {
      out += static_cast<char>(byte);
    } else if (byte == '\n') {
      out += "\\n";
    } else if (byte == '\r') {
      out += "\\r";
    } else if (byte == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      hex(byte);
    } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {  // U+0080 to U+009F
      hex(next);
      ++i;
    } else {
      out += static_cast<char>(byte);
    }
  }
  return out;
}

}  // namespace

std::string NotUtf8(std::string_view text, std::string_view field) {
  const std::size_t malformed = mpeg::FirstMalformedUtf8(text);
  if (malformed == std::string_view::npos) return {};
  return "the " + std::string(field) + " holds " +
         Describe(static_cast<unsigned char>(text[malformed]));
}

std::optional<std::string> FromLocale(const std::string& word) {
  const std::string_view codeset = nl_langinfo(CODESET);
  // The C locale's ASCII takes bytes beyond it as UTF-8, as scripts run without a locale give.
  if (codeset == "UTF-8" || codeset == "utf8" || codeset == "ANSI_X3.4-1968" ||
      std::all_of(word.begin(), word.end(), [](unsigned char c) { return c < 0x80; })) {
    return word;
  }
  const iconv_t convert = iconv_open("UTF-8", std::string(codeset).c_str());
  if (convert == reinterpret_cast<iconv_t>(-1)) return word;  // a charset iconv does not know
  std::string in = word;
  std::string out(word.size() * 4 + 4, '\0');
  char* from = in.data();
  std::size_t fromLeft = in.size();
  char* to = out.data();
  std::size_t toLeft = out.size();
  const std::size_t done = iconv(convert, &from, &fromLeft, &to, &toLeft);
  iconv_close(convert);
  if (done == static_cast<std::size_t>(-1) || fromLeft != 0) return std::nullopt;
  out.resize(out.size() - toLeft);
  return out;
}

std::string ToTerminal(std::string_view latin1) {
  return EscapeControls(textfit::TagTextToUtf8(latin1));
}

std::string ToTerminalUtf8(std::string_view utf8) {
  // A zero byte is one of the bytes that may be escaped.
  if (FirstToEscape(utf8, Keep::kTabAndLineBreaks) == utf8.size()) return std::string(utf8);
  std::string text(utf8);
  std::replace(text.begin(), text.end(), '\0', ' ');
  return Escape(text, Keep::kTabAndLineBreaks);
}

std::string EscapeControls(std::string_view utf8, bool keepLineBreaks) {
  return Escape(utf8, keepLineBreaks ? Keep::kTabAndLineBreaks : Keep::kNothing);
}

}  // namespace cli
