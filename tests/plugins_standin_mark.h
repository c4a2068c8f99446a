#pragma once
// What every stand-in plugin does as it is loaded: it adds its own file
// name as a line to the file VELMORA_STANDIN_MARK names, so a test sees
// whether its code ran. Include it in one file of each stand-in.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

struct MarkWhenLoaded {
  MarkWhenLoaded() {
    const char* mark = std::getenv("VELMORA_STANDIN_MARK");
    Dl_info self {};
    if (mark == nullptr || ::dladdr(reinterpret_cast<void*>(&markWhenLoadedAnchor), &self) == 0 ||
        self.dli_fname == nullptr)
      return;
    const int fd = ::open(mark, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    [[maybe_unused]] ssize_t written = ::write(fd, self.dli_fname, std::strlen(self.dli_fname));
    written = ::write(fd, "\n", 1);
    ::close(fd);
  }
  static void markWhenLoadedAnchor() {}
} markWhenLoaded;

}  // namespace
