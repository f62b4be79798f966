// The least a program can do for "set --title TITLE": per file, open, read the last 128 bytes,
// then write a tag over them or after them. No analysis, no checks: the floor for the others.
// With --checked, the same floor with the rules this program keeps: a stat before the open
// (only regular files are opened), a non-blocking open, the file locked from its reading to
// its writing, and its first 4 KiB read (only MPEG audio is written; nothing is analysed here).
// With --journaled LOG, also the rules of a journal: each change (the file's identity and
// status, the old bytes and the new) is written to LOG and synced before any file of its batch
// is written; each file is checked unchanged right before its write and its status taken
// after it, which joins the next batch's records. Files stay open, locked, from their reading
// to their writing, 256 at most at a time. LOG is written over from its start at each run, as
// a reused log would be: its blocks are then allocated already, as a steady journal's are.
// With BENCH_SYNC_FILES=1 too, each file of a batch is synced (fdatasync) after its write and
// before the next batch's records say it was made; with BENCH_SYNC_FILES=fs, the file system
// once per batch (syncfs), as the journal does by default.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Held {
  const char* path;
  int fd;
  struct stat before;
  off_t at;
  char tag[128];
};

constexpr std::size_t kHeldFiles = 256;

void NotSaved(const char* path, int& failures) {
  std::fprintf(stderr, "%s: not saved\n", path);
  ++failures;
}

void Append(std::string& log, const void* bytes, std::size_t size) {
  log.append(static_cast<const char*>(bytes), size);
}

// The batch's records reach the disk, then its files are written.
bool WriteBatch(int log, off_t& logEnd, std::string& records, std::vector<Held>& batch,
                int& failures) {
  if (batch.empty()) return true;
  const char* syncFiles = std::getenv("BENCH_SYNC_FILES");
  const bool syncEach = syncFiles != nullptr && std::strcmp(syncFiles, "1") == 0;
  const bool syncOnce = syncFiles != nullptr && std::strcmp(syncFiles, "fs") == 0;
  const bool durable =
      pwrite(log, records.data(), records.size(), logEnd) == static_cast<ssize_t>(records.size()) &&
      fdatasync(log) == 0;
  logEnd += static_cast<off_t>(records.size());
  records.clear();
  for (Held& file : batch) {
    struct stat now {};
    bool done = durable && fstat(file.fd, &now) == 0 && now.st_size == file.before.st_size &&
                now.st_mtim.tv_nsec == file.before.st_mtim.tv_nsec &&
                now.st_mtim.tv_sec == file.before.st_mtim.tv_sec &&
                pwrite(file.fd, file.tag, 128, file.at) == 128 && fstat(file.fd, &now) == 0 &&
                (!syncEach || fdatasync(file.fd) == 0);
    if (done) {
      Append(records, &now.st_size, sizeof now.st_size);
      Append(records, &now.st_mtim, sizeof now.st_mtim);
    }
    close(file.fd);
    if (!done) NotSaved(file.path, failures);
  }
  batch.clear();
  // The files share the log's file system.
  if (syncOnce && durable && syncfs(log) != 0) NotSaved("(the batch's files)", failures);
  return durable;
}

}  // namespace

int main(int argc, char** argv) {
  const bool journaled = argc > 2 && std::strcmp(argv[1], "--journaled") == 0;
  const bool checked = journaled || (argc > 1 && std::strcmp(argv[1], "--checked") == 0);
  const int first = journaled ? 3 : checked ? 2 : 1;
  if (argc <= first) return 2;
  const int log = journaled ? open(argv[2], O_RDWR | O_CREAT | O_CLOEXEC, 0600) : -1;
  if (journaled && log < 0) return 2;
  off_t logEnd = 0;
  std::string records;
  std::vector<Held> batch;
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
    char old[128] = {};
    off_t at = info.st_size;
    bool tagged = false;
    if (done && info.st_size > 128 && pread(fd, old, 128, info.st_size - 128) == 128 &&
        std::memcmp(old, "TAG", 3) == 0) {
      at -= 128;
      tagged = true;
    }
    char tag[128] = {};
    if (tagged) {
      std::memcpy(tag, old, sizeof tag);
    } else {
      std::memcpy(tag, "TAG", 3);
      tag[127] = static_cast<char>(255);
    }
    std::strncpy(tag + 3, title, 30);
    if (journaled && done) {
      Held file{argv[i], fd, info, at, {}};
      std::memcpy(file.tag, tag, sizeof tag);
      const std::size_t length = std::strlen(argv[i]);
      Append(records, &length, sizeof length);
      Append(records, argv[i], length);
      Append(records, &info.st_dev, sizeof info.st_dev);
      Append(records, &info.st_ino, sizeof info.st_ino);
      Append(records, &info.st_size, sizeof info.st_size);
      Append(records, &info.st_mtim, sizeof info.st_mtim);
      Append(records, &at, sizeof at);
      Append(records, old, tagged ? sizeof old : 0);
      Append(records, tag, sizeof tag);
      batch.push_back(file);
      if (batch.size() == kHeldFiles) WriteBatch(log, logEnd, records, batch, failures);
      continue;
    }
    done = done && pwrite(fd, tag, 128, at) == 128;
    if (fd >= 0) close(fd);
    if (!done) NotSaved(argv[i], failures);
  }
  if (journaled) {
    WriteBatch(log, logEnd, records, batch, failures);
    // The end: what the last files became, and that the command finished.
    records += "end";
    if (pwrite(log, records.data(), records.size(), logEnd) !=
            static_cast<ssize_t>(records.size()) ||
        fdatasync(log) != 0) {
      ++failures;
    }
    close(log);
  }
  return failures == 0 ? 0 : 1;
}
