#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "id3v2/Id3v2Reader.h"
#include "mpegmodel/MPEGAudio.h"

namespace cli {

// Writes the records of one run as lines of JSON, each over the one before.
class JsonRecordWriter {
 public:
  // The whole record as one line of JSON, valid until the next call. Tag texts go from
  // Latin-1 to UTF-8; a path that is not valid UTF-8 shows U+FFFD where its bad bytes are.
  // "ID3v2" holds the file's ID3v2 texts as stored (null without a tag).
  const std::string& Line(const mpeg::TMPEGAudio& audio,
                          const std::optional<id3v2::TextFields>& v2);

 private:
  // The text of a modification time. Files copied together share one: the last is kept. The
  // zone does not change during a run.
  std::string_view ModifiedText(std::int64_t seconds);

  std::string line_;
  std::int64_t modifiedSeconds_ = -1;  // unknown: no text
  std::string modifiedText_;
};

// A text as a JSON string, quotes included (U+FFFD for bytes that are not UTF-8).
std::string JsonQuoted(std::string_view text);

}  // namespace cli
