#include "mpegmodel/MpegModel.h"

namespace mpeg {

void MpegModelStartup() { GenreTable(); }

}  // namespace mpeg
