// Times a whole command from outside: started straight from here, so no shell's own fork of a
// large process (a script holding thousands of names) is counted with it. Each run's wall time
// is taken from just before the start to just after the exit, its CPU time (user + system)
// from the kernel's accounting of the finished child.
// Usage: best_time RUNS WARMUPS COMMAND [ARG...]
//   prints the best wall and the best CPU time of RUNS runs, in seconds, after WARMUPS runs
//   that are not counted. The command's output is thrown away.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

struct Times {
  double wall = 0;
  double cpu = 0;
};

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
}

// One run; false, with a message, if the command could not be started or did not succeed.
bool RunOnce(char** command, Times& times) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int error = posix_spawnp(&child, command[0], &actions, nullptr, command, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    std::fprintf(stderr, "best_time: %s: %s\n", command[0], std::strerror(error));
    return false;
  }
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      std::perror("best_time: wait4");
      return false;
    }
  }
  const auto end = std::chrono::steady_clock::now();
  times.wall = std::chrono::duration<double>(end - start).count();
  times.cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "best_time: %s did not succeed (status %d)\n", command[0], status);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: best_time RUNS WARMUPS COMMAND [ARG...]\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const int warmups = std::atoi(argv[2]);
  if (runs < 1 || warmups < 0) {
    std::fprintf(stderr, "best_time: RUNS must be at least 1, WARMUPS at least 0\n");
    return 2;
  }
  char** command = argv + 3;
  Times times;
  for (int i = 0; i < warmups; ++i) {
    if (!RunOnce(command, times)) return 1;
  }
  Times best;
  for (int i = 0; i < runs; ++i) {
    if (!RunOnce(command, times)) return 1;
    best.wall = i == 0 ? times.wall : std::min(best.wall, times.wall);
    best.cpu = i == 0 ? times.cpu : std::min(best.cpu, times.cpu);
  }
  std::printf("%.6f %.6f\n", best.wall, best.cpu);
  return 0;
}
