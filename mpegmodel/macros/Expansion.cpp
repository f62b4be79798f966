#include "mpegmodel/MPEGAudio.h"

namespace mpeg {

// Placeholder until the macro engine lands: every template expands to nothing.
std::string TMPEGAudio::ExpandMacros(const std::string&) const { return {}; }

}  // namespace mpeg
