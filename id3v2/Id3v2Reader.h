#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mpeg {
class TMPEGAudio;
}
namespace mpeg::platform {
class File;
}

namespace id3v2 {

// The text fields of an ID3v2 tag, UTF-8 as stored; a field is unset when its frame is absent.
struct TextFields {
  std::string version;  // "2.2", "2.3" or "2.4"
  std::optional<std::string> title, artist, album;
  std::optional<std::string> year;     // TYER as stored, or TDRC's first four characters
  std::optional<std::string> comment;  // the first without description, else the first not iTunes'
  std::vector<std::string> genres;     // TCON's values, references like "(17)" made "17"
  std::optional<std::string> track;    // TRCK as stored: "7" or "7/12"
  // TLAN as stored, else the kept comment's three-letter language: what the tag says its texts
  // are written in.
  std::optional<std::string> language;
};

// Reads the tag of `tagLength` bytes at the start of the file (the analysis measures it; 0
// means none). A broken tag gives what could be read before the fault; unset when the file
// cannot be read or the header is no ID3v2 header.
std::optional<TextFields> ReadFile(const std::string& path, std::int64_t tagLength);
// The same through a file already open (its position is moved).
std::optional<TextFields> ReadFile(mpeg::platform::File& file, std::int64_t tagLength);

// The tag of an analysed file: through the file the analysis left open, or else by its name.
std::optional<TextFields> ReadRecord(const mpeg::TMPEGAudio& audio);

// The same from a tag's bytes in memory, header first.
std::optional<TextFields> ReadBytes(std::string_view tag);

// The leading number of a track text ("7/12" gives 7); unset when it does not begin with a digit.
std::optional<long> LeadingNumber(std::string_view text);

}  // namespace id3v2
