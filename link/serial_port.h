#pragma once
// The one serial port through which the tool reaches the sensor line.
//
// Calling order: Configure, Open, any number of exchanges (link/device.h),
// then Close or another Configure. Every exchange holds `exchangeLock` from
// the purge of its request to the end of its reply read, so two threads that
// share the port never interleave their frames.
//
// A line that goes away under the open port (the adapter pulled, the
// simulator ended) is closed at the transfer that finds it gone, and the
// same name is opened again, with the same settings and checks, at the
// first write after each `reopenIntervalMs`: a new device under that name
// (udev's by-id link, the same ttyUSB0) is served without a restart.
// Meanwhile every exchange fails at once, as on a closed port.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

// What a caller fills before SerialPort::Configure. `portName` is not owned:
// it points at the path ComDevicePath (link/port_list.h) chose, or is null
// when that number has no device.
struct PortSettings {
  const char* portName = nullptr;
  int portNumber = 0;   // the COM number, shown in the status bar
  int baudIndex = 0;    // index into BaudRates; any other value means 1200
  int parity = 0;       // 0 none, 1 odd, 2 even, 3 mark, 4 space; other values keep the line's own
  int stopBits = 0;     // 0 one, 1 one and a half, 2 two; other values keep the line's own
  int timeoutMs = 0;    // read and write time-out
  int writePauseMs = 0; // least time from the last transfer to the next write; 0 = none
};

inline constexpr int BaudRateCount = 5;
extern const int BaudRates[BaudRateCount]; // 1200, 2400, 4800, 9600, 19200

// Milliseconds since an arbitrary start, wrapping at 2^32 (the tick count the
// write pause and `lastActivity` are measured in).
std::uint32_t TickCount();

class SerialPort {
public:
  static constexpr int ClosedHandle = -1;

  SerialPort(); // runs Init
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Gives every field its starting value (closed, 9600 baud index, two stop
  // bits, 100 ms). Closes the port first if it is open.
  void Init();

  // Closes the port if open, copies the settings and takes its own copy of
  // the path; they take effect at the next Open. Always 0.
  int Configure(const PortSettings& settings);

  // Opens the configured path for this program alone, sets 8 data bits, the
  // baud rate, parity and stop bits, raw binary mode and the time-outs, and
  // clears the receive buffer. 0 opened, -1 not opened (no path, no device,
  // no terminal, the user's own terminal, or held by another program).
  int Open();

  // Closes the handle if open, putting back the line's settings from before
  // the open; a vanished line is no longer tried. Always 0; the path copy
  // stays.
  int Close();

  // On a line that went away, first tries the name again when the interval
  // has passed. Waits out the write pause, then under `writeLock` purges the
  // port (stale bytes from the line are dropped) and writes the frame.
  // `count` is read and then set to the number of bytes that left. 0 written
  // (also when the time-out let fewer bytes out), -1 port not open or the
  // system write failed (a line found gone is closed). Sets `lastActivity`
  // in every case.
  int Write(const unsigned char* data, int& count);

  // Reads up to `count` bytes into `buffer`. Ends when `count` bytes came,
  // when timeoutMs + count ms have passed, or when more than timeoutMs pass
  // between two bytes after the first one. 0 with `got` bytes (fewer than
  // asked on a time-out, possibly none); -1 when the port is not open, or the
  // line hung up, failed or lost its device node (`got` then holds what came
  // before); such a line is closed.
  int Read(unsigned char* buffer, int count, int& got);
  // The same read with its own times: ends when `count` bytes came, when
  // `totalMs` have passed, or when more than `intervalMs` pass between two
  // bytes after the first one.
  int ReadWithin(unsigned char* buffer, int count, int& got, int intervalMs, int totalMs);

  bool isOpen() const { return portHandle.load() != ClosedHandle; }
  // Whether the open line went away and its name is being tried again.
  bool lineLost() const { return lost.load(); }

  // Fields. Configure, Open and Close take `exchangeLock`, so an exchange on
  // another thread never sees them change half-way.
  std::atomic<int> portHandle{ClosedHandle};
  std::string portName;
  int portNumber = 0;
  int baudIndex = 3;
  int parity = 0;
  int stopBits = 2;
  int timeoutMs = 100;
  int writePauseMs = 0;
  std::atomic<std::uint32_t> lastActivity{0}; // end of the last write or 8-byte reply read
  std::mutex writeLock;                       // the purge and the write of one frame

  // The least time between two tries of a vanished line's name, and the
  // clock it is measured on (tests put in their own).
  int reopenIntervalMs = 1000;
  std::uint32_t (*reopenClock)() = &TickCount;

  // Held by each exchange from its purge and write to the end of its reply
  // read. Never held while waiting for the user-interface thread.
  std::mutex exchangeLock;

private:
  // Open's work on the configured path: the descriptor, or -1.
  int openConfigured();
  // Closes `fd` as a vanished line when it is still the port's, and starts
  // trying its name again.
  void dropVanished(int fd);
  void reopenIfDue();

  std::atomic<bool> lost{false};
  std::atomic<std::uint32_t> lastReopenTry{0};
};

extern SerialPort* ThePort;          // made at start-up, lives until the process ends
extern PortSettings ThePortSettings; // the one settings record the search and connection fill
