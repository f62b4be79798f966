// The floor under `set`: per file open for writing, fstat, read the last 128 bytes, write a
// 128-byte tag over them (or after the end when they are no tag), close.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  unsigned char tag[128] = {'T', 'A', 'G'};
  std::strncpy(reinterpret_cast<char*>(tag) + 3, argv[1], 30);
  tag[127] = 255;
  unsigned char last[128];
  for (int i = 2; i < argc; ++i) {
    const int fd = open(argv[i], O_RDWR | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info {};
    if (fstat(fd, &info) == 0) {
      off_t at = info.st_size;
      if (info.st_size > 128 && pread(fd, last, sizeof last, info.st_size - 128) == 128 &&
          std::memcmp(last, "TAG", 3) == 0) {
        at = info.st_size - 128;
      }
      if (pwrite(fd, tag, sizeof tag, at) != static_cast<ssize_t>(sizeof tag)) return 1;
    }
    close(fd);
  }
  return 0;
}
