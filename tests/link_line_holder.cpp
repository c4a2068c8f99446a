// A second program on a serial line, for the link tests: it opens the line
// one way, says whether it holds it, and then waits for the test to say how
// it lets go.
//
//   link_line_holder MODE PATH
//     MODE: port       through SerialPort, as another copy of the tool
//           plain      a plain open with no lock, as a terminal program or cat
//           flock      a plain open holding flock
//           exclusive  a plain open in the terminal's exclusive mode, no lock
//
// Prints "held" or "refused" on a line of its own. Then reads one command
// from its input: "close" lets the line go properly and exits; "leave", or
// the end of the input, exits at once with the line still open, as a
// program that ends without closing. A test may also kill it.
//
//   link_line_holder try NAME...
//     tries each NAME through SerialPort, as the tool would, and writes a
//     request on each that opened. Prints "NAME held" or "NAME refused" for
//     each, followed by "opened" when anything in this program opened the
//     node NAME leads to, else "untouched", and exits.
//
//   link_line_holder ctty PATH NAME...
//     the same, in a session of its own with the terminal PATH as its
//     controlling terminal, as a shell in a terminal window has it, so the
//     names are tried as by the tool started from that terminal.
//
//   link_line_holder noproc NAME...
//     the same as try, in a mount namespace of its own with an empty
//     tmpfs over /proc, as on a system where /proc is not mounted. Prints
//     "no mount namespace" and the reason instead when the system lets the
//     user make none.

#include "link/serial_port.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <cerrno>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The nodes this program's own code (the link layer with it) has opened or
// tried to open, noted by the calls' wrappers below: the program is linked
// with --wrap for them. A descriptor that only names a node (O_PATH) runs
// no driver's open and is not noted.
std::vector<std::pair<dev_t, ino_t>> gOpened;

void noteOpen(int dir, const char* path, int flags) {
  struct stat st {};
  if ((flags & O_PATH) == 0 && ::fstatat(dir, path, &st, 0) == 0)
    gOpened.emplace_back(st.st_dev, st.st_ino);
}

mode_t modeOf(int flags, va_list args) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

bool opened(const char* name) {
  struct stat st {};
  if (::stat(name, &st) != 0)
    return false;
  for (const auto& node : gOpened) {
    if (node.first == st.st_dev && node.second == st.st_ino)
      return true;
  }
  return false;
}

} // namespace

extern "C" {
int __real_open(const char* path, int flags, ...);
int __real_open64(const char* path, int flags, ...);
int __real_openat(int dir, const char* path, int flags, ...);

int __wrap_open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeOf(flags, args);
  va_end(args);
  noteOpen(AT_FDCWD, path, flags);
  return __real_open(path, flags, mode);
}

int __wrap_open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeOf(flags, args);
  va_end(args);
  noteOpen(AT_FDCWD, path, flags);
  return __real_open64(path, flags, mode);
}

int __wrap_openat(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeOf(flags, args);
  va_end(args);
  noteOpen(dir, path, flags);
  return __real_openat(dir, path, flags, mode);
}
}

namespace {

int holdRaw(const std::string& mode, const char* path) {
  const int fd = ::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return -1;
  const bool ok = (mode != "flock" || ::flock(fd, LOCK_EX | LOCK_NB) == 0) &&
                  (mode != "exclusive" || ioctl(fd, TIOCEXCL) == 0);
  if (!ok)
    ::close(fd);
  return ok ? fd : -1;
}

int tryEach(int count, char** names) {
  for (int i = 0; i < count; ++i) {
    gOpened.clear();
    SerialPort port;
    PortSettings s;
    s.portName = names[i];
    s.timeoutMs = 50;
    port.Configure(s);
    const bool held = port.Open() == 0;
    if (held) {
      const unsigned char identify[3] = {1, 5, 0xFB};
      int n = 3;
      port.Write(identify, n);
    }
    std::printf("%s %s %s\n", names[i], held ? "held" : "refused", opened(names[i]) ? "opened" : "untouched");
  }
  std::fflush(stdout);
  return 0;
}

int asControllingTerminal(const char* terminal, int count, char** names) {
  if (::setsid() < 0)
    return 2;
  // Opened without O_NOCTTY by a session leader, the terminal becomes the
  // session's controlling terminal; the ioctl makes sure.
  const int fd = ::open(terminal, O_RDWR);
  if (fd < 0 || ioctl(fd, TIOCSCTTY, 0) != 0)
    return 2;
  return tryEach(count, names);
}

bool writeFile(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}

// A mount namespace of its own: as root at once, otherwise inside a user
// namespace that maps the user to itself, so the line's node keeps its
// owner. Mounts made here never reach the rest of the system.
const char* enterMountNamespace() {
  if (::unshare(CLONE_NEWNS) != 0) {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
      return "unshare";
    if (!writeFile("/proc/self/setgroups", "deny") ||
        !writeFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
        !writeFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))
      return "the user namespace's maps";
  }
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return "making the mounts private";
  if (::mount("none", "/proc", "tmpfs", 0, nullptr) != 0)
    return "a tmpfs over /proc";
  return nullptr;
}

int withoutProc(int count, char** names) {
  if (const char* failed = enterMountNamespace()) {
    std::printf("no mount namespace: %s: %s\n", failed, std::strerror(errno));
    return 0;
  }
  return tryEach(count, names);
}

} // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "noproc") == 0)
    return withoutProc(argc - 2, argv + 2);
  if (argc >= 3 && std::strcmp(argv[1], "ctty") == 0)
    return asControllingTerminal(argv[2], argc - 3, argv + 3);
  if (argc >= 2 && std::strcmp(argv[1], "try") == 0)
    return tryEach(argc - 2, argv + 2);
  if (argc != 3) {
    std::fprintf(stderr, "usage: link_line_holder port|plain|flock|exclusive PATH | try NAME... | ctty PATH NAME... | noproc NAME...\n");
    return 2;
  }
  const std::string mode = argv[1];
  const char* path = argv[2];

  SerialPort port;
  int fd = -1;
  bool held = false;
  if (mode == "port") {
    PortSettings s;
    s.portName = path;
    s.timeoutMs = 50;
    port.Configure(s);
    held = port.Open() == 0;
  } else if (mode == "plain" || mode == "flock" || mode == "exclusive") {
    fd = holdRaw(mode, path);
    held = fd >= 0;
  } else {
    std::fprintf(stderr, "link_line_holder: unknown mode %s\n", mode.c_str());
    return 2;
  }
  std::printf("%s\n", held ? "held" : "refused");
  std::fflush(stdout);
  if (!held)
    return 1;

  char command[32] = {};
  if (std::fgets(command, sizeof command, stdin) != nullptr && std::strncmp(command, "close", 5) == 0) {
    if (mode == "port") {
      port.Close();
    } else {
      if (mode == "exclusive")
        ioctl(fd, TIOCNXCL);
      ::close(fd);
    }
    return 0;
  }
  // Ends with the line open: no destructor, no close of our own.
  std::fflush(stdout);
  ::_exit(0);
}
