#include "mpegmodel/MpegModel.h"

namespace mpeg {

// The registry comes first: the genre table is built after it, as at the unit's start.
void MpegModelStartup() {
  MacroRegistry();
  GenreTable();
}

}  // namespace mpeg
