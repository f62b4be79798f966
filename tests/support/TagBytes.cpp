/*
 * Lays out a 128-byte ID3v1 tag at fixed offsets and reads one back from the end of a file's
 * bytes.
 */
#include "TagBytes.h"

#include <algorithm>

namespace testsupport {

namespace {

void Place(std::string& tag, std::size_t offset, std::size_t size, const std::string& text) {
  // Replaces as many bytes as it inserts, so the tag stays 128 bytes long: "20245" in a field of 4
  // becomes "2024".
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
  // With a track the comment stops before 97 + 28 = 125, leaving that byte zero, which ParseTag
  // takes as the sign of a track.
  Place(bytes, 97, tag.track != 0 ? 28 : 30, tag.comment);
  if (tag.track != 0) bytes[126] = static_cast<char>(tag.track);
  bytes[127] = static_cast<char>(tag.genre);
  return bytes;
}

std::string TagBytes(const std::string& title, const std::string& artist, const std::string& album,
                     const std::string& year, const std::string& comment, std::uint8_t track,
                     std::uint8_t genre) {
  return TagBytes(Tag{title, artist, album, year, comment, track, genre});
}

Tag ParseTag(const std::string& bytes, bool* hasTag) {
  Tag tag;
  // Something must precede the tag: exactly 128 bytes count as no tag.
  const bool found = bytes.size() > 128 && bytes.compare(bytes.size() - 128, 3, "TAG") == 0;
  if (hasTag) *hasTag = found;
  if (!found) {
    tag.genre = 0;
    return tag;
  }
  const std::string raw = bytes.substr(bytes.size() - 128);
  tag.title = UpToZero(raw, 3, 30);
  tag.artist = UpToZero(raw, 33, 30);
  tag.album = UpToZero(raw, 63, 30);
  tag.year = raw.substr(93, 4);
  // The zero byte 125 also ends a full 28-byte comment here.
  tag.comment = UpToZero(raw, 97, 30);
  tag.track = raw[125] == '\0' ? static_cast<std::uint8_t>(raw[126]) : 0;
  tag.genre = static_cast<std::uint8_t>(raw[127]);
  return tag;
}

}  // namespace testsupport
