#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace cmds {

// On a cold cache every file waits on the disk in turn. Helper threads go ahead of the command
// through its files, asking the kernel for the bytes the analysis will read first (the first
// 4 KiB and the last 128), so that the disk works on several files at once. They read nothing
// themselves and change no order: the command still takes the files one by one.
class ReadAhead {
 public:
  explicit ReadAhead(const std::vector<std::string>& files);
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The command starts on file `index`: the helpers may go up to kWindow files further.
  void Reached(std::size_t index);

 private:
  static constexpr std::size_t kWindow = 64;
  // Asking for a file's bytes costs about as long as analysing it once they are there: one
  // helper alone would hardly keep ahead. Each takes every kHelpers-th file.
  static constexpr std::size_t kHelpers = 4;

  void Run(std::size_t first);

  const std::vector<std::string>& files_;
  std::mutex mutex_;
  std::condition_variable moved_;
  std::size_t reached_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace cmds
