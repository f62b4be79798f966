#pragma once

#include <optional>
#include <string>

#include "id3v2/Id3v2Reader.h"
#include "mpegmodel/MPEGAudio.h"

namespace cli {

// The whole record as one line of JSON. Tag texts go from Latin-1 to UTF-8; a path that is
// not valid UTF-8 shows U+FFFD where its bad bytes are.
// "ID3v2" holds the file's ID3v2 texts as stored (null without a tag).
std::string JsonRecordLine(const mpeg::TMPEGAudio& audio,
                           const std::optional<id3v2::TextFields>& v2);

}  // namespace cli
