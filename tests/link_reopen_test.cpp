// A line that goes away under the open port (the adapter pulled, the
// simulator ended) is closed and its name tried again once an interval,
// with the same settings and the same checks; a line that is only silent
// stays open.

#include "link/device.h"
#include "link_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

std::vector<sim::SensorConfig> sensor5() { return {sim::SensorConfig{.number = 5}}; }

std::atomic<std::uint32_t> gNow{1000};
std::uint32_t testClock() { return gNow.load(); }

// A port on the device link with the test's clock and the real interval.
class PortOnLink {
public:
  explicit PortOnLink(const std::string& path, int timeoutMs = 300) {
    port.reopenClock = testClock;
    port.reopenIntervalMs = 1000;
    port.Configure(settingsFor(path, timeoutMs));
  }
  // The identify request to sensor 5.
  int identify() {
    unsigned char out[ExchangeResultSize] = {};
    return device.QueryInfo(5, out);
  }

  SerialPort port;
  VELMTARVEK1 device{5, &port};
};

} // namespace

TEST(LineReturn, AVanishedLineIsTriedAgainUnderItsNameOnceAnInterval) {
  auto first = std::make_unique<sim::SimulatedLine>(sensor5());
  DeviceLink link(first->slavePath());
  PortOnLink p(link.path());
  ASSERT_EQ(p.port.Open(), 0);
  ASSERT_EQ(p.identify(), 0);

  first->hangUp();
  EXPECT_EQ(p.identify(), -1);
  EXPECT_TRUE(p.port.lineLost());
  EXPECT_FALSE(p.port.isOpen()) << "the dead descriptor is kept";
  first.reset();

  // udev points the name at the new device.
  sim::SimulatedLine second(sensor5());
  const termios found = second.slaveTermios();
  link.repoint(second.slavePath());
  gNow += 999;
  EXPECT_EQ(p.identify(), -1) << "tried again before the interval";
  EXPECT_TRUE(second.frames().empty());
  gNow += 1;
  p.identify();
  EXPECT_TRUE(p.port.isOpen());
  EXPECT_FALSE(p.port.lineLost());
  EXPECT_TRUE(second.waitForFrames(1, 2s)) << "the new device under the name gets no request";
  EXPECT_EQ(second.slaveBaud(), 1200) << "reopened with other settings";

  p.port.Close();
  EXPECT_EQ(termiosDifference(second.slaveTermios(), found), "") << "the reopened line keeps our settings";
}

// The name is tried with every check of an open: what it names meanwhile
// is taken only when it is a free terminal.
TEST(LineReturn, TheNameIsTakenAgainOnlyAsAFreeLine) {
  auto first = std::make_unique<sim::SimulatedLine>(sensor5());
  DeviceLink link(first->slavePath());
  PortOnLink p(link.path());
  ASSERT_EQ(p.port.Open(), 0);
  first->hangUp();
  ASSERT_EQ(p.identify(), -1);
  ASSERT_TRUE(p.port.lineLost());
  first.reset();

  sim::SimulatedLine next(sensor5());
  const std::string file = link.folder() + "/table.bin";
  const std::string contents = "not a line";
  {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, contents.data(), contents.size()), static_cast<ssize_t>(contents.size()));
    ::close(fd);
  }
  const int holder = ::open(next.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);

  const struct {
    const char* what;
    std::function<void()> meanwhile;
  } rows[] = {
      {"no device under the name", [&] { link.remove(); }},
      {"a regular file under the name", [&] { link.repoint(file); }},
      {"a line another program holds", [&] { link.repoint(next.slavePath()); }},
  };
  for (const auto& r : rows) {
    r.meanwhile();
    gNow += 1000;
    EXPECT_EQ(p.identify(), -1) << r.what;
    EXPECT_TRUE(p.port.lineLost()) << r.what;
    EXPECT_FALSE(p.port.isOpen()) << r.what;
  }
  EXPECT_TRUE(next.frames().empty()) << "a request reached the held line";
  EXPECT_EQ(std::filesystem::file_size(file), contents.size()) << "the file was written to";

  ::close(holder);
  gNow += 1000;
  p.identify();
  EXPECT_TRUE(p.port.isOpen()) << "the line did not come back once free";
  EXPECT_TRUE(next.waitForFrames(1, 2s));

  // A port closed on purpose tries nothing any more.
  next.hangUp();
  ASSERT_EQ(p.identify(), -1);
  ASSERT_TRUE(p.port.lineLost());
  p.port.Close();
  EXPECT_FALSE(p.port.lineLost());
  sim::SimulatedLine later(sensor5());
  link.repoint(later.slavePath());
  gNow += 5000;
  EXPECT_EQ(p.identify(), -1) << "a closed port opened its line again";
  EXPECT_TRUE(later.frames().empty());
}

// A sensor that does not answer, or answers garbled, is not a line that
// went away: the port stays open and nothing is reopened.
TEST(LineReturn, ASilentOrGarbledLineStaysOpen) {
  sim::SimulatedLine line(sensor5());
  PortOnLink p(line.slavePath());
  ASSERT_EQ(p.port.Open(), 0);
  const struct {
    const char* what;
    sim::Fault fault;
  } rows[] = {
      {"silence", sim::Fault::Silence},
      {"a short reply", sim::Fault::ShortReply},
      {"a bad CRC", sim::Fault::BadCrc},
  };
  for (const auto& r : rows) {
    line.setFault(5, {.kind = r.fault});
    gNow += 1000;
    EXPECT_NE(p.identify(), 0) << r.what;
    EXPECT_TRUE(p.port.isOpen()) << r.what;
    EXPECT_FALSE(p.port.lineLost()) << r.what;
  }
  line.clearFault(5);
  EXPECT_EQ(p.identify(), 0);
}
