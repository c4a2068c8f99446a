#pragma once
// Shared by the link tests: a port opened on a simulated line.

#include "link/serial_port.h"
#include "simulated_line.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <stdlib.h>
#include <termios.h>

inline PortSettings settingsFor(const std::string& path, int timeoutMs, int baudIndex = 0) {
  PortSettings s;
  s.portName = path.c_str();
  s.portNumber = 3;
  s.baudIndex = baudIndex;
  s.parity = 0;
  s.stopBits = 0;
  s.timeoutMs = timeoutMs;
  return s;
}

// Configures and opens `port` on the line's slave; true when it opened.
inline bool openOn(SerialPort& port, const sim::SimulatedLine& line, int timeoutMs, int baudIndex = 0) {
  port.Configure(settingsFor(line.slavePath(), timeoutMs, baudIndex));
  return port.Open() == 0;
}

template <class F>
std::chrono::milliseconds timed(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

// What differs between two terminal settings records, or empty when they
// are the same (flags, control characters and speeds).
inline std::string termiosDifference(const termios& a, const termios& b) {
  std::string out;
  const auto field = [&](const char* name, unsigned long x, unsigned long y) {
    if (x == y)
      return;
    char text[96];
    std::snprintf(text, sizeof text, "%s%s 0x%lx, not 0x%lx", out.empty() ? "" : "; ", name, x, y);
    out += text;
  };
  field("c_iflag", a.c_iflag, b.c_iflag);
  field("c_oflag", a.c_oflag, b.c_oflag);
  field("c_cflag", a.c_cflag, b.c_cflag);
  field("c_lflag", a.c_lflag, b.c_lflag);
  field("input speed", cfgetispeed(&a), cfgetispeed(&b));
  field("output speed", cfgetospeed(&a), cfgetospeed(&b));
  if (std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) != 0)
    out += out.empty() ? "control characters" : "; control characters";
  return out;
}

// A link to a line's device in a folder of its own, as /dev/serial/by-id
// names a line; repointed as udev does when a new device comes (a new link
// renamed over the old one, so the name is never missing in between).
class DeviceLink {
public:
  explicit DeviceLink(const std::string& target) {
    char folder[] = "/tmp/line-link-XXXXXX";
    if (::mkdtemp(folder) == nullptr)
      return;
    folder_ = folder;
    path_ = folder_ + "/usb-Sensor_Line-if00";
    std::filesystem::create_symlink(target, path_);
  }
  ~DeviceLink() {
    std::error_code ignored;
    if (!folder_.empty())
      std::filesystem::remove_all(folder_, ignored);
  }
  DeviceLink(const DeviceLink&) = delete;
  DeviceLink& operator=(const DeviceLink&) = delete;

  const std::string& path() const { return path_; }
  const std::string& folder() const { return folder_; }

  void repoint(const std::string& target) {
    const std::string next = path_ + ".new";
    std::filesystem::create_symlink(target, next);
    std::filesystem::rename(next, path_);
  }
  void remove() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }

private:
  std::string folder_;
  std::string path_;
};
