#pragma once
// The machine's serial ports by COM name, and the device path behind each.
//
// Names are always "COM" followed by a number from 1 to 100 (callers strip
// the first three characters and convert the rest). On Linux a real UART
// ttySk is COM(k+1); every other device-backed serial tty (ttyUSB, ttyACM,
// ttyAMA, rfcomm, ...) takes the lowest free numbers in name order. When the
// environment variable VELMORA_SERIALCOMM is set, it replaces discovery: a
// ';'-separated list of COMn=/path pairs, listed in the order given.

#include <string>
#include <vector>

struct PortSettings;

// Replaces the list's contents with the port names, in the system's order.
// Also refreshes the table ComDevicePath answers from.
void ListSerialPorts(std::vector<std::string>& list);

// Sets settings.portName to the device path of COM<portNumber>. A number
// outside 1..100, or one with no device, gives a null path, so
// SerialPort::Open then fails; it never falls back to another port. The path
// points into storage that lives until the process ends.
void ComDevicePath(int portNumber, PortSettings& settings);
