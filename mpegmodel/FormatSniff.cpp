#include "FormatSniff.h"

#include <cstring>
#include <string_view>

namespace mpeg {

namespace {

struct Signature {
  std::size_t offset;
  std::string_view bytes;
};

using namespace std::string_view_literals;

constexpr Signature kSignatures[] = {
    {0, "fLaC"sv},
    {0, "OggS"sv},
    {0,
     "\x7F"
     "ELF"sv},
    {0, "\x89PNG\r\n\x1A\n"sv},
    {0, "\xFF\xD8\xFF"sv},  // JPEG
    {0, "GIF8"sv},
    {0, "PK\x03\x04"sv},  // ZIP, and the formats built on it
    {0, "PK\x05\x06"sv},  // empty ZIP
    {0, "%PDF-"sv},
    {0, "\x00\x01\x00\x00"sv},  // TrueType
    {0, "true"sv},              // TrueType (Apple)
    {0, "OTTO"sv},              // OpenType with CFF outlines
    {0, "ttcf"sv},              // font collection
    {4, "ftyp"sv},              // ISO base media: MP4, M4A, MOV, HEIF
    {0, "\x1A\x45\xDF\xA3"sv},  // Matroska, WebM
};

bool Matches(const std::uint8_t* head, std::size_t size, const Signature& signature) {
  if (signature.offset + signature.bytes.size() > size) return false;
  return std::memcmp(head + signature.offset, signature.bytes.data(), signature.bytes.size()) == 0;
}

}  // namespace

bool IsOtherFormat(const std::uint8_t* head, std::size_t size) {
  // "RIFF", a size, then the form: WAVE.
  if (Matches(head, size, {0, "RIFF"sv}) && Matches(head, size, {8, "WAVE"sv})) return true;
  for (const Signature& signature : kSignatures) {
    if (Matches(head, size, signature)) return true;
  }
  return false;
}

}  // namespace mpeg
