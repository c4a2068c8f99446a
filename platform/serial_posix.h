#pragma once
// Serial lines on POSIX terminals: the stand-in for the system calls the
// serial port object needs (exclusive open, line settings, bounded reads and
// writes, purge). Descriptors are plain ints; -1 is "no line".

#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/types.h>
#include <termios.h>

namespace platform {

enum class Parity { Keep, None, Odd, Even, Mark, Space };
enum class StopBits { Keep, One, OneAndHalf, Two };

struct LineSettings {
  int baud = 9600;
  Parity parity = Parity::Keep;
  StopBits stopBits = StopBits::Keep;
};

// Opens a terminal device for this program alone: an advisory lock (flock)
// against every other opener that locks, and the terminal's exclusive mode
// against every later opener at all. A line that another process has open
// (by device number, see line_holders.h) or holds the lock of does not open.
// A line in exclusive mode with no other holder is taken over: the mode was
// left behind by a program that ended without dropping it. When some
// processes cannot be looked into, the mode is still taken as theirs.
// Without privilege the system refuses such a line itself; a
// pseudo-terminal found so with no holder in sight is then reported as
// left in that mode (LeftExclusive), with what clears it.
// Anything but a terminal line (see isTerminalDevice) is refused without
// being opened, and so are the user's own terminals: /dev/tty, the console
// and the virtual consoles unopened, this process's controlling terminal
// (under any name) once open shows it to be that. The line's settings at
// the open are kept for the close. -1 on failure, with the reason in `why`
// when given.
//
// The line is opened through /proc/self/fd, the one way to open the very
// node judged; without /proc mounted no line opens (NoProc).
enum class OpenRefusal {
  None,
  Missing,       // nothing under the name
  NoPermission,  // the user may not open the device
  Held,          // another program has the line open or holds its lock
  Exclusive,     // in exclusive mode, held by another program, seen or not
  LeftExclusive, // a pseudo-terminal in exclusive mode with no holder
                 // found: left so by a program that ended without
                 // clearing it
  NotATerminal,  // anything but a terminal line
  OwnTerminal,   // /dev/tty, a console, this process's controlling terminal
  NoProc,        // /proc is not mounted
  Failed,        // anything else: `error` holds the system's error number
};

struct SerialRefusal {
  OpenRefusal reason = OpenRefusal::None;
  int error = 0;     // for Failed; 0 when the node changed during the open
  std::string group; // for NoPermission: the device's group, when it has a
                     // name and its members may use the device
  bool othersUnseen = false; // for LeftExclusive: some programs could not
                             // be looked into
};

int serialOpenExclusive(const char* path, SerialRefusal* why = nullptr);

// What a refusal says to the user, in one line without its end: the path
// and the reason, with the way in for a device of a serial-line group and
// what clears an exclusive mode left behind.
std::string refusalText(const std::string& path, const SerialRefusal& why);

// Whether a character device number is a terminal line: one that the
// system files in its tty class (/sys/dev/char/MAJOR:MINOR/subsystem), or
// the slave side of a pseudo-terminal (/dev/pts/N). The pty multiplexer
// /dev/ptmx is none. Decided from the number, so that a device of another
// kind (/dev/null, a tape, a sound card) is never opened to find out.
bool isTerminalDevice(dev_t device);

// Whether a device number is one of the user's own terminals whatever name
// reaches it: /dev/tty (the caller's controlling terminal under a name of
// its own), the system console and the virtual consoles /dev/tty0 to
// /dev/tty63.
bool isConsoleDevice(dev_t device);

// Puts back the settings the line had at the open, drops the exclusive
// mode and closes. Also done at exit() for every line still open. Safe on
// -1.
void serialClose(int fd);

// Whether an open line has gone away under its descriptor: hung up (the
// adapter was pulled, the other end of a pty closed) or its device node
// deleted. Such a descriptor never talks again; only a new open can.
bool serialLineGone(int fd);

// 8 data bits, the given rate, parity and stop bits, and raw binary mode: no
// echo, no canonical input, no CR/LF translation, no XON/XOFF, no output
// processing, CLOCAL and CREAD. Rates other than the usual ones are refused.
bool serialSetLine(int fd, const LineSettings& settings);

// The same change made on a termios record (the terminal keeps the last
// word: a pseudo-terminal, for one, drops parity).
bool applyLineSettings(termios& tio, const LineSettings& settings);

// The rate in baud of a termios speed code; 0 for a code outside the usual
// rates.
int baudOf(speed_t speed);

// Throws away what is waiting in the receive and/or transmit queue.
bool serialPurge(int fd, bool receive, bool transmit);

enum class IoStatus { Ok, Failed };

// Reads up to `size` bytes. Ends when `size` bytes came, when `totalMs` have
// passed, or when more than `intervalMs` pass between two bytes after the
// first. A time-out is Ok with fewer bytes; a hang-up or I/O error is Failed.
// `got` holds the bytes read in either case.
IoStatus serialRead(int fd, std::uint8_t* buffer, std::size_t size, int intervalMs, int totalMs,
                    std::size_t& got);

// Writes the bytes and waits until they have left the output queue, all
// within `totalMs`. A time-out is Ok with `written` < size; a failed system
// write is Failed.
IoStatus serialWrite(int fd, const std::uint8_t* data, std::size_t size, int totalMs,
                     std::size_t& written);

// Milliseconds of a monotonic clock, wrapping at 2^32.
std::uint32_t monotonicTickMs();
void sleepMs(int ms);

} // namespace platform
