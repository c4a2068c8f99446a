#pragma once
// Shared by the benchmarks that open the tool's port on the simulated line:
// the rates are the protocol's own (1200 baud for the search, 9600 after a
// manual connection), written here, and the line is checked to run at the
// rate asked for, so that a tool opening the port at another speed fails
// the benchmark instead of pacing the simulator at that speed.

#include <cstdio>
#include <cstdlib>

#include "link/serial_port.h"
#include "simulated_line.h"

namespace bench {

constexpr int SearchBaud = 1200;
constexpr int ConnectedBaud = 9600;

// The tool's baud index for `baud`; ends the benchmark when it has none.
inline int baudIndexOf(int baud, const char* bench) {
  for (int i = 0; i < BaudRateCount; ++i)
    if (BaudRates[i] == baud) return i;
  std::fprintf(stderr, "%s: the tool has no setting for %d baud\n", bench, baud);
  std::exit(1);
}

// Ends the benchmark when the line's requests did not come at `baud`.
// Judged by the last request, since closing the port gives the line its
// own settings back; so it is asked once requests have gone out at `baud`,
// after the port has opened and after every change of rate (before the
// first request the line reports no rate, 0).
inline void expectLineAt(const sim::SimulatedLine& line, int baud, const char* bench) {
  const int actual = line.requestBaud();
  if (actual == baud) return;
  std::fprintf(stderr, "%s: the line runs at %d baud, not %d\n", bench, actual, baud);
  std::exit(1);
}

}  // namespace bench
