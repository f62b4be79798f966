/*
 * Builds ID3v2.4 tags byte by byte for the stick tests and lists folder contents in sorted order.
 */
#include "StickFiles.h"

#include <dirent.h>

#include <algorithm>

namespace sticktest {

namespace {

// Seven bits go into each byte, highest first, and the top bit stays clear: 300 = 2 * 128 + 44
// gives 00 00 02 2C. Four bytes hold 28 bits, so sizes must stay below 256 MiB.
std::string SyncSafe(std::size_t size) {
  std::string bytes(4, '\0');
  for (int i = 3; i >= 0; --i) {
    bytes[static_cast<std::size_t>(i)] = static_cast<char>(size & 0x7F);
    size >>= 7;
  }
  return bytes;
}

std::string TextFrame(const std::string& id, const std::string& utf8) {
  const std::string body = std::string(1, '\x03') + utf8;  // 3: UTF-8
  // The size counts the encoding byte but not the frame header, so "99" gives 3. The two zero
  // bytes are the flags.
  return id + SyncSafe(body.size()) + std::string(2, '\0') + body;
}

}  // namespace

std::string Id3v2Tag(const std::string& title, const std::string& artist, const std::string& album,
                     const std::string& year, const std::string& track) {
  const std::string frames = TextFrame("TIT2", title) + TextFrame("TPE1", artist) +
                             TextFrame("TALB", album) + TextFrame("TDRC", year) +
                             TextFrame("TRCK", track);
  // The length 6 keeps the zero bytes of version and flags. The size leaves out this ten-byte
  // header.
  return std::string("ID3\x04\x00\x00", 6) + SyncSafe(frames.size()) + frames;
}

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  // A folder that cannot be opened gives the same empty list as an empty one.
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace sticktest
