// The serial port on a pseudo-terminal: open, line settings, raw bytes,
// time-outs, purge and failures.

#include "link/line_settings.h"
#include "link_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <numeric>
#include <thread>

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes everyByte() {
  Bytes all(256);
  std::iota(all.begin(), all.end(), 0);
  return all;
}

// Reads until `want` bytes came or the port's time-outs end the reads.
Bytes readAll(SerialPort& port, std::size_t want) {
  Bytes got;
  while (got.size() < want) {
    unsigned char buf[256];
    int n = 0;
    if (port.Read(buf, static_cast<int>(std::min<std::size_t>(sizeof buf, want - got.size())), n) != 0 || n == 0)
      break;
    got.insert(got.end(), buf, buf + n);
  }
  return got;
}

} // namespace

TEST(SerialPortLine, PassesEveryByteUnchangedAndEchoesNothing) {
  sim::SimulatedLine line; // no sensors: nothing answers
  SerialPort port;
  ASSERT_TRUE(openOn(port, line, 100));

  // Line feed, carriage return, XON, XOFF, NUL and 0xFF are the bytes a
  // cooked terminal would change or swallow.
  const Bytes all = everyByte();
  int count = static_cast<int>(all.size());
  ASSERT_EQ(port.Write(all.data(), count), 0);
  EXPECT_EQ(count, 256);
  for (int i = 0; i < 100 && line.rawReceived().size() < all.size(); ++i)
    std::this_thread::sleep_for(5ms);
  EXPECT_EQ(line.rawReceived(), all);

  line.clearLog();
  line.sendRaw(all);
  EXPECT_EQ(readAll(port, all.size()), all);
  std::this_thread::sleep_for(30ms);
  EXPECT_TRUE(line.rawReceived().empty()) << "the line echoed bytes back";
}

TEST(SerialPortLine, OpensForThisProgramAlone) {
  sim::SimulatedLine line;
  struct Holder {
    const char* what;
    std::function<int(const std::string&)> hold; // returns an fd to close, or -1
    std::function<void()> release;
  };
  SerialPort first;
  const Holder holders[] = {
      {"another SerialPort",
       [&](const std::string&) { return openOn(first, line, 50) ? 0 : -2; }, [&] { first.Close(); }},
      {"a program holding a lock",
       [](const std::string& p) {
         const int fd = ::open(p.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
         return fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? fd : -2;
       },
       [] {}},
  };
  // Holders in other processes, with and without a lock, are in
  // link_holder_test.cpp.
  for (const auto& h : holders) {
    const int fd = h.hold(line.slavePath());
    ASSERT_NE(fd, -2) << h.what;
    SerialPort second;
    EXPECT_EQ((second.Configure(settingsFor(line.slavePath(), 50)), second.Open()), -1) << h.what;
    EXPECT_FALSE(second.isOpen()) << h.what;
    h.release();
    if (fd > 0)
      ::close(fd);
    // Once the holder lets go, the line opens; and closing it again leaves
    // nothing behind that would keep the next opener out.
    EXPECT_EQ(second.Open(), 0) << h.what;
    second.Close();
    EXPECT_EQ(second.Open(), 0) << h.what;
  }

  SerialPort missing;
  missing.Configure(settingsFor("/dev/pts/does-not-exist", 50));
  EXPECT_EQ(missing.Open(), -1);
  EXPECT_FALSE(missing.isOpen());
  PortSettings none; // no path at all
  missing.Configure(none);
  EXPECT_EQ(missing.Open(), -1);
}

// A path that names no terminal is a missing port, and nothing is written
// to it or set on it: a file, a disk or a FIFO named by mistake keeps its
// bytes.
TEST(SerialPortLine, OnlyATerminalOpens) {
  char folder[] = "/tmp/not-a-port-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string dir = folder;
  const std::string file = dir + "/table.bin";
  Bytes contents(512);
  std::iota(contents.begin(), contents.end(), 0); // wraps: every byte twice
  {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, contents.data(), contents.size()), static_cast<ssize_t>(contents.size()));
    ::close(fd);
  }
  const std::string link = dir + "/usb-Not_A_Line-if00";
  ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
  const std::string fifo = dir + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A reader on the FIFO, so that a request written to it would be seen.
  const int fifoReader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fifoReader, 0);

  const auto fileBytes = [&] {
    Bytes got(4096);
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    const ssize_t n = fd >= 0 ? ::read(fd, got.data(), got.size()) : -1;
    if (fd >= 0)
      ::close(fd);
    got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return got;
  };

  const struct {
    const char* what;
    std::string path;
  } rows[] = {
      {"a regular file", file},
      {"a link to a regular file", link},
      {"a directory", dir},
      {"a FIFO", fifo},
      {"/dev/null, a character device but no terminal", "/dev/null"},
  };
  for (const auto& r : rows) {
    SerialPort port;
    port.Configure(settingsFor(r.path, 50));
    EXPECT_EQ(port.Open(), -1) << r.what;
    EXPECT_FALSE(port.isOpen()) << r.what;
    const unsigned char identify[3] = {1, 5, 0xFB};
    int count = 3;
    EXPECT_EQ(port.Write(identify, count), -1) << r.what;
    EXPECT_EQ(count, 0) << r.what;
    port.Close();
    EXPECT_EQ(fileBytes(), contents) << r.what << ": the file changed";
    unsigned char buf[16];
    // No byte waits: end of file with no writer, or nothing to read.
    EXPECT_LE(::read(fifoReader, buf, sizeof buf), 0) << r.what << ": bytes reached the FIFO";
  }

  ::close(fifoReader);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

TEST(SerialPortLine, SettingsReadBackFromTheLine) {
  sim::SimulatedLine line;
  struct Row {
    int baudIndex, stopBits;
    speed_t speed;
    bool twoStops;
  };
  // Stop bits 3 keep what the line had: before that row the line is given
  // two stop bits of its own (every close puts the line's settings back).
  const Row rows[] = {
      {0, 0, B1200, false}, {1, 2, B2400, true}, {2, 0, B4800, false}, {3, 0, B9600, false},
      {4, 2, B19200, true}, {5, 2, B1200, true}, {-1, 3, B1200, true},
      {3, 1, B9600, true}, // no 1.5 stop bits on a terminal: two
  };
  SerialPort port;
  for (const auto& r : rows) {
    if (r.stopBits < 0 || r.stopBits > 2) {
      const int fd = ::open(line.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      termios own{};
      ASSERT_EQ(tcgetattr(fd, &own), 0);
      own.c_cflag |= CSTOPB;
      ASSERT_EQ(tcsetattr(fd, TCSANOW, &own), 0);
      ::close(fd);
    }
    PortSettings s = settingsFor(line.slavePath(), 50, r.baudIndex);
    s.stopBits = r.stopBits;
    port.Configure(s);
    ASSERT_EQ(port.Open(), 0);
    const termios t = line.slaveTermios();
    const auto row = testing::Message() << "baud index " << r.baudIndex << " stop bits " << r.stopBits;
    EXPECT_EQ(cfgetospeed(&t), r.speed) << row;
    EXPECT_EQ(cfgetispeed(&t), r.speed) << row;
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8)) << row;
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, r.twoStops) << row;
    EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD)) << row;
    EXPECT_EQ(t.c_lflag & (ECHO | ECHONL | ICANON | ISIG | IEXTEN), 0u) << row;
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP), 0u) << row;
    EXPECT_EQ(t.c_oflag & OPOST, 0u) << row;
    port.Close();
  }
}

// A pseudo-terminal drops parity, so the parity codes are checked on the
// termios record the backend would hand to the line.
TEST(SerialPortLine, ParityCodes) {
  struct Row {
    int parity;
    tcflag_t bits; // PARENB | PARODD | CMSPAR
  };
  const Row rows[] = {
      {0, 0},
      {1, PARENB | PARODD},
      {2, PARENB},
      {3, PARENB | PARODD | CMSPAR},
      {4, PARENB | CMSPAR},
      {5, PARENB | PARODD}, // keeps the line's own (odd, below)
      {-1, PARENB | PARODD},
  };
  for (const auto& r : rows) {
    termios t{};
    t.c_cflag = CS7 | PARENB | PARODD;
    t.c_iflag = ICRNL | IXON;
    t.c_lflag = ECHO | ICANON;
    ASSERT_TRUE(platform::applyLineSettings(t, lineSettingsFor(0, r.parity, 0))) << r.parity;
    EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR), r.bits) << r.parity;
    EXPECT_EQ((t.c_iflag & INPCK) != 0, r.bits != 0) << "parity check follows parity, code " << r.parity;
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  }
}

TEST(SerialPortLine, ReadEndsOnCountTotalTimeOrGap) {
  sim::SimulatedLine line;
  SerialPort port;
  constexpr int timeout = 60;
  ASSERT_TRUE(openOn(port, line, timeout));
  unsigned char buf[200];
  int got = -1;

  // Silence: success with no byte after timeoutMs + n.
  auto took = timed([&] { EXPECT_EQ(port.Read(buf, 8, got), 0); });
  EXPECT_EQ(got, 0);
  EXPECT_GE(took, std::chrono::milliseconds(timeout + 8));
  EXPECT_LT(took, std::chrono::milliseconds(timeout + 8 + 150));

  // Seven of eight bytes: success with seven after the total time-out.
  line.sendRaw({1, 2, 3, 4, 5, 6, 7});
  took = timed([&] { EXPECT_EQ(port.Read(buf, 8, got), 0); });
  EXPECT_EQ(got, 7);
  EXPECT_GE(took, std::chrono::milliseconds(timeout));

  // All bytes there: returns at once.
  line.sendRaw({1, 2, 3, 4, 5, 6, 7, 8, 9});
  std::this_thread::sleep_for(20ms);
  took = timed([&] { EXPECT_EQ(port.Read(buf, 8, got), 0); });
  EXPECT_EQ(got, 8);
  EXPECT_LT(took, 30ms);
  EXPECT_EQ((port.Read(buf, 8, got), got), 1) << "the ninth byte waits for the next read";

  // A gap of more than timeoutMs after a byte ends a long read well before
  // its total of timeoutMs + 200 ms.
  line.sendRaw({0xAA});
  took = timed([&] { EXPECT_EQ(port.Read(buf, 200, got), 0); });
  EXPECT_EQ(got, 1);
  EXPECT_GE(took, std::chrono::milliseconds(timeout));
  EXPECT_LT(took, std::chrono::milliseconds(timeout + 150));

  // A hang-up is a failed read, at once.
  line.hangUp();
  took = timed([&] { EXPECT_EQ(port.Read(buf, 8, got), -1); });
  EXPECT_LT(took, std::chrono::milliseconds(timeout));
  port.Close();
  EXPECT_EQ(port.Read(buf, 8, got), -1);
  EXPECT_EQ(got, 0);
}

TEST(SerialPortLine, WriteFailsOnAClosedOrDeadLine) {
  const unsigned char frame[3] = {1, 5, 0xFB};
  SerialPort port;
  int count = 3;
  EXPECT_EQ(port.Write(frame, count), -1);
  EXPECT_EQ(count, 0);

  sim::SimulatedLine line;
  ASSERT_TRUE(openOn(port, line, 50));
  count = 3;
  EXPECT_EQ(port.Write(frame, count), 0);
  EXPECT_EQ(count, 3);
  line.hangUp();
  count = 3;
  EXPECT_EQ(port.Write(frame, count), -1) << "a failed system write is not success";
}

TEST(SerialPortLine, ConfigureClosesAndKeepsItsOwnPath) {
  sim::SimulatedLine line;
  SerialPort port;
  EXPECT_EQ(port.Close(), 0); // closing a closed port does nothing
  std::string path = line.slavePath();
  PortSettings s = settingsFor(path, 50);
  port.Configure(s);
  path.assign(path.size(), 'x'); // the caller's text changes; the port kept a copy
  ASSERT_EQ(port.Open(), 0);
  EXPECT_EQ(port.portName, line.slavePath());
  port.Configure(settingsFor(line.slavePath(), 80));
  EXPECT_FALSE(port.isOpen());
  EXPECT_EQ(port.timeoutMs, 80);
  EXPECT_EQ(port.Open(), 0);
}

TEST(SerialPortLine, WriteWaitsOutThePauseSinceTheLastTransfer) {
  sim::SimulatedLine line;
  SerialPort port;
  PortSettings s = settingsFor(line.slavePath(), 50);
  s.writePauseMs = 40;
  port.Configure(s);
  ASSERT_EQ(port.Open(), 0);
  const unsigned char frame[3] = {1, 5, 0xFB};
  int count = 3;
  port.lastActivity = TickCount();
  const auto paused = timed([&] { port.Write(frame, count); });
  EXPECT_GE(paused, 35ms);
  port.lastActivity = TickCount() - 1000; // long ago: no pause
  const auto unpaused = timed([&] { port.Write(frame, count); });
  EXPECT_LT(unpaused, 20ms);
}
