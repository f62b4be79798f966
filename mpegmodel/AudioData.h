#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "BoundedText.h"

namespace mpeg {

// What a record holds and reports for a file without a tag: the marker in its texts, no genre,
// and the title and artist it shows by default.
inline constexpr std::string_view kNoTagText = "[notag]";
inline constexpr std::uint8_t kNoGenre = 255;
inline constexpr std::string_view kDefaultTitle = "Sans Titre";
inline constexpr std::string_view kDefaultArtist = "Artiste Inconnu";

// The record's data: tag fields, stream parameters of the last decoded header, file facts.
// Tag texts are ISO-8859-1 bytes; FileName and VolumeLabel are the platform's file-name bytes.
struct TAudioData {
  BoundedText<3> TagMarker;
  BoundedText<30> Title;
  BoundedText<30> Artist;
  BoundedText<30> Album;
  BoundedText<4> Year;
  BoundedText<30> Comment;
  std::uint8_t GenreNr = 0;
  std::uint8_t Track = 0;
  std::uint32_t Duration = 0;   // seconds
  std::int32_t Length = 0;      // bytes; saturates at INT32_MAX for larger files
  std::uint8_t Version = 0;     // 0 unknown, 1 MPEG 1, 2 MPEG 2, 3 MPEG 2.5
  std::uint8_t Layer = 0;       // 0 unknown, 1..3 Layer I..III
  std::int32_t SampleRate = 0;  // Hz
  std::int32_t BitRate = 0;     // kbit/s; -1 marks a file with a Xing header
  std::uint8_t Mode = 0;        // 0 stereo, 1 joint stereo, 2 dual channel, 3 single channel
  bool Copyright = false;
  bool Original = false;
  bool ErrorProt = false;
  bool Padding = false;
  std::uint16_t FrameLength = 0;
  std::string FileName;       // whole: a cut path could name another file
  std::int32_t FileDate = 0;  // packed DOS date-time, local time; -1 when unknown
  BoundedText<20> VolumeLabel;
};

}  // namespace mpeg
