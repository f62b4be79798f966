/*
 * Holds the process's one code page and ties user names, enum values and ICU converter names
 * together through a single table. Choosing a page also sets the decoder for tag bytes, which
 * looks up the current page at each call.
 */
#include "textfit/CodePage.h"

#include <array>
#include <atomic>
#include <utility>

#include "mpegmodel/Latin1.h"
#include "textfit/IcuModule.h"

namespace textfit {

namespace {

struct Named {
  CodePage page;
  const char* name;
  const char* converter;  // ICU's name of it
};
// Latin-1 stays first, since ConverterName falls back on the first row.
constexpr std::array<Named, 7> kPages{{
    {CodePage::kLatin1, "latin1", "ISO-8859-1"},
    {CodePage::kCp1252, "cp1252", "windows-1252"},
    {CodePage::kCp1250, "cp1250", "windows-1250"},
    {CodePage::kCp1251, "cp1251", "windows-1251"},
    {CodePage::kCp1253, "cp1253", "windows-1253"},
    {CodePage::kCp1254, "cp1254", "windows-1254"},
    {CodePage::kCp1257, "cp1257", "windows-1257"},
}};

std::atomic<CodePage> current{CodePage::kLatin1};

}  // namespace

std::optional<CodePage> CodePageNamed(std::string_view name) {
  for (const Named& named : kPages) {
    // The match is exact, case included: "cp1252" is found, "CP1252" is not.
    if (name == named.name) return named.page;
  }
  return std::nullopt;
}

std::string CodePageNames() {
  std::string names;
  for (const Named& named : kPages) {
    if (!names.empty()) names += '|';
    names += named.name;
  }
  return names;
}

void SetCodePage(CodePage page) {
  current = page;
  mpeg::SetTagBytesDecoder(page == CodePage::kLatin1 ? nullptr : &TagTextToUtf8);
}

CodePage CurrentCodePage() {
  return current;
}

const char* ConverterName(CodePage page) {
  for (const Named& named : kPages) {
    if (named.page == page) return named.converter;
  }
  // Reached only by a value outside the table, such as a cast integer.
  return kPages[0].converter;
}

std::string TagTextToUtf8(std::string_view bytes) {
  const CodePage page = CurrentCodePage();
  // Returning here keeps the default page from needing the ICU module.
  if (page == CodePage::kLatin1) return mpeg::Latin1ToUtf8(bytes);
  std::string utf8;
  IcuModule().decode(bytes.data(), bytes.size(), ConverterName(page), &utf8);
  return utf8;
}

}  // namespace textfit
