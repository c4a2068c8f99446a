#include "link/serial_port.h"

#include "link/line_settings.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

const int BaudRates[BaudRateCount] = {1200, 2400, 4800, 9600, 19200};

SerialPort* ThePort = new SerialPort;
PortSettings ThePortSettings;

std::uint32_t TickCount() { return platform::monotonicTickMs(); }

namespace {

platform::Parity parityOf(int code) {
  switch (code) {
  case 0: return platform::Parity::None;
  case 1: return platform::Parity::Odd;
  case 2: return platform::Parity::Even;
  case 3: return platform::Parity::Mark;
  case 4: return platform::Parity::Space;
  default: return platform::Parity::Keep;
  }
}

platform::StopBits stopBitsOf(int code) {
  switch (code) {
  case 0: return platform::StopBits::One;
  case 1: return platform::StopBits::OneAndHalf;
  case 2: return platform::StopBits::Two;
  default: return platform::StopBits::Keep;
  }
}

} // namespace

platform::LineSettings lineSettingsFor(int baudIndex, int parity, int stopBits) {
  platform::LineSettings line;
  line.baud = baudIndex >= 0 && baudIndex < BaudRateCount ? BaudRates[baudIndex] : BaudRates[0];
  line.parity = parityOf(parity);
  line.stopBits = stopBitsOf(stopBits);
  return line;
}

SerialPort::SerialPort() { Init(); }

SerialPort::~SerialPort() { Close(); }

void SerialPort::Init() {
  std::lock_guard lock(exchangeLock);
  const int fd = portHandle.exchange(ClosedHandle);
  platform::serialClose(fd);
  lost = false;
  portName.clear();
  portNumber = 0;
  baudIndex = 3;
  parity = 0;
  stopBits = 2;
  timeoutMs = 100;
  writePauseMs = 0;
  lastActivity = TickCount();
}

int SerialPort::Configure(const PortSettings& settings) {
  std::lock_guard lock(exchangeLock);
  platform::serialClose(portHandle.exchange(ClosedHandle));
  lost = false;
  portName = settings.portName != nullptr ? settings.portName : "";
  portNumber = settings.portNumber;
  baudIndex = settings.baudIndex;
  parity = settings.parity;
  stopBits = settings.stopBits;
  timeoutMs = settings.timeoutMs;
  writePauseMs = settings.writePauseMs;
  return 0;
}

namespace {

// A refused port says why on standard error, once a run for each port and
// reason, however often the search or the reopen tries it again. A device
// missing while the port is lost is no news: the loss is on the screen, and
// the name comes back with the device.
void sayRefused(const std::string& path, const platform::SerialRefusal& why, bool reopening) {
  if (path.empty() || (reopening && why.reason == platform::OpenRefusal::Missing))
    return;
  const std::string line = platform::refusalText(path, why);
  static std::mutex lock;
  static std::set<std::string> said;
  std::lock_guard guard(lock);
  if (line.empty() || !said.insert(line).second)
    return;
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

} // namespace

int SerialPort::openConfigured() {
  platform::SerialRefusal why;
  const int fd = platform::serialOpenExclusive(portName.c_str(), &why);
  if (fd < 0) {
    // Only a reopen runs while the port is lost.
    sayRefused(portName, why, lost.load());
    return -1;
  }
  // A line that refuses a setting stays open with what it keeps; the
  // exchanges then fail or succeed on their own.
  platform::serialSetLine(fd, lineSettingsFor(baudIndex, parity, stopBits));
  platform::serialPurge(fd, true, false);
  return fd;
}

int SerialPort::Open() {
  std::lock_guard lock(exchangeLock);
  // Opening twice would leak the first descriptor and keep the line locked.
  platform::serialClose(portHandle.exchange(ClosedHandle));
  lost = false;
  const int fd = openConfigured();
  if (fd < 0)
    return -1;
  portHandle = fd;
  return 0;
}

int SerialPort::Close() {
  std::lock_guard lock(exchangeLock);
  platform::serialClose(portHandle.exchange(ClosedHandle));
  lost = false;
  return 0;
}

// Called by the transfers, which run under `exchangeLock` (the exchanges
// take it), so no other exchange uses the descriptor meanwhile. Keeping the
// dead descriptor would also keep the device's name: a pulled ttyUSB0
// held open makes the new adapter ttyUSB1.
void SerialPort::dropVanished(int fd) {
  int expected = fd;
  if (!portHandle.compare_exchange_strong(expected, ClosedHandle))
    return;
  platform::serialClose(fd);
  lastReopenTry = reopenClock();
  lost = true;
}

// The first try comes one interval after the loss: the device that went
// has not come back sooner, and a name that lingers for a moment (udev
// removes it after the hang-up) would only be found dead again.
void SerialPort::reopenIfDue() {
  if (!lost.load() || portHandle.load() != ClosedHandle)
    return;
  const std::uint32_t now = reopenClock();
  const std::uint32_t interval = static_cast<std::uint32_t>(reopenIntervalMs > 0 ? reopenIntervalMs : 0);
  if (now - lastReopenTry.load() < interval)
    return;
  lastReopenTry = now;
  const int fd = openConfigured();
  if (fd < 0)
    return;
  portHandle = fd;
  lost = false;
}

int SerialPort::Write(const unsigned char* data, int& count) {
  reopenIfDue();
  while (TickCount() - lastActivity.load() < static_cast<std::uint32_t>(writePauseMs > 0 ? writePauseMs : 0))
    platform::sleepMs(1);

  int result = -1;
  int gone = ClosedHandle;
  {
    std::lock_guard lock(writeLock);
    const int fd = portHandle.load();
    if (fd == ClosedHandle) {
      count = 0;
    } else {
      // There is no error state to clear on a POSIX line after a failed
      // purge; the write goes ahead either way.
      platform::serialPurge(fd, true, true);
      const std::size_t size = count > 0 ? static_cast<std::size_t>(count) : 0;
      std::size_t written = 0;
      const auto status = platform::serialWrite(fd, data, size, timeoutMs + static_cast<int>(size), written);
      count = static_cast<int>(written);
      result = status == platform::IoStatus::Ok ? 0 : -1;
      if (result != 0)
        gone = fd;
    }
  }
  if (gone != ClosedHandle)
    dropVanished(gone);
  lastActivity = TickCount();
  return result;
}

int SerialPort::Read(unsigned char* buffer, int count, int& got) {
  return ReadWithin(buffer, count, got, timeoutMs, timeoutMs + (count > 0 ? count : 0));
}

int SerialPort::ReadWithin(unsigned char* buffer, int count, int& got, int intervalMs, int totalMs) {
  got = 0;
  const int fd = portHandle.load();
  if (fd == ClosedHandle)
    return -1;
  const std::size_t size = count > 0 ? static_cast<std::size_t>(count) : 0;
  std::size_t n = 0;
  const auto status = platform::serialRead(fd, buffer, size, intervalMs, totalMs, n);
  got = static_cast<int>(n);
  // A line that hangs up fails the read; one whose device node went
  // without a hang-up only stays quiet, so a read that brought nothing
  // looks whether the line is still there.
  if (status != platform::IoStatus::Ok || (n == 0 && size > 0 && platform::serialLineGone(fd))) {
    dropVanished(fd);
    return -1;
  }
  return 0;
}
