#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

namespace mpeg {

// Texts of 8-bit characters (bytes), but where said otherwise; positions count from 1.
using CharSet = std::bitset<256>;

CharSet MakeCharSet(const std::string& chars);
const CharSet& NumericChars();
const CharSet& FieldSeparators();
const CharSet& WordBreaks();

int FindFrom(const std::string& text, const std::string& sub, int start);
std::string ChooseText(bool condition, const std::string& whenTrue, const std::string& whenFalse);
std::string TrimTagEnd(std::string text);
std::string TrimStart(std::string text);
std::string TrimBoth(std::string text);
// What TrimBoth keeps, as a part of `text`.
std::string_view TrimmedView(std::string_view text);
int CountFields(const std::string& text, const CharSet& separators);
std::string GetField(const std::string& text, int n, const CharSet& separators);
std::string RepeatChar(char ch, int count);
bool IsNumericText(const std::string& text);
// UTF-8 text: counts and widths are in characters, and no cut splits one; `fill` is one
// character.
std::string LeftPart(const std::string& text, int count);
std::string AlignLeft(const std::string& text, int width, const std::string& fill);
std::string AlignRight(const std::string& text, int width, const std::string& fill);
std::string AlignCentre(const std::string& text, int width, const std::string& fill);
enum class Alignment : std::uint8_t { kLeft, kRight, kCentre };
// What AlignLeft, AlignRight or AlignCentre gives, appended to `out`.
void AppendAligned(std::string& out, std::string_view text, int width, std::string_view fill,
                   Alignment alignment);
std::string CapitaliseWords(std::string text, const CharSet& breaks);
std::string CapitaliseFirst(std::string text);
std::string UpperCaseAscii(std::string text);
std::string LowerCaseAscii(std::string text);

}  // namespace mpeg
