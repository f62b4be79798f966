// What "merlivaid3-cli set --title TITLE" does, with TagLib: one field of the ID3v1 tag
// changed, and only that tag saved. With BENCH_SYNC_FILES=1 each file saved is then synced
// (fdatasync), as a writer that must survive a power cut does: TagLib alone never syncs.
#include <fcntl.h>
#include <taglib/id3v1tag.h>
#include <taglib/mpegfile.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const TagLib::String title(argv[1], TagLib::String::UTF8);
  const char* syncFiles = std::getenv("BENCH_SYNC_FILES");
  const bool sync = syncFiles != nullptr && std::strcmp(syncFiles, "1") == 0;
  int failures = 0;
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
    if (!saved) {
      std::fprintf(stderr, "%s: not saved\n", argv[i]);
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
