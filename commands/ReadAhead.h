#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace cmds {

// On a cold cache every file waits on the disk in turn. A helper thread goes ahead of the
// command through its files, asking the kernel for the bytes the analysis will read first (the
// first 4 KiB and the last 128), so that the disk works on several files at once. It reads
// nothing itself and changes no order: the command still takes the files one by one.
class ReadAhead {
 public:
  explicit ReadAhead(const std::vector<std::string>& files);
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The command starts on file `index`: the helper may go up to kWindow files further.
  void Reached(std::size_t index);

 private:
  static constexpr std::size_t kWindow = 64;

  void Run();

  const std::vector<std::string>& files_;
  std::mutex mutex_;
  std::condition_variable moved_;
  std::size_t reached_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace cmds
