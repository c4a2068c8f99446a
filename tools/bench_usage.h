#pragma once
// Every benchmark answers --help (or -h) with its usage on standard output
// instead of running: some of them run for minutes.

#include <cstdio>
#include <cstring>

namespace bench {

// True, with the usage printed, when any argument asks for it.
inline bool askedForUsage(int argc, char** argv, const char* usage) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(usage, stdout);
      return true;
    }
  }
  return false;
}

} // namespace bench
