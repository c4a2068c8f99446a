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
//   link_line_holder ctty PATH NAME...
//     starts a session of its own with the terminal PATH as its controlling
//     terminal, as a shell in a terminal window has it, then tries each NAME
//     through SerialPort, as the tool started from that terminal would, and
//     writes a request on each that opened. Prints "NAME held" or "NAME
//     refused" for each and exits.

#include "link/serial_port.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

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

int asControllingTerminal(const char* terminal, int count, char** names) {
  if (::setsid() < 0)
    return 2;
  // Opened without O_NOCTTY by a session leader, the terminal becomes the
  // session's controlling terminal; the ioctl makes sure.
  const int fd = ::open(terminal, O_RDWR);
  if (fd < 0 || ioctl(fd, TIOCSCTTY, 0) != 0)
    return 2;
  for (int i = 0; i < count; ++i) {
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
    std::printf("%s %s\n", names[i], held ? "held" : "refused");
  }
  std::fflush(stdout);
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "ctty") == 0)
    return asControllingTerminal(argv[2], argc - 3, argv + 3);
  if (argc != 3) {
    std::fprintf(stderr, "usage: link_line_holder port|plain|flock|exclusive PATH\n");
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
