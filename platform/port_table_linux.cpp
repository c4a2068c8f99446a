/*
 * Builds the table of serial ports and their COM numbers, either by walking the sysfs tty class
 * folder or from the VELMORA_SERIALCOMM variable. Discovery drops consoles, ptys and names lacking
 * a device link or a device node, gives each real ttySk the fixed number k+1, then hands the other
 * names the lowest free numbers in natural name order. Parsing splits the text on ';' and keeps
 * only well-formed COMn=path items, the first of any repeated number. systemPortTable chooses
 * between the two and prints parse problems through a mutex-guarded set shared by all calls.
 */
#include "platform/port_table_linux.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <set>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

// Splits "ttyUSB12" into "ttyUSB" and 12; no trailing digits gives -1.
std::pair<std::string, long> splitTrailingNumber(const std::string& name) {
  // At most nine trailing digits are taken, so stol's value always fits even a 32-bit long; a
  // longer run counts as no number.
  std::size_t i = name.size();
  while (i > 0 && std::isdigit(static_cast<unsigned char>(name[i - 1])))
    --i;
  // "ttyUSB12" gives ("ttyUSB", 12); "tty" gives ("tty", -1); an all-digit "12" gives ("", 12).
  if (i == name.size() || name.size() - i > 9)
    return {name, -1};
  return {name.substr(0, i), std::stol(name.substr(i))};
}

bool naturalLess(const std::string& a, const std::string& b) {
  const auto [pa, na] = splitTrailingNumber(a);
  const auto [pb, nb] = splitTrailingNumber(b);
  if (pa != pb)
    return pa < pb;
  if (na != nb)
    return na < nb;
  // Equal prefix and number, as "ttyUSB02" and "ttyUSB2", fall back to plain comparison so the
  // order stays strict for std::sort.
  return a < b;
}

// Consoles, the pty multiplexer and virtual terminals are no serial ports,
// even where a driver gives them a device link.
bool isConsoleOrPty(const std::string& name) {
  if (name == "console" || name == "ptmx" || name == "tty")
    return true;
  const auto [prefix, number] = splitTrailingNumber(name);
  // Only the exact prefix "tty" matches here; "ttyS0" has prefix "ttyS" and passes.
  if (prefix == "tty" && number >= 0)
    return true; // tty0, tty1, ...: virtual consoles
  if (name.rfind("pty", 0) == 0 || name.rfind("pts", 0) == 0)
    return true;
  // Old BSD-style pty slaves: ttyp0 .. ttyef.
  if (name.size() == 5 && name.rfind("tty", 0) == 0 && std::strchr("pqrstuvwxyzabcde", name[3]) != nullptr &&
      std::isxdigit(static_cast<unsigned char>(name[4])))
    return true;
  return false;
}

bool pathExists(const fs::path& p) {
  std::error_code ec;
  // symlink_status does not follow the link, so a dangling `device` link or node name still counts
  // as present.
  return fs::exists(fs::symlink_status(p, ec)) && !ec;
}

// A ttyS line is a real UART when its `type` is not 0 (PORT_UNKNOWN).
bool isRealUart(const fs::path& ttyDir) {
  std::ifstream in(ttyDir / "type");
  long type = 0;
  // A missing or unreadable `type` fails the read and counts as no UART.
  return static_cast<bool>(in >> type) && type != 0;
}

std::string trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
    ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
    --e;
  return s.substr(b, e - b);
}

} // namespace

std::vector<PortEntry> discoverPorts(const PortRoots& roots) {
  std::vector<PortEntry> fixed;      // ttySk with its own number
  std::vector<std::string> floating; // everything else, numbered afterwards
  std::error_code ec;
  // An error opening or walking the folder ends the loop, so a missing folder gives an empty
  // table.
  for (fs::directory_iterator it(roots.sysClassTty, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const fs::path dir = it->path();
    if (isConsoleOrPty(name) || !pathExists(dir / "device") || !pathExists(fs::path(roots.dev) / name))
      continue;
    const auto [prefix, number] = splitTrailingNumber(name);
    // ttyS lines are never given floating numbers: ttyS99 becomes COM100, while ttyS100 or one
    // with type 0 is left out.
    if (prefix == "ttyS" && number >= 0) {
      if (number < MaxComNumber && isRealUart(dir))
        fixed.push_back({static_cast<int>(number) + 1, (fs::path(roots.dev) / name).string()});
      continue;
    }
    floating.push_back(name);
  }

  std::set<int> taken;
  for (const auto& e : fixed)
    taken.insert(e.number);
  std::sort(floating.begin(), floating.end(), naturalLess);
  std::vector<PortEntry> table = fixed;
  // With ttyS0 and ttyS2 fixed as COM1 and COM3, ttyACM0 and ttyUSB0 take COM2 and COM4.
  int next = 1;
  for (const auto& name : floating) {
    while (next <= MaxComNumber && taken.count(next))
      ++next;
    // Once all hundred numbers are taken, the remaining names are left out.
    if (next > MaxComNumber)
      break;
    table.push_back({next, (fs::path(roots.dev) / name).string()});
    taken.insert(next);
  }
  std::sort(table.begin(), table.end(), [](const PortEntry& a, const PortEntry& b) { return a.number < b.number; });
  return table;
}

std::vector<PortEntry> parseSerialComm(const std::string& text, std::vector<std::string>* problems) {
  // Told in the user's terms: the variable, what it held, and what it takes.
  static const std::string kForm =
      "each entry must be COMn=path with n from 1 to 100 (e.g. COM3=/dev/ttyUSB0), entries separated by ';'";
  const auto tell = [problems](std::string line) {
    if (problems != nullptr)
      problems->push_back(std::move(line));
  };
  std::vector<PortEntry> table;
  std::set<int> seen;
  bool anyItem = false;
  std::size_t pos = 0;
  // The `<=` reads the last item when no ';' ends it; after "COM3=/dev/x;" pos reaches size, an
  // empty item is read, and pos becomes size+1.
  while (pos <= text.size()) {
    const std::size_t semi = std::min(text.find(';', pos), text.size());
    const std::string item = trim(text.substr(pos, semi - pos));
    pos = semi + 1;
    // Empty items (a trailing ';', two in a row) name nothing and hide nothing.
    if (item.empty())
      continue;
    anyItem = true;
    const auto skip = [&] { tell("VELMORA_SERIALCOMM: skipped \"" + item + "\": " + kForm); };
    const std::size_t eq = item.find('=');
    if (eq == std::string::npos) {
      skip();
      continue;
    }
    const std::string key = trim(item.substr(0, eq));
    const std::string path = trim(item.substr(eq + 1));
    // Four to six characters admit COM1 through COM999; the range check below narrows that to
    // 1..100.
    if (key.size() < 4 || key.size() > 6 || path.empty()) {
      skip();
      continue;
    }
    if (std::toupper(static_cast<unsigned char>(key[0])) != 'C' || std::toupper(static_cast<unsigned char>(key[1])) != 'O' ||
        std::toupper(static_cast<unsigned char>(key[2])) != 'M') {
      skip();
      continue;
    }
    const std::string digits = key.substr(3);
    // Digits are never empty here since the key has at least four characters; a leading zero such
    // as COM03 is refused, while "com3" passes the case-free prefix check.
    if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }) || digits[0] == '0') {
      skip();
      continue;
    }
    // At most three digits, so stoi cannot throw.
    const int number = std::stoi(digits);
    if (number < 1 || number > MaxComNumber) {
      skip();
      continue;
    }
    if (!seen.insert(number).second) {
      tell("VELMORA_SERIALCOMM: skipped \"" + item + "\": COM" + std::to_string(number) +
           " is given before, and the first one is used");
      continue;
    }
    table.push_back({number, path});
  }
  // Text of only spaces and ';' counts as empty too.
  if (!anyItem)
    tell("VELMORA_SERIALCOMM is empty, so no port is listed: " + kForm);
  return table;
}

std::vector<PortEntry> systemPortTable() {
  const char* mapping = std::getenv("VELMORA_SERIALCOMM");
  if (mapping == nullptr)
    return discoverPorts(PortRoots{});
  std::vector<std::string> problems;
  // Valid items are used even when others were skipped.
  auto table = parseSerialComm(mapping, &problems);
  // Every search reads the table again; the same value is told about once a
  // run, not once a search.
  static std::mutex lock;
  static std::set<std::string> told;
  std::lock_guard guard(lock);
  // Keyed on the whole value, so a changed value is reported again; the mutex keeps concurrent
  // callers off the shared set.
  if (!problems.empty() && told.insert(mapping).second) {
    for (const auto& line : problems)
      std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
  }
  return table;
}

} // namespace platform
