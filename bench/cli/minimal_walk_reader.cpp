// The floor under `check`: per file open, fstat, one read of the whole file, close, and one
// line of output. Nothing is analysed. With no file it is the start-up cost alone.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  std::vector<unsigned char> bytes;
  for (int i = 1; i < argc; ++i) {
    const int fd = open(argv[i], O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
      bytes.resize(static_cast<size_t>(info.st_size));
      const ssize_t got = read(fd, bytes.data(), bytes.size());
      std::printf("%s %zd %d\n", argv[i], got, got > 0 ? bytes[0] : 0);
    }
    close(fd);
  }
  return 0;
}
