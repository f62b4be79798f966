#include <cerrno>

#include "Id3v1.h"
#include "IoError.h"
#include "MPEGAudio.h"
#include "Platform.h"

namespace mpeg {

namespace {

constexpr auto kTagLength = static_cast<std::int64_t>(kTagSize);

// A failure on an opened file: the system's error number, or EIO when a short read or write
// left none.
[[noreturn]] void Fail(const std::string& path, int error) {
  throw EInOutError(error != 0 ? error : EIO, path);
}

std::int64_t SizeOf(platform::File& file, const std::string& path) {
  errno = 0;
  const std::int64_t size = file.Size();
  if (size < 0) Fail(path, errno);
  return size;
}

// Whether the file ends with a tag: longer than 128 bytes, its last 128 beginning with "TAG".
bool EndsWithTag(platform::File& file, std::int64_t size, const std::string& path) {
  if (size <= kTagLength) return false;
  TagImage last;
  errno = 0;
  if (!file.Seek(size - kTagLength)) Fail(path, errno);
  if (file.Read(last.data(), kTagLength) != kTagLength) Fail(path, errno);
  return IsTagImage(last);
}

void CloseOrFail(platform::File& file, const std::string& path) {
  errno = 0;
  if (!file.Close()) Fail(path, errno);
}

// Writes the image over the file's tag, or after its end when it has none. An append that
// fails is cut back off, so the file keeps its old length.
void WriteTag(platform::File& file, const TagImage& image, const std::string& path) {
  const std::int64_t size = SizeOf(file, path);
  const std::int64_t at = EndsWithTag(file, size, path) ? size - kTagLength : size;
  errno = 0;
  if (!file.Seek(at)) Fail(path, errno);
  if (file.Write(image.data(), kTagLength) != kTagLength) {
    const int error = errno;
    if (at == size) file.Truncate(size);
    Fail(path, error);
  }
  CloseOrFail(file, path);
}

void CutTag(platform::File& file, const std::string& path) {
  const std::int64_t size = SizeOf(file, path);
  if (EndsWithTag(file, size, path)) {
    errno = 0;
    if (!file.Truncate(size - kTagLength)) Fail(path, errno);
  }
  CloseOrFail(file, path);
}

}  // namespace

std::int32_t TMPEGAudio::SaveTag() {
  const std::string path = data_.FileName;
  if (!platform::Files().Exists(path)) return -1;

  // The no-tag marker is what the record shows, never what a file should hold.
  TAudioData fields = data_;
  if (!HasTag()) {
    if (fields.Album == kNoTagText) fields.Album = "";
    if (fields.Comment == kNoTagText) fields.Comment = "";
  }
  const TagImage image = BuildTagImage(fields, tagRead_ ? &*tagRead_ : nullptr);

  std::int32_t result = 0;
  int error = 0;
  if (const auto file = platform::Files().Open(path, true, error)) {
    WriteTag(*file, image, path);
  } else {
    result = error != 0 ? error : EIO;
  }
  if (AnalyseAfterWrite) Analyse();
  return result;
}

std::int32_t TMPEGAudio::StripTag() {
  const std::string path = data_.FileName;
  if (!platform::Files().Exists(path)) return -1;

  std::int32_t result = 0;
  int error = 0;
  if (const auto file = platform::Files().Open(path, true, error)) {
    CutTag(*file, path);
  } else {
    result = error != 0 ? error : EIO;
  }
  if (AnalyseAfterWrite) Analyse();
  return result;
}

}  // namespace mpeg
