#pragma once

#include <cstdio>
#include <cstdlib>

// A broken invariant: say which one, then stop as a crash that libFuzzer keeps.
#define CHECK(condition)                                                                     \
  do {                                                                                       \
    if (!(condition)) {                                                                      \
      std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                          \
    }                                                                                        \
  } while (false)
