#pragma once

#include <string>

#include "mpegmodel/MPEGAudio.h"

namespace cli {

// The whole record as one line of JSON. Tag texts go from Latin-1 to UTF-8; a path that is
// not valid UTF-8 shows U+FFFD where its bad bytes are.
std::string JsonRecordLine(const mpeg::TMPEGAudio& audio);

}  // namespace cli
