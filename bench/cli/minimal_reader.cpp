// The floor under `show`: per file open, fstat, the first 4 KiB, the last 128 bytes, close,
// and one line of output. Nothing is analysed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  unsigned char head[4096];
  unsigned char tail[128];
  for (int i = 1; i < argc; ++i) {
    const int fd = open(argv[i], O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info {};
    if (fstat(fd, &info) == 0) {
      const ssize_t got = pread(fd, head, sizeof head, 0);
      const ssize_t last =
          info.st_size >= 128 ? pread(fd, tail, sizeof tail, info.st_size - 128) : 0;
      std::printf("%s %zd %zd %d\n", argv[i], got, last, last > 0 ? tail[0] : 0);
    }
    close(fd);
  }
  return 0;
}
