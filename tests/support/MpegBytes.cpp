/*
 * Builds frames and streams of test audio and reads fixtures; MpegStream takes its frame length
 * from the model's own decoder, so it is no independent check of that length.
 */
#include "MpegBytes.h"

#include <filesystem>
#include <stdexcept>

#include "ScratchFiles.h"
#include "mpegmodel/FrameHeader.h"

namespace testsupport {

std::string BigEndian32(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
          static_cast<char>(value >> 8), static_cast<char>(value)};
}

std::string HeaderBytes(std::uint32_t header) {
  return BigEndian32(header);
}

std::string Frames(std::uint32_t header, int length, int count) {
  std::string frame(static_cast<std::size_t>(length), '\0');
  // A `length` below 4 still yields the 4 header bytes.
  frame.replace(0, 4, HeaderBytes(header));
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += frame;
  return bytes;
}

void Put(std::string& bytes, std::size_t position, const std::string& part) {
  // replace throws when `position` is past the end, so the gap is filled first: 3 bytes with a
  // part of 2 put at 5 become 7.
  if (bytes.size() < position + part.size()) bytes.resize(position + part.size(), '\0');
  bytes.replace(position, part.size(), part);
}

namespace {

std::uint32_t Word(const FrameKind& kind) {
  // Widened before shifting, as 0xFF << 24 does not fit a signed int.
  return std::uint32_t{kind[0]} << 24 | std::uint32_t{kind[1]} << 16 | std::uint32_t{kind[2]} << 8 |
         kind[3];
}

}  // namespace

int FrameLength(const FrameKind& kind) {
  mpeg::TAudioData data;
  data.Length = 1000000;
  data.FileDate = 1;
  if (!mpeg::DecodeFrameHeader(Word(kind), data)) throw std::logic_error("not a frame header");
  return data.FrameLength;
}

std::string MpegStream(const FrameKind& kind, int frames) {
  return Frames(Word(kind), FrameLength(kind), frames);
}

std::string Fixture(const std::string& name) {
  return ReadFile(std::string(MERLIVA_TEST_DATA) + "/" + name);
}

bool FileExists(const std::string& path) {
  return std::filesystem::exists(path);
}

}  // namespace testsupport
