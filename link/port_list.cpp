#include "link/port_list.h"

#include "link/serial_port.h"
#include "platform/port_table_linux.h"

#include <map>
#include <mutex>
#include <set>

namespace {

// The numbers the last listing showed, with their paths. Paths are kept in
// a set that never shrinks, so a pointer handed out stays valid for the life
// of the process even after the table is read again.
struct PathTable {
  std::mutex lock;
  bool loaded = false;
  std::map<int, const char*> byNumber;
  std::set<std::string> paths;

  void load(const std::vector<platform::PortEntry>& entries) {
    byNumber.clear();
    for (const auto& e : entries)
      byNumber[e.number] = paths.insert(e.path).first->c_str();
    loaded = true;
  }
};

PathTable& pathTable() {
  static PathTable table;
  return table;
}

} // namespace

void ListSerialPorts(std::vector<std::string>& list) {
  const auto entries = platform::systemPortTable();
  {
    auto& table = pathTable();
    std::lock_guard lock(table.lock);
    table.load(entries);
  }
  list.clear();
  for (const auto& e : entries)
    list.push_back("COM" + std::to_string(e.number));
}

void ComDevicePath(int portNumber, PortSettings& settings) {
  settings.portName = nullptr;
  if (portNumber < 1 || portNumber > platform::MaxComNumber)
    return;
  auto& table = pathTable();
  std::lock_guard lock(table.lock);
  // Numbers are taken from a listing; a caller that never listed still gets
  // the system's current table.
  if (!table.loaded)
    table.load(platform::systemPortTable());
  const auto it = table.byNumber.find(portNumber);
  if (it != table.byNumber.end())
    settings.portName = it->second;
}
