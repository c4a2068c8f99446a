#pragma once
// The device object: the sensor in hand, the values last read from it, and
// the five exchanges with a sensor on the line.
//
// The exchanges block the calling thread, change no field of the object and
// report only through their result; callers decode the payload with the
// helpers below and store what they need. Both the user-interface thread and
// the polling thread read and write the fields, so every field is atomic.

#include <atomic>
#include <cstdint>

class SerialPort;

// Keys for SendControl (parameter byte 3).
inline constexpr std::uint8_t KeyNone = 0; // plain status read
inline constexpr std::uint8_t KeyStep = 1; // threshold one level down (wraps to the top)
inline constexpr std::uint8_t KeyMode = 2; // next mode: normal, adjustment, threshold, normal

// SensorMode.
inline constexpr int ModeNormal = 0;
inline constexpr int ModeAdjustment = 1; // raw value is the received signal level
inline constexpr int ModeThreshold = 2;  // raw value is the triggering threshold
inline constexpr int ModeNone = 10;      // the sensor reported no mode
inline constexpr int ModeUnknown = 255;  // no mode known yet (currentMode, layoutMode, lastMode)

// LineState.
inline constexpr std::uint8_t LineNorm = 0;
inline constexpr std::uint8_t LineAlarm = 1;
inline constexpr std::uint8_t LineThird = 2; // reported by reply code 0x4A; nothing is shown for it

// ModeBits (status byte 4, bits 0 to 2).
inline constexpr int ModeBitsNone = 0;
inline constexpr int ModeBitsNormal = 1;
inline constexpr int ModeBitsAdjustment = 2;
inline constexpr int ModeBitsThreshold = 4;

// Size of the result buffer every exchange fills.
inline constexpr int ExchangeResultSize = 6;

class VELMMBDevice {
public:
  VELMMBDevice(std::uint16_t address, SerialPort* port);
  virtual ~VELMMBDevice();
  virtual void Reserved() = 0;

  // Each takes the number to address (its low byte goes on the wire; 255 is
  // the whole line) and a 6-byte result buffer, and returns 0 on success.
  // QueryInfo, SendControl, SendSpeed and WriteSetting: 0 when an 8-byte
  // reply with a good CRC and the awaited code came, `out`[k] = reply byte
  // k + 2; -1 when the frame was not written (port not open, write failed) or
  // fewer than 8 bytes came or the read failed; -2 for a bad CRC or a wrong
  // reply code. Byte 0 of a reply is not compared with the number addressed.
  // `out` is untouched unless the result is 0.
  // Every exchange, QueryState too, that got bytes but no accepted reply,
  // and every one sent to 255, returns only once the line has gone quiet
  // (link/line_quiet.h), so the next request is answered in step.
  int QueryInfo(std::uint16_t address, unsigned char* out);                                 // out[1] = device type code
  // The same, and `heard` tells whether any byte of a reply came, valid or
  // not: a failure with something heard is an answer that was disturbed or
  // not understood, one without is silence.
  int QueryInfo(std::uint16_t address, unsigned char* out, bool& heard);
  // Whether anything answers an identify request to `address`, valid or
  // not, also a reply that begins only after the time-out: when the
  // time-out passes in silence the exchange listens on (lateReplyListenMs,
  // link/line_quiet.h), still holding the port, so no other exchange's
  // request goes between and the purge before the next request cannot
  // drop such a reply unheard. The line is quiet when it returns.
  bool AnythingAnswers(std::uint16_t address);
  int SendControl(std::uint16_t address, std::uint8_t p1, std::uint8_t key, unsigned char* out);
  int SendSpeed(std::uint16_t address, std::uint8_t p1, std::uint8_t speedCode, unsigned char* out);
  int WriteSetting(std::uint16_t address, std::uint8_t selector, std::uint8_t value, unsigned char* out);

  // -1 when the frame was not written or a one-byte read brought nothing in
  // time; 0 otherwise. On an accepted 0x44 or 0x4A reply only out[0] is set
  // to the code; on an accepted 0x45 reply out[k] = reply byte k + 1 (out[1]
  // is the state byte); with no accepted reply `out` is untouched.
  int QueryState(std::uint16_t address, unsigned char* out);

  SerialPort* port;
  std::atomic<std::uint16_t> address;
  std::atomic<std::uint8_t> lineState{LineThird};
  std::atomic<int> reportedMode{ModeNone};
  std::atomic<int> letter{0};
  std::atomic<float> supplyVolts{0.0f};
  std::atomic<int> rawValue{0};
  std::atomic<int> acceptedThreshold{0};
  std::atomic<int> currentMode{ModeUnknown};
  std::atomic<int> layoutMode{ModeUnknown};
  std::atomic<int> lastMode{ModeUnknown};
  std::atomic<int> speedCode{0};
  std::atomic<std::uint8_t> thresholdRaw{0};
  std::atomic<std::uint8_t> drawnThreshold{255};
};

class VELMTARVEK1 : public VELMMBDevice {
public:
  VELMTARVEK1(std::uint16_t address, SerialPort* port);
  ~VELMTARVEK1() override;
  void Reserved() override;
};

extern VELMTARVEK1* TheDevice; // made by the main window's FormCreate

// Decoding of a status, key or speed reply (`out` of SendControl or SendSpeed).
struct StatusReading {
  int rawValue;      // out[1]
  int modeBits;      // out[2] bits 0 to 2
  int speedCode;     // out[2] bits 3 to 5
  int letter;        // out[3] bits 0 to 2; 0 = no letter set
  float supplyVolts; // out[4] * 0.15 + 2.5
};
StatusReading decodeStatus(const unsigned char* out);

// Which fields of the device a status, key or speed reply updates. Every
// caller stores through storeStatus, so the fields are always taken from
// the same bytes and written in the same order.
enum StatusFields : unsigned {
  StoreRawValue = 1u << 0,
  StoreMode = 1u << 1, // reportedMode, by decodeMode
  StoreLetter = 1u << 2,
  StoreSupply = 1u << 3,
  StoreSpeed = 1u << 4,
  StoreAllStatus = StoreRawValue | StoreMode | StoreLetter | StoreSupply | StoreSpeed,
};

// Decodes `out` and stores the chosen fields into `device` in this order:
// rawValue, reportedMode, letter, supplyVolts, speedCode. The polling
// thread's display finds them all in place when it runs. Returns the
// decoded reading, so callers can look at its mode bits.
StatusReading storeStatus(VELMMBDevice& device, const unsigned char* out, unsigned fields);

// Receiver supply in volts from its raw byte (formed in double, held as float).
float supplyVoltsFromRaw(std::uint8_t raw);

// The line state after a QueryState that returned 0: the new state, or
// `current` when the result holds no accepted reply or a state byte other
// than 0 and 4.
std::uint8_t decodeLineState(const unsigned char* out, std::uint8_t current);

// SensorMode from ModeBits: 1 normal, 2 adjustment, 4 threshold, 0 none;
// any other combination gives `current`.
int decodeMode(int modeBits, int current);
