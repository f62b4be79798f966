// The floor under `show`: per file open, fstat, the first 4 KiB, the last 128 bytes, close,
// and one line of output. Nothing is analysed.
// With --checked, the same floor with the rules this program keeps: a stat before the open
// (only regular files are opened) and a non-blocking open, in case the name became a FIFO since.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  const bool checked = argc > 1 && std::strcmp(argv[1], "--checked") == 0;
  unsigned char head[4096];
  unsigned char tail[128];
  for (int i = checked ? 2 : 1; i < argc; ++i) {
    struct stat info {};
    if (checked && (stat(argv[i], &info) != 0 || !S_ISREG(info.st_mode))) continue;
    const int fd = open(argv[i], O_RDONLY | O_CLOEXEC | (checked ? O_NONBLOCK | O_NOCTTY : 0));
    if (fd < 0) continue;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
      const ssize_t got = pread(fd, head, sizeof head, 0);
      const ssize_t last =
          info.st_size >= 128 ? pread(fd, tail, sizeof tail, info.st_size - 128) : 0;
      std::printf("%s %zd %zd %d\n", argv[i], got, last, last > 0 ? tail[0] : 0);
    }
    close(fd);
  }
  return 0;
}
