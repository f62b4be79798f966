/*
 * Trims, searches, splits, pads and changes the case of short texts, each helper returning a new
 * value or appending to the caller's string. Membership tests go through 256-bit sets, one bit per
 * byte value, so separators and word breaks are passed in as data. Searching and splitting work on
 * bytes, while LeftPart and the alignment functions count UTF-8 characters. The three alignment
 * functions all end in AppendAligned, and TrimBoth takes its limits from TrimmedView.
 */
#include "TextUtils.h"

#include <algorithm>
#include <utility>

#include "Latin1.h"

namespace mpeg {

namespace {

char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Where char is signed, a byte such as 0xE9 is negative; without the cast it would become a huge
// index and test() would throw.
bool IsMember(const CharSet& set, char c) {
  return set.test(static_cast<unsigned char>(c));
}

}  // namespace

CharSet MakeCharSet(const std::string& chars) {
  CharSet set;
  for (char c : chars) set.set(static_cast<unsigned char>(c));
  return set;
}

// Built on the first call and kept, so the returned reference stays valid. The dot is a member
// too.
const CharSet& NumericChars() {
  static const CharSet set = MakeCharSet("0123456789.");
  return set;
}

const CharSet& FieldSeparators() {
  static const CharSet set = MakeCharSet(",");
  return set;
}

const CharSet& WordBreaks() {
  static const CharSet set = MakeCharSet(" !(),./:;<>?");
  return set;
}

// A start below 1 counts as 1, and 0 means not found, an empty `sub` or a start past the end. "an"
// in "banana" from 3 searches from offset 2, finds offset 3 and returns 4.
int FindFrom(const std::string& text, const std::string& sub, int start) {
  if (start < 1) start = 1;
  const auto from = static_cast<std::size_t>(start - 1);
  if (sub.empty() || from >= text.size()) return 0;
  const auto found = text.find(sub, from);
  return found == std::string::npos ? 0 : static_cast<int>(found) + 1;
}

std::string ChooseText(bool condition, const std::string& whenTrue, const std::string& whenFalse) {
  return condition ? whenTrue : whenFalse;
}

// The cut at the first NUL comes first, since blanks before it become the tail only then.
std::string TrimTagEnd(std::string text) {
  if (auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string TrimStart(std::string text) {
  const auto first = text.find_first_not_of(' ');
  text.erase(0, first == std::string::npos ? text.size() : first);
  return text;
}

std::string TrimBoth(std::string text) {
  const std::string_view kept = TrimmedView(text);
  // `kept` points into `text`, so the offset is taken before anything changes. The tail goes
  // before the front: " ab " gives offset 1, is resized to 3, then loses its first byte.
  const auto from = static_cast<std::size_t>(kept.data() - text.data());
  text.resize(from + kept.size());
  text.erase(0, from);
  return text;
}

std::string_view TrimmedView(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  // Most values have no blank at either end: plain loops beat the general searches.
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

// The last character never opens a field: one separator at the very end adds none.
int CountFields(const std::string& text, const CharSet& separators) {
  if (text.empty()) return 0;
  // Thus "a,b" and "a,b," both have two fields, and "," has none.
  if (text.size() == 1 && IsMember(separators, text[0])) return 0;
  const auto separatorsBeforeLast =
      std::count_if(text.begin(), text.end() - 1, [&](char c) { return IsMember(separators, c); });
  return 1 + static_cast<int>(separatorsBeforeLast);
}

std::string GetField(const std::string& text, int n, const CharSet& separators) {
  if (n < 1 || n > CountFields(text, separators)) return {};
  std::size_t from = 0;
  // The last field may meet no closing separator; the length then stays the whole text's and
  // substr clamps it.
  std::size_t length = text.size();
  int count = 0;
  for (std::size_t i = 0; i < text.size() && count < n; ++i) {
    if (!IsMember(separators, text[i])) continue;
    ++count;
    if (count == n - 1) from = i + 1;
    if (count == n) length = i - from;
  }
  return text.substr(from, length);
}

std::string RepeatChar(char ch, int count) {
  return count <= 0 ? std::string() : std::string(static_cast<std::size_t>(count), ch);
}

// Tests characters, not number syntax: "1.2.3" passes, "-5" and an empty text do not.
bool IsNumericText(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return IsMember(NumericChars(), c); });
}

std::string LeftPart(const std::string& text, int count) {
  return count <= 0 ? std::string() : Utf8Left(text, static_cast<std::size_t>(count));
}

void AppendAligned(std::string& out, std::string_view text, int width, std::string_view fill,
                   Alignment alignment) {
  // A negative width would turn into a huge count in the casts below.
  if (width <= 0) return;
  std::size_t characters = 0;
  const std::size_t bytes = Utf8LeftSize(text, static_cast<std::size_t>(width), characters);
  // Relies on Utf8LeftSize counting no more than `width` characters; the subtraction is unsigned.
  const std::size_t padding = static_cast<std::size_t>(width) - characters;
  const auto pad = [&](std::size_t count) {
    if (fill.size() == 1) {
      out.append(count, fill[0]);
    } else {
      for (std::size_t i = 0; i < count; ++i) out += fill;
    }
  };
  // An odd surplus puts the extra fill character on the right.
  const std::size_t front = alignment == Alignment::kLeft    ? 0
                            : alignment == Alignment::kRight ? padding
                                                             : padding / 2;
  // Centring "ab" in 7 leaves 5 to fill: 2 before, 3 after.
  pad(front);
  out.append(text.substr(0, bytes));
  pad(padding - front);
}

namespace {

std::string Aligned(const std::string& text, int width, const std::string& fill,
                    Alignment alignment) {
  std::string out;
  AppendAligned(out, text, width, fill, alignment);
  return out;
}

}  // namespace

std::string AlignLeft(const std::string& text, int width, const std::string& fill) {
  return Aligned(text, width, fill, Alignment::kLeft);
}

// A text longer than the field loses its right end, not its left end.
std::string AlignRight(const std::string& text, int width, const std::string& fill) {
  return Aligned(text, width, fill, Alignment::kRight);
}

std::string AlignCentre(const std::string& text, int width, const std::string& fill) {
  return Aligned(text, width, fill, Alignment::kCentre);
}

// Breaks are looked up in the text as given, so a letter that is itself a break still counts
// after the one before it was upper-cased.
std::string CapitaliseWords(std::string text, const CharSet& breaks) {
  const std::string original = text;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == 0 || IsMember(breaks, original[i - 1])) text[i] = UpperAscii(text[i]);
  }
  return text;
}

std::string CapitaliseFirst(std::string text) {
  if (!text.empty()) text[0] = UpperAscii(text[0]);
  return text;
}

// Bytes outside a to z stay as they are, so UTF-8 sequences survive and the length is unchanged.
std::string UpperCaseAscii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), UpperAscii);
  return text;
}

std::string LowerCaseAscii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), LowerAscii);
  return text;
}

}  // namespace mpeg
