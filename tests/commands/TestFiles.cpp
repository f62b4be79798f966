/*
 * Builds MPEG streams and ID3v1 tags byte by byte and reads such tags back, so tests can compare
 * files without relying on the code that writes them. Frame lengths are the exception: they come
 * from the model's own header decoder, which keeps a generated stream in step with the parser.
 * TagBytes and ParseTag share one layout, so their offsets must change together.
 */
#include "TestFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "mpegmodel/FrameHeader.h"

namespace testfiles {

int FrameLength(const FrameKind& kind) {
  mpeg::TAudioData data;
  data.Length = 1000000;
  data.FileDate = 1;
  // The first header byte becomes the highest: FF FB 90 64 gives 0xFFFB9064.
  const std::uint32_t word = (std::uint32_t{kind[0]} << 24) | (std::uint32_t{kind[1]} << 16) |
                             (std::uint32_t{kind[2]} << 8) | kind[3];
  if (!mpeg::DecodeFrameHeader(word, data)) throw std::logic_error("not a frame header");
  return data.FrameLength;
}

std::string MpegStream(const FrameKind& kind, int frames) {
  const int length = FrameLength(kind);
  std::string bytes;
  for (int i = 0; i < frames; ++i) {
    std::string frame(length, '\0');
    for (int b = 0; b < 4; ++b) frame[b] = static_cast<char>(kind[b]);
    bytes += frame;
  }
  return bytes;
}

std::string Fixture(const std::string& name) {
  return ReadFile(std::string(MERLIVA_TEST_DATA) + "/" + name);
}

namespace {

// Cuts the text to the field and overwrites as many bytes as it puts in, so the tag stays 128
// bytes long: 40 bytes for a 30-byte field replace exactly 30, and a short text leaves the zeros
// behind it.
void Place(std::string& tag, std::size_t offset, std::size_t size, const std::string& text) {
  tag.replace(offset, std::min(size, text.size()), text.substr(0, size));
}

std::string UpToZero(const std::string& bytes, std::size_t offset, std::size_t size) {
  std::string text = bytes.substr(offset, size);
  if (auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  return text;
}

}  // namespace

std::string TagBytes(const Tag& tag) {
  std::string bytes(128, '\0');
  Place(bytes, 0, 3, "TAG");
  Place(bytes, 3, 30, tag.title);
  Place(bytes, 33, 30, tag.artist);
  Place(bytes, 63, 30, tag.album);
  Place(bytes, 93, 4, tag.year);
  Place(bytes, 97, 29, tag.comment);
  bytes[126] = static_cast<char>(tag.track);
  bytes[127] = static_cast<char>(tag.genre);
  return bytes;
}

Tag ParseTag(const std::string& bytes, bool* hasTag) {
  Tag tag;
  // The size must exceed 128, so a file that is nothing but a tag counts as having none.
  const bool found = bytes.size() > 128 && bytes.compare(bytes.size() - 128, 3, "TAG") == 0;
  if (hasTag) *hasTag = found;
  if (!found) {
    // Replaces the default of 255 that a fresh Tag carries.
    tag.genre = 0;
    return tag;
  }
  const std::string raw = bytes.substr(bytes.size() - 128);
  tag.title = UpToZero(raw, 3, 30);
  tag.artist = UpToZero(raw, 33, 30);
  tag.album = UpToZero(raw, 63, 30);
  // Kept at four bytes, zeros included, so a test can tell an empty year from one of spaces.
  tag.year = raw.substr(93, 4);
  tag.comment = UpToZero(raw, 97, 29);
  tag.track = static_cast<std::uint8_t>(raw[126]);
  tag.genre = static_cast<std::uint8_t>(raw[127]);
  return tag;
}

bool FileExists(const std::string& path) {
  return std::filesystem::exists(path);
}

}  // namespace testfiles
