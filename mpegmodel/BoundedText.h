#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mpeg {

// A text of 8-bit characters that never holds more than N of them: storing a longer text keeps
// its first N characters, nothing is ever refused.
template <std::size_t N>
class BoundedText {
 public:
  static constexpr std::size_t kMax = N;

  BoundedText() = default;
  BoundedText(std::string_view s) : text_(s.substr(0, N)) {}  // NOLINT: implicit on purpose
  BoundedText(const char* s) : BoundedText(std::string_view(s)) {}
  BoundedText(const std::string& s) : BoundedText(std::string_view(s)) {}

  BoundedText& operator=(std::string_view s) {
    text_.assign(s.substr(0, N));
    return *this;
  }
  BoundedText& operator=(const char* s) { return *this = std::string_view(s); }
  BoundedText& operator=(const std::string& s) { return *this = std::string_view(s); }

  const std::string& str() const { return text_; }
  operator const std::string&() const { return text_; }  // NOLINT: reads like a std::string
  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  const char* c_str() const { return text_.c_str(); }

  friend bool operator==(const BoundedText& a, const BoundedText& b) { return a.text_ == b.text_; }
  friend bool operator==(const BoundedText& a, std::string_view b) { return a.text_ == b; }
  friend bool operator==(const BoundedText& a, const char* b) { return a.text_ == b; }
  friend bool operator==(const BoundedText& a, const std::string& b) { return a.text_ == b; }

 private:
  std::string text_;
};

}  // namespace mpeg
