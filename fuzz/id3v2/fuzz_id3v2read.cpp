// Reads arbitrary bytes as an ID3v2 tag and maps what it gives to ID3v1 fields.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "commands/V1FromV2.h"
#include "id3v2/Id3v2Reader.h"

namespace {

// A fitted text must fit its room.
void CheckRoom(const std::optional<textfit::Fitted>& fitted, std::size_t room) {
  if (fitted && fitted->latin1.size() > room) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<id3v2::TextFields> tag = id3v2::ReadBytes(bytes);
  if (!tag) return 0;
  const cmds::V1Fields v1 = cmds::ToId3v1(*tag, 0);
  CheckRoom(v1.title, textfit::kTextRoom);
  CheckRoom(v1.artist, textfit::kTextRoom);
  CheckRoom(v1.album, textfit::kTextRoom);
  CheckRoom(v1.year, textfit::kYearRoom);
  CheckRoom(v1.comment, textfit::kTextRoom);
  return 0;
}
