// Arbitrary texts and separator sets for CountFields and GetField. Input: one byte for the
// field number, one for how many separator characters follow, those, then the text.
// Oracle: the fields joined by the separators that stood between them give the text back
// (less one separator at its very end).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "mpegmodel/TextUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int n = static_cast<std::int8_t>(data[0]);
  const std::size_t separatorCount = data[1] % 8;
  if (size < 2 + separatorCount) return 0;
  const std::string separatorChars(reinterpret_cast<const char*>(data + 2), separatorCount);
  std::string text(reinterpret_cast<const char*>(data + 2 + separatorCount),
                   size - 2 - separatorCount);
  text.resize(std::min<std::size_t>(text.size(), 255));  // the functions' defined range

  const mpeg::CharSet separators = mpeg::MakeCharSet(separatorChars);
  const int count = mpeg::CountFields(text, separators);
  if (count < 0 || count > 255 || static_cast<std::size_t>(count) > text.size()) std::abort();
  const std::string field = mpeg::GetField(text, n, separators);
  if ((n < 1 || n > count) && !field.empty()) std::abort();

  std::string rebuilt;
  std::size_t pos = 0;
  for (int i = 1; i <= count; ++i) {
    const std::string part = mpeg::GetField(text, i, separators);
    rebuilt += part;
    pos += part.size();
    if (i < count) {
      if (pos >= text.size() || !separators.test(static_cast<unsigned char>(text[pos])))
        std::abort();
      rebuilt += text[pos++];
    }
  }
  std::string expected = text;
  if (!expected.empty() && separators.test(static_cast<unsigned char>(expected.back()))) {
    expected.pop_back();
  }
  if (rebuilt != expected) std::abort();
  return 0;
}
