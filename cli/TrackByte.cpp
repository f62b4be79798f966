/*
 * Overwrites a single byte in place after checking that the last 128 bytes begin with TAG; the
 * file keeps its size.
 */
#include "cli/TrackByte.h"

#include <cerrno>
#include <cstring>

#include "mpegmodel/Platform.h"

namespace cli {

namespace {

constexpr std::int64_t kTagSize = 128;
constexpr std::int64_t kTrackOffset = 126;

}  // namespace

int WriteTrackByte(const std::string& path, std::uint8_t track) {
  int error = 0;
  auto file = mpeg::platform::Files().Open(path, true, error);
  if (!file) return error;
  const std::int64_t size = file->Size();
  if (size < 0) return errno;
  // A file of exactly 128 bytes is refused as well, since nothing would precede the tag.
  if (size <= kTagSize) return EINVAL;
  char marker[3];
  if (!file->Seek(size - kTagSize) || file->Read(marker, 3) != 3) return errno ? errno : EIO;
  if (std::memcmp(marker, "TAG", 3) != 0) return EINVAL;
  // In a 1000-byte file the tag starts at 872 and this byte is at 998.
  if (!file->Seek(size - kTagSize + kTrackOffset) || file->Write(&track, 1) != 1) {
    return errno ? errno : EIO;
  }
  if (!file->Close()) return errno ? errno : EIO;
  return 0;
}

}  // namespace cli
