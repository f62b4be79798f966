// The floor under "set --title TITLE" once its rules are kept: what the minimal writer does,
// plus a stat before the open (only regular files are opened), a non-blocking open, the file
// locked from its reading to its writing, and its first 4 KiB read (only MPEG audio is
// written; nothing is analysed here). No journal.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  int failures = 0;
  for (int i = 2; i < argc; ++i) {
    struct stat info {};
    bool done = stat(argv[i], &info) == 0 && S_ISREG(info.st_mode);
    const int fd = done ? open(argv[i], O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) : -1;
    done = fd >= 0 && flock(fd, LOCK_EX) == 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    unsigned char head[4096];
    char tag[128] = {};
    done = done && pread(fd, head, sizeof head, 0) >= 0;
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
