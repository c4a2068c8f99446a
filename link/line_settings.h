#pragma once
// How the port's settings codes (baud index, parity and stop-bit codes)
// become the line settings of the serial backend.

#include "platform/serial_posix.h"

// Baud index outside 0..4 gives 1200; parity outside 0..4 and stop bits
// outside 0..2 keep what the line had.
platform::LineSettings lineSettingsFor(int baudIndex, int parity, int stopBits);
