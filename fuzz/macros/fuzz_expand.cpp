// Arbitrary templates over a fixed record, with and without the record. The expansion must
// never fail, and text without a delimiter must come out unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "mpegmodel/MpegModel.h"

namespace {

const mpeg::TMPEGAudio& FixedRecord() {
  static const mpeg::TMPEGAudio record = [] {
    mpeg::TMPEGAudio r;
    r.AnalyseOnAssign = false;
    r.ResetData();
    r.AssignFileName("/music/Some Band - Some Song.mp3");
    r.DefaultTitle = "";
    r.SetTitle("l'\xE9t\xE9 (live)");
    r.SetAlbum("Album");
    r.SetGenreNr(17);
    return r;
  }();
  return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string tmpl(reinterpret_cast<const char*>(data), size);
  const mpeg::TMacroDefinitions& registry = mpeg::MacroRegistry();
  const std::string withRecord = registry.ExpandTemplate(tmpl, &FixedRecord(), nullptr);
  const std::string withoutRecord = registry.ExpandTemplate(tmpl, nullptr, nullptr);
  if (tmpl.find(registry.Delimiter) == std::string::npos &&
      (withRecord != tmpl || withoutRecord != tmpl)) {
    std::abort();
  }
  return 0;
}
