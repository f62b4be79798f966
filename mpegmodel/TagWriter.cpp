#include <cerrno>
#include <memory>
#include <optional>

#include "Id3v1.h"
#include "IoError.h"
#include "MPEGAudio.h"
#include "platform/Platform.h"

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
// `known`: the analysis's answer, for a file held under the writer's lock since it looked.
bool EndsWithTag(platform::File& file, std::int64_t size, const std::string& path,
                 std::optional<bool> known) {
  if (size <= kTagLength) return false;
  if (known) return *known;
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
void WriteTag(platform::File& file, const TagImage& image, const std::string& path,
              std::optional<bool> endsWithTag) {
  const std::int64_t size = SizeOf(file, path);
  const std::int64_t at = EndsWithTag(file, size, path, endsWithTag) ? size - kTagLength : size;
  errno = 0;
  if (!file.Seek(at)) Fail(path, errno);
  if (file.Write(image.data(), kTagLength) != kTagLength) {
    const int error = errno;
    if (at == size) file.Truncate(size);
    Fail(path, error);
  }
  CloseOrFail(file, path);
}

// Cuts the tag and every older one right before it, which players would show next, in one cut.
void CutTag(platform::File& file, const std::string& path, std::optional<bool> endsWithTag) {
  const std::int64_t size = SizeOf(file, path);
  if (EndsWithTag(file, size, path, endsWithTag)) {
    std::int64_t end = size - kTagLength;
    while (EndsWithTag(file, end, path, std::nullopt)) end -= kTagLength;
    errno = 0;
    if (!file.Truncate(end)) Fail(path, errno);
  }
  CloseOrFail(file, path);
}

}  // namespace

std::int32_t TMPEGAudio::OpenForWrite(std::shared_ptr<platform::File>& file,
                                      std::optional<bool>& endsWithTag) {
  std::shared_ptr<platform::File> kept = std::move(openFile_);
  const bool held = kept != nullptr && openFileWritable_ && kept.use_count() == 1;
  endsWithTag = held ? openFileEndsWithTag_ : std::nullopt;
  CloseFile();
  if (held) {
    // The analysis's own file, under the writer's lock since: the one to write, as it was read.
    file = std::move(kept);
    return 0;
  }
  kept.reset();
  if (!platform::Files().Exists(data_.FileName)) return -1;
  int error = 0;
  file = platform::Files().Open(data_.FileName, true, error);
  if (!file) return error != 0 ? error : EIO;
  return 0;
}

std::int32_t TMPEGAudio::SaveTag() {
  const std::string path = data_.FileName;
  std::shared_ptr<platform::File> file;
  std::optional<bool> endsWithTag;
  const std::int32_t result = OpenForWrite(file, endsWithTag);
  if (result == -1) return -1;

  // The no-tag marker is what the record shows, never what a file should hold.
  TAudioData fields = data_;
  if (!HasTag()) {
    if (fields.Album == kNoTagText) fields.Album = "";
    if (fields.Comment == kNoTagText) fields.Comment = "";
  }
  const TagImage image = BuildTagImage(fields, tagRead_ ? &*tagRead_ : nullptr);

  if (file) WriteTag(*file, image, path, endsWithTag);
  if (AnalyseAfterWrite) Analyse();
  return result;
}

std::int32_t TMPEGAudio::StripTag() {
  const std::string path = data_.FileName;
  std::shared_ptr<platform::File> file;
  std::optional<bool> endsWithTag;
  const std::int32_t result = OpenForWrite(file, endsWithTag);
  if (result == -1) return -1;
  if (file) CutTag(*file, path, endsWithTag);
  if (AnalyseAfterWrite) Analyse();
  return result;
}

}  // namespace mpeg
