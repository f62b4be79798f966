// The floor under `show` once its rules are kept: what the minimal reader does, plus a stat
// before the open (only regular files are opened) and a non-blocking open, in case the name
// became a FIFO since. Nothing is analysed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  unsigned char head[4096];
  unsigned char tail[128];
  for (int i = 1; i < argc; ++i) {
    struct stat info {};
    if (stat(argv[i], &info) != 0 || !S_ISREG(info.st_mode)) continue;
    const int fd = open(argv[i], O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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
