#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace cmds {

// On a cold cache every file waits on the disk in turn. Helper threads go ahead of the command
// through its files, reading the first 4 KiB of each and asking the kernel for the other bytes
// the analysis will read, so that the disk works on several files at once. They change no
// order: the command still takes the files one by one. On a warm cache they would only double
// the system calls, so they start once a few files in a row have kept the command waiting.
class ReadAhead {
 public:
  // What the calling thread has read from disks so far, in any unit; it grows only when a
  // read was not served from the cache.
  using DiskReads = std::uint64_t (*)();
  static std::uint64_t ThreadDiskReads();

  // A file that takes longer than `slowFile` from one Reached to the next, and made the disk
  // work, counts as waiting: a warm file takes a few tens of microseconds, even with an ID3v2
  // tag to read, but may take longer on a busy machine, where helpers would only compete.
  explicit ReadAhead(const std::vector<std::string>& files,
                     std::chrono::microseconds slowFile = std::chrono::microseconds(60),
                     DiskReads diskReads = &ThreadDiskReads);
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The command starts on file `index`: the helpers may go up to kWindow files further.
  void Reached(std::size_t index);

  // Files the helpers read ahead.
  std::size_t Prefetched() const { return prefetched_; }

 private:
  static constexpr std::size_t kWindow = 64;
  // A helper waits on the disk for most of each file: one alone would hardly keep ahead. Each
  // takes every kHelpers-th file.
  static constexpr std::size_t kHelpers = 4;
  // Slow files in a row before the helpers start: one alone may be the machine's doing.
  static constexpr int kSlowInARow = 4;

  void Start(std::size_t index);
  void Run(std::size_t first);

  const std::vector<std::string>& files_;
  const std::chrono::microseconds slowFile_;
  const DiskReads diskReads_;
  std::uint64_t diskReadsSeen_;
  std::chrono::steady_clock::time_point last_{};
  int slowInARow_ = 0;
  std::atomic<std::size_t> prefetched_{0};
  std::mutex mutex_;
  std::condition_variable moved_;
  std::size_t reached_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace cmds
