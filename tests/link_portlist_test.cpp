// The port list: discovery from a sysfs tree, the VELMORA_SERIALCOMM table,
// and the paths handed to SerialPort::Open.

#include "link/port_list.h"
#include "link/serial_port.h"
#include "platform/port_table_linux.h"
#include "simulated_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A fake /sys/class/tty and /dev in a temporary folder.
struct FakeTree {
  fs::path root = fs::temp_directory_path() / ("velmora-tty-" + std::to_string(::getpid()) + "-" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
  platform::PortRoots roots{(root / "sys").string(), (root / "dev").string()};

  FakeTree() {
    fs::remove_all(root);
    fs::create_directories(roots.sysClassTty);
    fs::create_directories(roots.dev);
  }
  ~FakeTree() { fs::remove_all(root); }

  // A tty with a device link (or not), an optional UART type, and a /dev node.
  void tty(const std::string& name, bool device = true, int type = -1, bool node = true) {
    const fs::path dir = fs::path(roots.sysClassTty) / name;
    fs::create_directories(dir);
    if (device)
      fs::create_directories(dir / "device");
    if (type >= 0)
      std::ofstream(dir / "type") << type << "\n";
    if (node)
      std::ofstream(fs::path(roots.dev) / name) << "";
  }

  std::vector<std::pair<int, std::string>> table() const {
    std::vector<std::pair<int, std::string>> out;
    for (const auto& e : platform::discoverPorts(roots))
      out.emplace_back(e.number, fs::path(e.path).filename().string());
    return out;
  }
};

struct EnvGuard {
  std::string saved;
  bool had;
  EnvGuard() : had(std::getenv("VELMORA_SERIALCOMM") != nullptr) {
    if (had)
      saved = std::getenv("VELMORA_SERIALCOMM");
  }
  ~EnvGuard() {
    if (had)
      setenv("VELMORA_SERIALCOMM", saved.c_str(), 1);
    else
      unsetenv("VELMORA_SERIALCOMM");
  }
};

using Table = std::vector<std::pair<int, std::string>>;

} // namespace

TEST(PortDiscovery, NumbersUartsByIndexAndOthersByFreeSlot) {
  FakeTree t;
  t.tty("ttyS0", true, 4);  // real UART: COM1
  t.tty("ttyS1", true, 0);  // placeholder: not listed, COM2 stays free
  t.tty("ttyS2", true, 4);  // COM3
  t.tty("ttyS150", true, 4); // beyond COM100
  t.tty("ttyUSB10");
  t.tty("ttyUSB2");
  t.tty("ttyACM0");
  t.tty("rfcomm0");
  t.tty("ttyAMA0");
  t.tty("ttyUSB3", true, -1, false); // sysfs entry without a device node
  t.tty("console", true);
  t.tty("tty0", false);
  t.tty("tty7", true);  // virtual consoles are no ports even with a device
  t.tty("ptmx", false);
  t.tty("ttyp0", true); // old-style pty
  t.tty("ttyX9", false); // no device link

  EXPECT_EQ(t.table(), (Table{{1, "ttyS0"},
                              {2, "rfcomm0"},
                              {3, "ttyS2"},
                              {4, "ttyACM0"},
                              {5, "ttyAMA0"},
                              {6, "ttyUSB2"},
                              {7, "ttyUSB10"}}));

  FakeTree empty;
  fs::remove_all(empty.roots.sysClassTty);
  EXPECT_TRUE(empty.table().empty()) << "no tty class at all: no ports, no error";
}

TEST(PortDiscovery, SerialCommTable) {
  struct Row {
    const char* text;
    Table want;
  };
  const Row rows[] = {
      {"COM3=/dev/pts/4;COM1=/dev/ttyUSB0", {{3, "/dev/pts/4"}, {1, "/dev/ttyUSB0"}}}, // order kept
      {" COM7 = /dev/serial/by-id/usb-x ; ;", {{7, "/dev/serial/by-id/usb-x"}}},
      {"com12=/dev/a", {{12, "/dev/a"}}},
      {"COM100=/dev/a;COM101=/dev/b;COM0=/dev/c;COM-1=/dev/d;COM01=/dev/e", {{100, "/dev/a"}}},
      {"COM2=;COM=/dev/x;LPT1=/dev/y;COM2/dev/z;COMx=/dev/w", {}},
      {"COM4=/dev/a;COM4=/dev/b", {{4, "/dev/a"}}},
      {"", {}},
  };
  for (const auto& r : rows) {
    Table got;
    for (const auto& e : platform::parseSerialComm(r.text))
      got.emplace_back(e.number, e.path);
    EXPECT_EQ(got, r.want) << r.text;
  }
}

// A table that names no port says why, one line for each entry it skips;
// good entries say nothing.
TEST(PortDiscovery, SerialCommTableTellsWhatItSkips) {
  const std::string form =
      ": each entry must be COMn=path with n from 1 to 100 (e.g. COM3=/dev/ttyUSB0), entries separated by ';'";
  const std::string empty = "VELMORA_SERIALCOMM is empty, so no port is listed" + form;
  const auto skipped = [&](const std::string& item) { return "VELMORA_SERIALCOMM: skipped \"" + item + "\"" + form; };
  struct Row {
    std::string text;
    Table want;
    std::vector<std::string> lines;
  };
  const Row rows[] = {
      {"/dev/pts/11", {}, {skipped("/dev/pts/11")}},
      {"COM3:/dev/pts/11", {}, {skipped("COM3:/dev/pts/11")}},
      {"COM0=/dev/ttyS0", {}, {skipped("COM0=/dev/ttyS0")}},
      {"", {}, {empty}},
      {"  ; ;", {}, {empty}},
      {"COM101=/dev/b;COM01=/dev/e;COM-1=/dev/d;COM2=;COM=/dev/x;LPT1=/dev/y;COMx=/dev/w",
       {},
       {skipped("COM101=/dev/b"), skipped("COM01=/dev/e"), skipped("COM-1=/dev/d"), skipped("COM2="),
        skipped("COM=/dev/x"), skipped("LPT1=/dev/y"), skipped("COMx=/dev/w")}},
      {"COM3=/dev/pts/4; /dev/pts/5 ;COM7=/dev/a", {{3, "/dev/pts/4"}, {7, "/dev/a"}}, {skipped("/dev/pts/5")}},
      {"COM4=/dev/a;COM4=/dev/b",
       {{4, "/dev/a"}},
       {"VELMORA_SERIALCOMM: skipped \"COM4=/dev/b\": COM4 is given before, and the first one is used"}},
      // Good tables, trailing and doubled separators included, print nothing.
      {"COM3=/dev/pts/4;COM1=/dev/ttyUSB0", {{3, "/dev/pts/4"}, {1, "/dev/ttyUSB0"}}, {}},
      {" COM7 = /dev/serial/by-id/usb-x ; ;", {{7, "/dev/serial/by-id/usb-x"}}, {}},
      {"com100=/dev/a;", {{100, "/dev/a"}}, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE("VELMORA_SERIALCOMM=\"" + r.text + "\"");
    std::vector<std::string> lines;
    Table got;
    for (const auto& e : platform::parseSerialComm(r.text, &lines))
      got.emplace_back(e.number, e.path);
    EXPECT_EQ(got, r.want);
    EXPECT_EQ(lines, r.lines);
  }
}

// The tool reads the table at each search: the lines reach standard error
// with the first read of a value, not again with every search.
TEST(PortList, ABadTableIsToldOnStandardErrorOnceForEachValue) {
  EnvGuard env;
  setenv("VELMORA_SERIALCOMM", "COM3:/dev/pts/11;COM0=/dev/ttyS0", 1);
  std::vector<std::string> list{"stale entry"};
  testing::internal::CaptureStderr();
  ListSerialPorts(list);
  ListSerialPorts(list);
  const std::string first = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(first,
            "VELMORA_SERIALCOMM: skipped \"COM3:/dev/pts/11\": each entry must be COMn=path with n from 1 to 100 "
            "(e.g. COM3=/dev/ttyUSB0), entries separated by ';'\n"
            "VELMORA_SERIALCOMM: skipped \"COM0=/dev/ttyS0\": each entry must be COMn=path with n from 1 to 100 "
            "(e.g. COM3=/dev/ttyUSB0), entries separated by ';'\n");

  // Another value is told in its turn; a good one says nothing.
  setenv("VELMORA_SERIALCOMM", "", 1);
  testing::internal::CaptureStderr();
  ListSerialPorts(list);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "VELMORA_SERIALCOMM is empty, so no port is listed: each entry must be COMn=path with n from 1 to 100 "
            "(e.g. COM3=/dev/ttyUSB0), entries separated by ';'\n");
  setenv("VELMORA_SERIALCOMM", "COM3=/dev/pts/11", 1);
  testing::internal::CaptureStderr();
  ListSerialPorts(list);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(list, (std::vector<std::string>{"COM3"}));
}

TEST(PortList, ListsComNamesAndOpensOnlyListedPaths) {
  EnvGuard env;
  sim::SimulatedLine a, b;
  setenv("VELMORA_SERIALCOMM", (b.serialCommEntry(7) + ";" + a.serialCommEntry(3)).c_str(), 1);

  std::vector<std::string> list{"stale entry"};
  ListSerialPorts(list);
  EXPECT_EQ(list, (std::vector<std::string>{"COM7", "COM3"}));

  PortSettings s;
  ComDevicePath(3, s);
  ASSERT_NE(s.portName, nullptr);
  EXPECT_EQ(std::string(s.portName), a.slavePath());
  ComDevicePath(7, s);
  ASSERT_NE(s.portName, nullptr);
  EXPECT_EQ(std::string(s.portName), b.slavePath());

  // Unlisted numbers and numbers out of range give no path, so the port
  // does not open, and never another port.
  for (int n : {0, -1, 1, 5, 100, 101}) {
    s.portName = "junk";
    ComDevicePath(n, s);
    EXPECT_EQ(s.portName, nullptr) << n;
    SerialPort port;
    port.Configure(s);
    EXPECT_EQ(port.Open(), -1) << n;
  }

  // A path handed out stays valid after the table is read again.
  ComDevicePath(3, s);
  const char* kept = s.portName;
  setenv("VELMORA_SERIALCOMM", "COM9=/dev/null", 1);
  ListSerialPorts(list);
  EXPECT_EQ(list, std::vector<std::string>{"COM9"});
  EXPECT_EQ(std::string(kept), a.slavePath());
  ComDevicePath(3, s);
  EXPECT_EQ(s.portName, nullptr);

  setenv("VELMORA_SERIALCOMM", "", 1); // set but empty: no ports, no discovery
  ListSerialPorts(list);
  EXPECT_TRUE(list.empty());
}
