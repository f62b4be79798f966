// The least a program can do for "set --title TITLE": per file, open, read the last 128 bytes,
// then write a tag over them or after them. No analysis, no checks: the floor for the others.
// With --checked, the same floor with the rules this program keeps: a stat before the open
// (only regular files are opened), a non-blocking open, the file locked from its reading to
// its writing, and its first 4 KiB read (only MPEG audio is written; nothing is analysed here).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  const bool checked = argc > 1 && std::strcmp(argv[1], "--checked") == 0;
  const int first = checked ? 2 : 1;
  if (argc <= first) return 2;
  const char* title = argv[first];
  int failures = 0;
  for (int i = first + 1; i < argc; ++i) {
    struct stat info {};
    bool done = !checked || (stat(argv[i], &info) == 0 && S_ISREG(info.st_mode));
    const int fd =
        done ? open(argv[i], O_RDWR | O_CLOEXEC | (checked ? O_NONBLOCK | O_NOCTTY : 0)) : -1;
    done = fd >= 0 && (!checked || flock(fd, LOCK_EX) == 0) && fstat(fd, &info) == 0;
    unsigned char head[4096];
    done = done && (!checked || pread(fd, head, sizeof head, 0) >= 0);
    char tag[128] = {};
    off_t at = info.st_size;
    if (done && info.st_size > 128 && pread(fd, tag, 128, info.st_size - 128) == 128 &&
        std::memcmp(tag, "TAG", 3) == 0) {
      at -= 128;
    } else {
      std::memset(tag, 0, sizeof tag);
      std::memcpy(tag, "TAG", 3);
      tag[127] = static_cast<char>(255);
    }
    std::strncpy(tag + 3, title, 30);
    done = done && pwrite(fd, tag, 128, at) == 128;
    if (fd >= 0) close(fd);
    if (!done) {
      std::fprintf(stderr, "%s: not saved\n", argv[i]);
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
