#pragma once
// Which serial devices the machine has, and the COM number each is listed as.

#include <string>
#include <vector>

namespace platform {

struct PortEntry {
  int number;          // 1..100
  std::string path;    // device path to open
};

inline constexpr int MaxComNumber = 100;

// Where discovery looks; tests point these at a fake tree.
struct PortRoots {
  std::string sysClassTty = "/sys/class/tty";
  std::string dev = "/dev";
};

// Ports found in sysfs, in COM-number order: ttySk is COM(k+1) when its
// `type` is not 0 (a real UART); every other tty with a `device` link takes
// the lowest free numbers in natural name order (ttyUSB2 before ttyUSB10).
// Entries whose device node is missing are left out.
std::vector<PortEntry> discoverPorts(const PortRoots& roots);

// The VELMORA_SERIALCOMM format: "COM3=/dev/pts/4;COM7=/dev/ttyUSB0", in the
// order given. Malformed items, numbers outside 1..100, empty paths and
// repeated numbers are skipped (the first stays). `problems`, when given,
// gets one line for each skipped item, and one when the text holds no item
// at all, each naming the variable and the form it takes.
std::vector<PortEntry> parseSerialComm(const std::string& text, std::vector<std::string>* problems = nullptr);

// The table the tool uses: parseSerialComm of VELMORA_SERIALCOMM when that
// variable is set, its problems printed on standard error (once for each
// value, however often the table is read), else discoverPorts with the system
// roots.
std::vector<PortEntry> systemPortTable();

} // namespace platform
