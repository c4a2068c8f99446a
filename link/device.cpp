#include "link/device.h"

#include "link/frames.h"
#include "link/line_quiet.h"
#include "link/serial_port.h"
#include "platform/exchange_mark.h"

#include <cstring>
#include <mutex>

VELMTARVEK1* TheDevice = nullptr;

namespace {

// Whether what the line sends after a reply must be let pass before the
// next request (link/line_quiet.h): after a reply that was not accepted, and
// after any reply to the whole line, which every sensor on it may answer. A
// read that brought no byte at all has waited out its whole time-out in
// silence already.
bool mustLetPass(int bytesCame, bool accepted, const std::uint8_t* request) {
  return bytesCame > 0 && (!accepted || request[0] == BroadcastAddress);
}

// Write one request and read its 8-byte reply, both under the port's
// exchange lock, so the other thread can neither purge this reply away nor
// read it as its own. That lock, the purge before each request and the
// quiet let after a disturbed reply are what keep a reply with its request:
// byte 0 of a reply is covered by the CRC and is not compared with the
// number addressed, since the protocol never says what a sensor puts there
// (QueryState reads it the same way).
// `heard`, when given, tells whether any byte of a reply came; with
// `listenLate`, also one that came only after a silent time-out.
int longExchange(SerialPort* port, const std::uint8_t* request, int size, std::uint8_t awaited, unsigned char* out,
                 bool* heard = nullptr, bool listenLate = false) {
  if (heard != nullptr)
    *heard = false;
  if (port == nullptr)
    return -1;
  const platform::ExchangeNote note;
  std::lock_guard lock(port->exchangeLock);
  int count = size;
  if (port->Write(request, count) != 0)
    return -1;
  unsigned char reply[LongFrameSize];
  int got = 0;
  const int read = port->isOpen() ? port->Read(reply, LongFrameSize, got) : -1;
  port->lastActivity = TickCount();
  if (heard != nullptr)
    *heard = got > 0;
  if (listenLate && heard != nullptr && read == 0 && got == 0) {
    const int index = port->baudIndex;
    const int baud = index >= 0 && index < BaudRateCount ? BaudRates[index] : BaudRates[0];
    *heard = heardWithin(*port, lateReplyListenMs(baud, port->timeoutMs));
    port->lastActivity = TickCount();
  }
  int result = 0;
  if (read != 0 || got < static_cast<int>(LongFrameSize))
    result = -1;
  else if (!frameCrcMatches(reply, LongFrameSize) || reply[1] != awaited)
    result = -2;
  if (read == 0 && mustLetPass(got, result == 0, request)) {
    letLineGoQuiet(*port);
    port->lastActivity = TickCount();
  }
  if (result == 0)
    std::memcpy(out, reply + 2, ExchangeResultSize);
  return result;
}

} // namespace

VELMMBDevice::VELMMBDevice(std::uint16_t address, SerialPort* port) : port(port), address(address) {}

VELMMBDevice::~VELMMBDevice() = default;

int VELMMBDevice::QueryInfo(std::uint16_t address, unsigned char* out) {
  const auto frame = makeInfoRequest(address);
  return longExchange(port, frame.data(), static_cast<int>(frame.size()), ReplyInfo, out);
}

int VELMMBDevice::QueryInfo(std::uint16_t address, unsigned char* out, bool& heard) {
  const auto frame = makeInfoRequest(address);
  return longExchange(port, frame.data(), static_cast<int>(frame.size()), ReplyInfo, out, &heard);
}

bool VELMMBDevice::AnythingAnswers(std::uint16_t address) {
  const auto frame = makeInfoRequest(address);
  unsigned char out[ExchangeResultSize] = {};
  bool heard = false;
  longExchange(port, frame.data(), static_cast<int>(frame.size()), ReplyInfo, out, &heard, true);
  return heard;
}

int VELMMBDevice::SendControl(std::uint16_t address, std::uint8_t p1, std::uint8_t key, unsigned char* out) {
  const auto frame = makeControlRequest(address, p1, key);
  return longExchange(port, frame.data(), static_cast<int>(frame.size()), ReplyControl, out);
}

int VELMMBDevice::SendSpeed(std::uint16_t address, std::uint8_t p1, std::uint8_t speedCode, unsigned char* out) {
  const auto frame = makeSpeedRequest(address, p1, speedCode);
  return longExchange(port, frame.data(), static_cast<int>(frame.size()), ReplyControl, out);
}

int VELMMBDevice::WriteSetting(std::uint16_t address, std::uint8_t selector, std::uint8_t value, unsigned char* out) {
  const auto frame = makeSettingRequest(address, selector, value);
  return longExchange(port, frame.data(), static_cast<int>(frame.size()), ReplySetting, out);
}

int VELMMBDevice::QueryState(std::uint16_t address, unsigned char* out) {
  if (port == nullptr)
    return -1;
  const auto frame = makeStateRequest(address);
  const platform::ExchangeNote note;
  std::lock_guard lock(port->exchangeLock);
  int count = static_cast<int>(frame.size());
  if (port->Write(frame.data(), count) != 0)
    return -1;

  // Byte by byte, since the code tells the length: 0x44 and 0x4A end after
  // three bytes, 0x45 after eight. Bytes that form no accepted reply, like
  // a reply that broke off, may have more behind them.
  std::uint8_t reply[LongFrameSize];
  int came = 0;
  for (std::size_t pos = 0; pos < LongFrameSize; ++pos) {
    unsigned char byte = 0;
    int got = 0;
    if (port->Read(&byte, 1, got) != 0) {
      reply[pos] = 0xFF;
    } else if (got == 0) {
      if (mustLetPass(came, false, frame.data()))
        letLineGoQuiet(*port);
      return -1;
    } else {
      reply[pos] = byte;
      ++came;
    }
    if (pos == 2 && (reply[1] == ReplyStateNorm || reply[1] == ReplyStateThird) &&
        frameCrcMatches(reply, ShortFrameSize)) {
      out[0] = reply[1];
      if (mustLetPass(came, true, frame.data()))
        letLineGoQuiet(*port);
      return 0;
    }
  }
  const bool accepted = reply[1] == ReplyStateLong && frameCrcMatches(reply, LongFrameSize);
  if (accepted)
    std::memcpy(out, reply + 1, ExchangeResultSize);
  if (mustLetPass(came, accepted, frame.data()))
    letLineGoQuiet(*port);
  return 0;
}

VELMTARVEK1::VELMTARVEK1(std::uint16_t address, SerialPort* port) : VELMMBDevice(address, port) {}

VELMTARVEK1::~VELMTARVEK1() = default;

void VELMTARVEK1::Reserved() {}

StatusReading decodeStatus(const unsigned char* out) {
  StatusReading r;
  r.rawValue = out[1];
  r.modeBits = out[2] & 0x07;
  r.speedCode = (out[2] & 0x38) >> 3;
  r.letter = out[3] & 0x07;
  r.supplyVolts = supplyVoltsFromRaw(out[4]);
  return r;
}

StatusReading storeStatus(VELMMBDevice& device, const unsigned char* out, unsigned fields) {
  const StatusReading r = decodeStatus(out);
  if (fields & StoreRawValue)
    device.rawValue = r.rawValue;
  if (fields & StoreMode)
    device.reportedMode = decodeMode(r.modeBits, device.reportedMode);
  if (fields & StoreLetter)
    device.letter = r.letter;
  if (fields & StoreSupply)
    device.supplyVolts = r.supplyVolts;
  if (fields & StoreSpeed)
    device.speedCode = r.speedCode;
  return r;
}

float supplyVoltsFromRaw(std::uint8_t raw) { return static_cast<float>(raw * 0.15 + 2.5); }

std::uint8_t decodeLineState(const unsigned char* out, std::uint8_t current) {
  switch (out[0]) {
  case ReplyStateThird: return LineThird;
  case ReplyStateNorm: return LineNorm;
  case ReplyStateLong:
    if (out[1] == 0)
      return LineNorm;
    if (out[1] == 4)
      return LineAlarm;
    return current;
  default: return current;
  }
}

int decodeMode(int modeBits, int current) {
  switch (modeBits) {
  case ModeBitsNormal: return ModeNormal;
  case ModeBitsAdjustment: return ModeAdjustment;
  case ModeBitsThreshold: return ModeThreshold;
  case ModeBitsNone: return ModeNone;
  default: return current;
  }
}
