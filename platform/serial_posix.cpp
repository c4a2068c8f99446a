#include "platform/serial_posix.h"

#include "platform/deadline.h"
#include "platform/line_holders.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace platform {

namespace {

// The lines this process holds, with the settings each had before we
// changed them, so the close puts them back as terminal programs do: a
// line is never left in raw mode at our speed for the next program, nor
// for the user's shell. A slot's state is 0 when free, -1 while it is
// being filled or emptied, and descriptor + 1 while held. An end that
// skips the normal close (Qt leaves through exit() when the display
// connection breaks, as at a logout) would leave the mode set for every
// later unprivileged opener and the line raw; the epilogue puts both back
// on the way out. The table is fixed and its slots lock-free, so the
// epilogue needs no lock that a thread ended by exit() might hold.
struct HeldLine {
  std::atomic<int> state{0};
  termios saved{};
};
constexpr int HeldLineSlots = 64;
HeldLine gHeldLines[HeldLineSlots];

void putBack(int fd, const termios& saved) {
  // A vanished line refuses both; nothing is left to put back then.
  tcsetattr(fd, TCSANOW, &saved);
  ioctl(fd, TIOCNXCL);
}

void putBackHeldLines() {
  for (auto& held : gHeldLines) {
    int plusOne = held.state.load();
    if (plusOne > 0 && held.state.compare_exchange_strong(plusOne, -1))
      putBack(plusOne - 1, held.saved);
  }
}

bool rememberHeld(int fd, const termios& saved) {
  static const bool registered = std::atexit(putBackHeldLines) == 0;
  (void)registered;
  for (auto& held : gHeldLines) {
    int expected = 0;
    if (held.state.compare_exchange_strong(expected, -1)) {
      held.saved = saved;
      held.state.store(fd + 1);
      return true;
    }
  }
  return false;
}

// Frees the slot of `fd`; true with the settings to put back when it had one.
bool forgetHeld(int fd, termios& saved) {
  for (auto& held : gHeldLines) {
    int expected = fd + 1;
    if (held.state.compare_exchange_strong(expected, -1)) {
      saved = held.saved;
      held.state.store(0);
      return true;
    }
  }
  return false;
}

// Whether the open terminal is this process's controlling terminal, under
// whatever name it was opened (its /dev/pts/N, a link to it). The kernel
// answers TIOCGSID on a terminal's own side only for the caller's
// controlling terminal, so no name and no /proc entry is compared, and a
// process without one gets no for every line.
bool isControllingTerminal(int fd) {
  pid_t session = 0;
  return ioctl(fd, TIOCGSID, &session) == 0 && session == ::getsid(0);
}

std::optional<speed_t> speedOf(int baud) {
  switch (baud) {
  case 1200: return B1200;
  case 2400: return B2400;
  case 4800: return B4800;
  case 9600: return B9600;
  case 19200: return B19200;
  case 38400: return B38400;
  case 57600: return B57600;
  case 115200: return B115200;
  default: return std::nullopt;
  }
}


// Waits until the driver's output queue is empty or the deadline passes,
// sleeping about as long as the queued bytes need on the wire.
void waitDrained(int fd, const Deadline& deadline) {
  termios tio{};
  const int baud = tcgetattr(fd, &tio) == 0 ? baudOf(cfgetospeed(&tio)) : 0;
  for (;;) {
    int queued = 0;
    if (ioctl(fd, TIOCOUTQ, &queued) != 0 || queued <= 0)
      return;
    if (deadline.expired())
      return;
    auto wire = std::chrono::microseconds(baud > 0 ? queued * 10LL * 1000000 / baud : 1000);
    auto nap = std::min<std::chrono::nanoseconds>(deadline.remaining(),
                                                  std::max<std::chrono::nanoseconds>(wire, std::chrono::milliseconds(1)));
    std::this_thread::sleep_for(nap);
  }
}

// Pseudo-terminal slaves: majors 136 to 143.
bool isPseudoTerminal(dev_t device) { return major(device) >= 136 && major(device) <= 143; }

} // namespace

// /dev/tty is 5:0, the console 5:1, the virtual consoles 4:0 to 4:63; the
// UARTs /dev/ttyS* share major 4 from minor 64 on. Requests written to a
// console land on a screen, and the shell there would be left in raw mode
// at 1200 baud.
bool isConsoleDevice(dev_t device) {
  const unsigned maj = major(device);
  const unsigned min = minor(device);
  return (maj == 5 && (min == 0 || min == 1)) || (maj == 4 && min < 64);
}

// Pseudo-terminal slaves (majors 136 to 143) have no entry under
// /sys/dev/char; every other terminal line has one in the tty class. The
// pty multiplexer is in that class too, but it is no line: each open of it
// makes a new pseudo-terminal.
bool isTerminalDevice(dev_t device) {
  const unsigned maj = major(device);
  const unsigned min = minor(device);
  if (isPseudoTerminal(device))
    return true;
  if (maj == 5 && min == 2)
    return false;
  char entry[64];
  std::snprintf(entry, sizeof entry, "/sys/dev/char/%u:%u/subsystem", maj, min);
  char target[PATH_MAX];
  const ssize_t n = ::readlink(entry, target, sizeof target);
  if (n <= 0 || n == static_cast<ssize_t>(sizeof target))
    return false;
  const std::string_view subsystem(target, static_cast<std::size_t>(n));
  return subsystem == "tty" || subsystem.ends_with("/tty");
}

int baudOf(speed_t speed) {
  switch (speed) {
  case B1200: return 1200;
  case B2400: return 2400;
  case B4800: return 4800;
  case B9600: return 9600;
  case B19200: return 19200;
  case B38400: return 38400;
  case B57600: return 57600;
  case B115200: return 115200;
  default: return 0;
  }
}
namespace {

// The device's group when its members may read and write it and it has a
// name.
std::string usersGroupOf(const struct stat& st) {
  if ((st.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP))
    return {};
  group entry {};
  group* found = nullptr;
  char buffer[4096];
  if (::getgrgid_r(st.st_gid, &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr ||
      found->gr_name == nullptr)
    return {};
  return found->gr_name;
}

int refused(SerialRefusal* why, OpenRefusal reason, int error = 0, std::string group = {}) {
  if (why != nullptr)
    *why = {reason, error, std::move(group)};
  return -1;
}

// A line the system refused for its exclusive mode. The mode is the
// terminal's. A real line's terminal lives only while something has the
// line open (a program here, or one in another container), so there the
// mode means a holder, seen or not. A pseudo-terminal's lives on while its
// other end is open, so a program that ended without clearing the mode
// (killed, crashed) leaves it behind with nobody holding the line, and
// the system refuses every unprivileged opener until the other end
// closes: only a holder in sight says that line is taken.
int refusedExclusive(SerialRefusal* why, int error, dev_t device) {
  const DeviceHolders holders = isPseudoTerminal(device) ? otherHoldersOf(device) : DeviceHolders::Present;
  if (holders == DeviceHolders::Present)
    return refused(why, OpenRefusal::Exclusive, error);
  refused(why, OpenRefusal::LeftExclusive, error);
  if (why != nullptr)
    why->othersUnseen = holders == DeviceHolders::Unseen;
  return -1;
}

// Why an open of the judged node failed.
int refusedOpen(SerialRefusal* why, int error, const struct stat& named) {
  switch (error) {
  case EACCES:
  case EPERM: return refused(why, OpenRefusal::NoPermission, error, usersGroupOf(named));
  // Without privilege the system refuses a terminal in exclusive mode.
  case EBUSY: return refusedExclusive(why, error, named.st_rdev);
  case ENOENT: {
    // The node is held by its descriptor, so only the way to it is missing.
    struct stat procFds {};
    if (::stat("/proc/self/fd", &procFds) != 0)
      return refused(why, OpenRefusal::NoProc, error);
    return refused(why, OpenRefusal::Missing, error);
  }
  default: return refused(why, OpenRefusal::Failed, error);
  }
}

} // namespace

int serialOpenExclusive(const char* path, SerialRefusal* why) {
  if (path == nullptr || *path == '\0')
    return refused(why, OpenRefusal::Missing, ENOENT);
  // Only a terminal is a serial line. Anything else named as a port (a
  // file, a disk, a FIFO, a device of another kind) is refused untouched:
  // requests would overwrite its bytes, and for a device the open alone can
  // act (a tape rewinds at the close, a FIFO wakes its writer). So the node
  // is judged before anything opens it, through a descriptor that only
  // names it (O_PATH runs no driver's open), and the line is then opened
  // through that descriptor, not the name: a name changed in between
  // cannot slip another device in. The look at the open line checks that
  // it is still the node judged. There is no other way to open what a
  // descriptor names: an open of the name after the judgement, checked
  // afterwards, would already have run the open of whatever the name led
  // to by then. So without /proc no line opens.
  const int node = ::open(path, O_PATH | O_CLOEXEC);
  if (node < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR)
      return refused(why, OpenRefusal::Missing, error);
    return refused(why, error == EACCES ? OpenRefusal::NoPermission : OpenRefusal::Failed, error);
  }
  struct stat named {};
  if (::fstat(node, &named) != 0) {
    const int error = errno;
    ::close(node);
    return refused(why, OpenRefusal::Failed, error);
  }
  if (!S_ISCHR(named.st_mode) || !isTerminalDevice(named.st_rdev) || isConsoleDevice(named.st_rdev)) {
    ::close(node);
    return refused(why, S_ISCHR(named.st_mode) && isConsoleDevice(named.st_rdev) ? OpenRefusal::OwnTerminal
                                                                                  : OpenRefusal::NotATerminal);
  }
  char byNode[32];
  std::snprintf(byNode, sizeof byNode, "/proc/self/fd/%d", node);
  // Non-blocking, so neither the open nor a read waits for a carrier line;
  // every wait goes through poll with a deadline. Without privilege the
  // system itself refuses a line in exclusive mode here.
  const int fd = ::open(byNode, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  const int openError = errno;
  ::close(node);
  if (fd < 0)
    return refusedOpen(why, openError, named);
  struct stat opened {};
  termios tio{};
  if (::fstat(fd, &opened) != 0 || !S_ISCHR(opened.st_mode) || opened.st_rdev != named.st_rdev ||
      opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
    ::close(fd);
    return refused(why, OpenRefusal::Failed);
  }
  if (::tcgetattr(fd, &tio) != 0) {
    ::close(fd);
    return refused(why, OpenRefusal::NotATerminal);
  }
  if (isControllingTerminal(fd)) {
    ::close(fd);
    return refused(why, OpenRefusal::OwnTerminal);
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    return refused(why, error == EWOULDBLOCK ? OpenRefusal::Held : OpenRefusal::Failed, error);
  }

  // The exclusive mode belongs to the terminal and outlives a program that
  // ended without dropping it (a pseudo-terminal keeps it while its other
  // end is open), so the mode alone does not say the line is taken: who
  // holds the line does. The mode is set before the look, so no opener
  // slips in between; a line found taken gets its mode back as it was.
  int wasExclusive = 0;
#ifdef TIOCGEXCL
  if (ioctl(fd, TIOCGEXCL, &wasExclusive) != 0)
    wasExclusive = 0;
#endif
  ioctl(fd, TIOCEXCL);
  const DeviceHolders holders = otherHoldersOf(opened.st_rdev);
  // A mode that some process we cannot look into may have set stays its.
  const bool taken = holders == DeviceHolders::Present || (wasExclusive != 0 && holders == DeviceHolders::Unseen);
  if (taken) {
    if (wasExclusive == 0)
      ioctl(fd, TIOCNXCL);
    ::close(fd);
    return refused(why, holders == DeviceHolders::Present ? OpenRefusal::Held : OpenRefusal::Exclusive);
  }
  // A line whose settings could not be kept for the close is not taken:
  // it would be left changed.
  if (!rememberHeld(fd, tio)) {
    if (wasExclusive == 0)
      ioctl(fd, TIOCNXCL);
    ::close(fd);
    return refused(why, OpenRefusal::Failed, EMFILE);
  }
  if (why != nullptr)
    *why = {};
  return fd;
}

std::string refusalText(const std::string& path, const SerialRefusal& why) {
  std::string reason;
  switch (why.reason) {
  case OpenRefusal::None: return {};
  case OpenRefusal::Missing: reason = "no such device"; break;
  case OpenRefusal::NoPermission:
    reason = "no permission";
    if (!why.group.empty())
      reason += "; the device's group is " + why.group;
    // Only a group meant for serial lines is worth joining. Membership of
    // root, tty, disk or the like grants far more than this line (every
    // user's terminal, the raw disks), and the line is then better opened
    // up by the administrator.
    if (why.group == "dialout" || why.group == "uucp")
      reason += ": join it (on Debian: sudo adduser $USER " + why.group + "), then log in again";
    break;
  case OpenRefusal::Held: reason = "held by another program"; break;
  case OpenRefusal::Exclusive: reason = "in exclusive use by another program"; break;
  case OpenRefusal::LeftExclusive:
    reason = why.othersUnseen ? "in exclusive mode, and no program of the user's holds it: a program that ended "
                                "without clearing the mode left it so, unless another user's program holds it; "
                                "restart the program at the pseudo-terminal's other end (such as the simulator)"
                              : "left in exclusive mode by a program that ended without clearing it; restart the "
                                "program at the pseudo-terminal's other end (such as the simulator)";
    break;
  case OpenRefusal::NotATerminal: reason = "not a terminal line"; break;
  case OpenRefusal::OwnTerminal:
    reason = "one of the user's own terminals (a console, or the terminal the tool was started from)";
    break;
  case OpenRefusal::NoProc: reason = "/proc is not mounted, and a port is opened only through it"; break;
  case OpenRefusal::Failed:
    reason = why.error != 0 ? std::strerror(why.error) : "the device changed while it was opened";
    break;
  }
  return "velmora: port " + path + " not opened: " + reason;
}

void serialClose(int fd) {
  if (fd < 0)
    return;
  // The settings and the mode belong to the terminal, not to the
  // descriptor: a serial line keeps both for its next opener, a pty while
  // its other end is open, unless they are put back here.
  termios saved{};
  if (forgetHeld(fd, saved))
    putBack(fd, saved);
  else
    ioctl(fd, TIOCNXCL);
  ::close(fd);
}

bool serialLineGone(int fd) {
  pollfd p{fd, 0, 0};
  if (::poll(&p, 1, 0) < 0 || (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
    return true;
  struct stat st {};
  return ::fstat(fd, &st) != 0 || st.st_nlink == 0;
}

bool applyLineSettings(termios& tio, const LineSettings& settings) {
  const auto speed = speedOf(settings.baud);
  if (!speed)
    return false;

  tio.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY |
                   IGNPAR | INPCK | IUCLC | IMAXBEL);
  tio.c_oflag &= ~OPOST;
  tio.c_lflag &= ~(ECHO | ECHONL | ECHOE | ECHOK | ICANON | ISIG | IEXTEN);
  tio.c_cflag &= ~CSIZE;
  tio.c_cflag |= CS8 | CLOCAL | CREAD;

  switch (settings.parity) {
  case Parity::Keep: break;
  case Parity::None: tio.c_cflag &= ~(PARENB | PARODD | CMSPAR); break;
  case Parity::Odd: tio.c_cflag = (tio.c_cflag & ~CMSPAR) | PARENB | PARODD; break;
  case Parity::Even: tio.c_cflag = (tio.c_cflag & ~(CMSPAR | PARODD)) | PARENB; break;
  case Parity::Mark: tio.c_cflag |= PARENB | CMSPAR | PARODD; break;
  case Parity::Space: tio.c_cflag = (tio.c_cflag & ~PARODD) | PARENB | CMSPAR; break;
  }
  if (tio.c_cflag & PARENB)
    tio.c_iflag |= INPCK;

  switch (settings.stopBits) {
  case StopBits::Keep: break;
  case StopBits::One: tio.c_cflag &= ~CSTOPB; break;
  // A terminal offers no 1.5 stop bits with 8 data bits; two is the nearest.
  case StopBits::OneAndHalf:
  case StopBits::Two: tio.c_cflag |= CSTOPB; break;
  }

  // VMIN 1 makes an empty non-blocking read report EAGAIN, so a read of 0
  // bytes can only mean a hang-up.
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  cfsetispeed(&tio, *speed);
  cfsetospeed(&tio, *speed);
  return true;
}

bool serialSetLine(int fd, const LineSettings& settings) {
  termios tio{};
  if (tcgetattr(fd, &tio) != 0 || !applyLineSettings(tio, settings))
    return false;
  return tcsetattr(fd, TCSANOW, &tio) == 0;
}

bool serialPurge(int fd, bool receive, bool transmit) {
  if (!receive && !transmit)
    return true;
  const int queue = receive && transmit ? TCIOFLUSH : receive ? TCIFLUSH : TCOFLUSH;
  return tcflush(fd, queue) == 0;
}

IoStatus serialRead(int fd, std::uint8_t* buffer, std::size_t size, int intervalMs, int totalMs,
                    std::size_t& got) {
  got = 0;
  const Deadline total = Deadline::afterMs(totalMs);
  std::optional<Deadline> interval; // runs from the latest byte on
  bool hungUp = false;
  while (got < size) {
    const ssize_t n = ::read(fd, buffer + got, size - got);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
      interval = Deadline::afterMs(intervalMs);
      continue;
    }
    if (n == 0)
      return IoStatus::Failed; // end of file: the line hung up
    if (errno == EINTR)
      continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK)
      return IoStatus::Failed;
    if (hungUp)
      return IoStatus::Failed;

    const Deadline limit = interval ? total.earlier(*interval) : total;
    if (limit.expired())
      return IoStatus::Ok;
    pollfd p{fd, POLLIN, 0};
    const timespec wait = limit.remainingTimespec();
    const int ready = ppoll(&p, 1, &wait, nullptr);
    if (ready < 0) {
      if (errno == EINTR)
        continue;
      return IoStatus::Failed;
    }
    if (ready == 0)
      return IoStatus::Ok;
    if (p.revents & POLLNVAL)
      return IoStatus::Failed;
    // Let the next read collect any bytes that came before the hang-up.
    hungUp = (p.revents & (POLLHUP | POLLERR)) != 0;
  }
  return IoStatus::Ok;
}

IoStatus serialWrite(int fd, const std::uint8_t* data, std::size_t size, int totalMs,
                     std::size_t& written) {
  written = 0;
  const Deadline deadline = Deadline::afterMs(totalMs);
  bool hungUp = false;
  while (written < size) {
    const ssize_t n = ::write(fd, data + written, size - written);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
      return IoStatus::Failed;
    if (hungUp)
      return IoStatus::Failed;
    if (deadline.expired())
      return IoStatus::Ok;
    pollfd p{fd, POLLOUT, 0};
    const timespec wait = deadline.remainingTimespec();
    const int ready = ppoll(&p, 1, &wait, nullptr);
    if (ready < 0 && errno != EINTR)
      return IoStatus::Failed;
    if (ready > 0) {
      if (p.revents & POLLNVAL)
        return IoStatus::Failed;
      hungUp = (p.revents & (POLLHUP | POLLERR)) != 0;
    }
  }
  waitDrained(fd, deadline);
  return IoStatus::Ok;
}

std::uint32_t monotonicTickMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const unsigned long long ms =
      static_cast<unsigned long long>(now.tv_sec) * 1000ULL + static_cast<unsigned long long>(now.tv_nsec) / 1000000ULL;
  return static_cast<std::uint32_t>(ms);
}

void sleepMs(int ms) {
  if (ms > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace platform
