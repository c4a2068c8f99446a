#pragma once
// A simulated sensor line on a pseudo-terminal.
//
// The line owns a pty pair and serves its master side on a thread of its
// own; the slave path is what the tool opens (point VELMORA_SERIALCOMM at it:
// serialCommEntry(3) gives "COM3=/dev/pts/N"). Any number of sensors share
// the line, each answering to its number with the real protocol. A line with
// no sensors is a silent port.
//
// Everything here is thread-safe: tests change sensors, inject faults and
// read the log while the line serves the tool.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <termios.h>

namespace sim {

using Clock = std::chrono::steady_clock;

// One sensor on the line.
struct SensorConfig {
  int number = 1;             // 0..31 (255 is the whole line)
  std::uint8_t model = 16;    // device type code in the identify reply
  int mode = 0;               // 0 normal, 1 adjustment, 2 threshold setting
  int modeBitsOverride = -1;  // when 0..7, reported as ModeBits in place of the mode's bit
  int thresholdIndex = 10;    // 0..15: 1.0 V + 0.1 V a step; the step key lowers it, wrapping
  int speedCode = 1;          // 1, 2 or 4
  int letter = 3;             // 0..7; 0 = no letter set
  std::uint8_t supplyRaw = 80;   // supply byte: volts = raw * 0.15 + 2.5
  std::uint8_t signalRaw = 120;  // received signal level, raw counts
  int lineState = 0;          // 0 norm, 1 alarm, 2 third state (reply 0x4A)
  bool longStateReply = false;// answer norm with the 8-byte 0x45 reply instead of 0x44
  bool keyReplyBeforePress = false; // a key's reply reports mode and raw value as before the key acted
};

// Raw threshold counts of ring index 0..15 (round(volts * 190 / 3)).
std::uint8_t thresholdRawOfIndex(int index);

enum class Fault {
  None,
  Silence,     // no reply at all
  ShortReply,  // only the first `count` bytes of the reply (default 7)
  BadCrc,      // last byte wrong
  WrongCode,   // a valid frame with another reply code
  WrongSender, // a valid frame whose byte 0 is another number
  LateReply,   // the right reply after `delayMs`
  Garbage,     // `bytes` in place of the reply
  ExtraBytes,  // the reply followed by `bytes`
  HangUp,      // the line hangs up (the pty master closes) instead of replying
  StrayByte,   // one byte ahead of the reply: the first of `bytes`, 0x00 when empty
  PartialFrame, // the reply's first `count` bytes (1..7) ahead of the whole reply
  LostReply,   // the request acts on the sensor, but its reply is never sent
};

struct FaultSpec {
  Fault kind = Fault::None;
  int delayMs = 0;                // LateReply
  int count = 7;                  // ShortReply: bytes sent
  std::vector<std::uint8_t> bytes{}; // Garbage, ExtraBytes
  int onlyCommand = -1;           // when >= 0, only requests with this command byte are affected
  int times = -1;                 // requests affected before the fault clears itself; -1 = for good
  // When set, the fault waits for the sensor's next mode key, which it lets
  // through, and acts from the request after it: a key that reached the
  // sensor and a lost reply to the status read that follows.
  bool afterModeKey = false;
  int onlyKey = -1;  // when >= 0, only control requests with this key byte (2: the mode key)
  int skip = 0;      // requests that the fault would affect let through unharmed before it acts
  // When above 0, what the fault sends leaves in two parts, as a USB
  // adapter hands on what it has gathered: the first `splitAfter` bytes,
  // then the rest `splitPauseMs` later.
  int splitAfter = 0;
  int splitPauseMs = 0;
};

// A request frame the line received (valid CRC and a known command).
struct ReceivedFrame {
  Clock::time_point time;         // arrival of the frame's last byte
  std::vector<std::uint8_t> bytes;
};

// An open or a close of the line's device by another program (the tool),
// placed among the received frames.
struct DeviceUse {
  bool open = false;          // false: a close
  std::size_t framesBefore = 0;  // frames logged when it happened
};

struct LineOptions {
  // Send replies at the line's baud rate (10 bits a byte), and count each
  // request as arriving at that rate too, so an exchange takes its wire time.
  bool pace = false;
  // Delay between the end of a request and the start of its reply.
  std::chrono::microseconds replyDelay{0};
  // Put a running request counter into a reply byte the tool does not read
  // (byte 2 of the 0x42 and 0x46 replies, byte 3 of the 0x45 reply), so a
  // test can tell which request a reply answers.
  bool tagReplies = false;
  // Every sensor on the line answers a request to address 255, one after
  // the other in the order they were added, each with its own fault; by
  // default only the first one does.
  bool everySensorAnswersBroadcast = false;
};

class SimulatedLine {
public:
  explicit SimulatedLine(std::vector<SensorConfig> sensors = {}, LineOptions options = {});
  ~SimulatedLine(); // stops the line and closes the pty
  SimulatedLine(const SimulatedLine&) = delete;
  SimulatedLine& operator=(const SimulatedLine&) = delete;

  // The slave device path, e.g. /dev/pts/7.
  const std::string& slavePath() const;
  // "COM<n>=<slavePath>", one entry of VELMORA_SERIALCOMM.
  std::string serialCommEntry(int comNumber) const;

  // Sensors: add, remove, read and change while the line runs.
  void addSensor(const SensorConfig& sensor);
  void removeSensor(int number);
  std::optional<SensorConfig> sensor(int number) const;
  std::vector<SensorConfig> sensors() const; // in the order they were added
  void updateSensor(int number, const std::function<void(SensorConfig&)>& change);

  // Faults, per sensor number.
  void setFault(int number, const FaultSpec& fault);
  void clearFault(int number);
  // The fault in force for a sensor number, if any (a fault set for a number
  // of requests clears itself).
  std::optional<FaultSpec> fault(int number) const;

  void setOptions(const LineOptions& options);
  LineOptions options() const;

  // Writes bytes onto the line at once, as if a sensor had sent them.
  void sendRaw(const std::vector<std::uint8_t>& bytes);

  // The log of received request frames, oldest first.
  std::vector<ReceivedFrame> frames() const;
  void clearLog();
  // Waits until at least `count` frames are in the log.
  bool waitForFrames(std::size_t count, std::chrono::milliseconds timeout) const;
  // Every byte received, frame or not, in order.
  std::vector<std::uint8_t> rawReceived() const;
  // Bytes the line has written so far (replies, garbage, sendRaw).
  std::size_t bytesSent() const;
  // Waits until every scheduled reply byte has been written.
  bool waitIdle(std::chrono::milliseconds timeout) const;

  // The slave's line settings as the tool left them.
  termios slaveTermios() const;
  int slaveBaud() const; // 0 when the speed is not one of the usual rates
  // The slave's speed when the last request frame arrived (0 before any, or
  // not one of the usual rates); it outlives the tool's close of the port.
  int requestBaud() const;

  // The last line-speed setting (selector 1) received, -1 if none.
  int lineSpeedSetting() const;

  // Every open and close of the slave device since the line was made, in
  // order. The simulator holds only the master side, so each one is
  // another program's (the tool's).
  std::vector<DeviceUse> deviceUses() const;

  // Hangs the line up now (as the HangUp fault does).
  void hangUp();
  bool hungUp() const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

} // namespace sim
