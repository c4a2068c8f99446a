#pragma once
// Shared by the link tests: a port opened on a simulated line.

#include "link/serial_port.h"
#include "simulated_line.h"

#include <chrono>
#include <string>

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
