// What "merlivaid3-cli set --title TITLE" does, with TagLib: one field of the ID3v1 tag
// changed, and only that tag saved. With BENCH_SYNC_FILES=1 each file saved is then synced
// (fdatasync), as a writer that must survive a power cut does: TagLib alone never syncs. With
// BENCH_SYNC_FILES=fs the file system is synced instead (syncfs) once per 256 files saved and at
// the end, as the journal syncs its batches by default.
#include <fcntl.h>
#include <taglib/id3v1tag.h>
#include <taglib/mpegfile.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kBatchFiles = 256;

bool SyncFileSystemOf(const char* path) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  const bool synced = fd >= 0 && syncfs(fd) == 0;
  if (fd >= 0) close(fd);
  return synced;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const TagLib::String title(argv[1], TagLib::String::UTF8);
  const char* syncFiles = std::getenv("BENCH_SYNC_FILES");
  const bool sync = syncFiles != nullptr && std::strcmp(syncFiles, "1") == 0;
  const bool syncOnce = syncFiles != nullptr && std::strcmp(syncFiles, "fs") == 0;
  int failures = 0;
  int unsynced = 0;
  for (int i = 2; i < argc; ++i) {
    TagLib::MPEG::File file(argv[i], false);
    TagLib::ID3v1::Tag* tag = file.isValid() ? file.ID3v1Tag(true) : nullptr;
    if (tag == nullptr) {
      std::fprintf(stderr, "%s: not read\n", argv[i]);
      ++failures;
      continue;
    }
    tag->setTitle(title);
    bool saved = file.save(TagLib::MPEG::File::ID3v1, TagLib::File::StripNone);
    if (saved && sync) {
      const int fd = open(argv[i], O_RDONLY | O_CLOEXEC);
      saved = fd >= 0 && fdatasync(fd) == 0;
      if (fd >= 0) close(fd);
    }
    if (saved && syncOnce && ++unsynced == kBatchFiles) {
      saved = SyncFileSystemOf(argv[i]);
      unsynced = 0;
    }
    if (!saved) {
      std::fprintf(stderr, "%s: not saved\n", argv[i]);
      ++failures;
    }
  }
  if (unsynced > 0 && !SyncFileSystemOf(argv[argc - 1])) ++failures;
  return failures == 0 ? 0 : 1;
}
