#pragma once

// The audio file model and its macro engine.
#include "mpegmodel/AudioData.h"
#include "mpegmodel/FrameHeader.h"
#include "mpegmodel/Genres.h"
#include "mpegmodel/IoError.h"
#include "mpegmodel/Latin1.h"
#include "mpegmodel/Locale.h"
#include "mpegmodel/MPEGAudio.h"
#include "mpegmodel/Program.h"
#include "mpegmodel/TextUtils.h"
#include "mpegmodel/macros/MacroRegistry.h"
#include "mpegmodel/macros/MacroTemplate.h"
#include "platform/Platform.h"

namespace mpeg {

// Builds the macro registry, then the genre table. Safe to call more than once; every table
// is also built on first use.
void MpegModelStartup();

}  // namespace mpeg
