#pragma once
// The simulated sensor's settings and faults in words.
//
// velmora_sim takes them on its command line (--sensor N:key=value,...,
// --fault N:KIND[=ARG]) and, while it serves, as command lines on its
// standard input ("5 state=alarm", "5 silence", "list"). Both go through the
// parsers here, so a setting means the same wherever it is typed.

#include "simulated_line.h"

#include <iosfwd>
#include <optional>
#include <string>

namespace sim {

// Sets one sensor setting ("mode", "threshold", ...) from its text. Returns
// an error text, or an empty string when the setting was made; on an error
// the sensor is unchanged.
std::string setSensorKey(SensorConfig& sensor, const std::string& key, const std::string& value);

// True when `kind` names a fault ("silence", "late", ...).
bool isFaultName(const std::string& kind);
// Reads a fault from its name and argument ("late" and "500"; the argument
// may be empty). Returns an error text, empty on success.
std::string parseFault(const std::string& kind, const std::string& arg, FaultSpec& fault);

// The --sensor and --fault flags: "N[:key=value,...]" and "N:KIND[=ARG]".
// Each returns an error text, empty on success.
std::string parseSensorSpec(const std::string& spec, SensorConfig& sensor);
std::string parseFaultSpec(const std::string& spec, int& number, FaultSpec& fault);

// Which sensors answer a request to the whole line (the --broadcast flag and
// the broadcast command): "all" or "first". Returns an error text, empty on
// success.
std::string parseBroadcast(const std::string& value, LineOptions& options);
// The line's setting as the command that makes it: "broadcast all".
std::string describeBroadcast(const LineOptions& options);

// A sensor's settings as a command line that sets them again, followed by
// its fault when it has one: "5 model=16 mode=normal ... silence".
std::string describeSensor(const SensorConfig& sensor, const std::optional<FaultSpec>& fault);

// Help texts: the sensor settings, the fault names, and the commands.
const char* sensorKeysHelp();
const char* faultNamesHelp();
const char* commandsHelp();

// Runs one command line against the line. A good line changes the sensor
// and prints its new settings on `out` ("list" and "help" only print). A bad
// line prints one error on `err`, changes nothing and returns false. Blank
// lines and lines starting with # do nothing.
bool applyCommand(const std::string& text, SimulatedLine& line, std::ostream& out, std::ostream& err);

} // namespace sim
