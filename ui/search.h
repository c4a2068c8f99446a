#pragma once
// State of the connection workflow that only the search and the manual
// connection use, and the one seam tests need to list ports the system
// never would.

#include <functional>
#include <string>
#include <vector>

// The port numbers of the last search, one for each listed port name, in
// list order. Grows with the list: no fixed number of ports.
extern std::vector<int> PortNumbers;

namespace ui {

// Where the search and the manual panel take the port names from
// (ListSerialPorts unless replaced; null restores it).
using PortLister = std::function<void(std::vector<std::string>& names)>;
void setPortLister(PortLister lister);

}  // namespace ui
