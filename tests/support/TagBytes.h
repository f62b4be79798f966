#pragma once

#include <cstdint>
#include <string>

// ID3v1 tags built and read byte by byte, by the layout and not by the model's code.
namespace testsupport {

struct Tag {
  std::string title, artist, album, year, comment;
  std::uint8_t track = 0;
  std::uint8_t genre = 255;
};

// The 128 bytes of an ID3v1 tag, texts Latin-1 bytes, zero padded. Without a track it is an
// ID3v1.0 tag whose comment has 30 bytes; with one an ID3v1.1 tag: 28 bytes of comment, a zero
// byte 125 and the track in byte 126. Byte 127 is the genre.
std::string TagBytes(const Tag& tag);
std::string TagBytes(const std::string& title, const std::string& artist = "",
                     const std::string& album = "", const std::string& year = "",
                     const std::string& comment = "", std::uint8_t track = 0,
                     std::uint8_t genre = 255);

// The tag fields of the last 128 bytes of `bytes`, texts up to their first zero byte (the year
// taken whole); a track only behind a zero byte 125. Empty `title` and genre 0 when there is no
// "TAG" there.
Tag ParseTag(const std::string& bytes, bool* hasTag = nullptr);

}  // namespace testsupport
