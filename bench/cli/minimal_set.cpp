// The least a program can do for "set --title TITLE": per file, open, read the last 128 bytes,
// then write a tag over them or after them. No analysis, no checks: the floor for the others.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  int failures = 0;
  for (int i = 2; i < argc; ++i) {
    const int fd = open(argv[i], O_RDWR | O_CLOEXEC);
    struct stat info {};
    char tag[128] = {};
    bool done = fd >= 0 && fstat(fd, &info) == 0;
    off_t at = info.st_size;
    if (done && info.st_size > 128 && pread(fd, tag, 128, info.st_size - 128) == 128 &&
        std::memcmp(tag, "TAG", 3) == 0) {
      at -= 128;
    } else {
      std::memset(tag, 0, sizeof tag);
      std::memcpy(tag, "TAG", 3);
      tag[127] = static_cast<char>(255);
    }
    std::strncpy(tag + 3, argv[1], 30);
    done = done && pwrite(fd, tag, 128, at) == 128;
    if (fd >= 0) close(fd);
    if (!done) {
      std::fprintf(stderr, "%s: not saved\n", argv[i]);
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
