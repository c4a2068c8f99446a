#include "ui/mode_keys.h"

#include "link/frames.h"
#include "platform/deadline.h"
#include "platform/vcl_thread.h"
#include "ui/timing.h"

#include <utility>

namespace ui {

namespace {

bool namesMode(int bits) { return bits == ModeBitsNormal || bits == ModeBitsAdjustment || bits == ModeBitsThreshold; }

void takeThreshold(int rawValue) { TheDevice->thresholdRaw = static_cast<std::uint8_t>(rawValue & 0xFF); }

// One press of the mode key. Where the sensor went is left to the read
// that follows; `learn`: the reply's raw value is kept, and a reply given in
// threshold mode gives the threshold.
void pressModeKey(bool learn) {
  unsigned char reply[ExchangeResultSize] = {};
  if (TheDevice->SendControl(TheDevice->address, ControlParam, KeyMode, reply) != 0 || !learn) return;
  const StatusReading r = storeStatus(*TheDevice, reply, StoreRawValue);
  if (r.modeBits == ModeBitsThreshold) takeThreshold(r.rawValue);
}

std::optional<StatusReading> readRetrying(unsigned fields, const std::optional<platform::Deadline>& until) {
  for (int read = 0; read < kModeTries; ++read) {
    if (until && until->expired()) break;
    unsigned char reply[ExchangeResultSize] = {};
    if (TheDevice->SendControl(TheDevice->address, ControlParam, KeyNone, reply) == 0)
      return storeStatus(*TheDevice, reply, fields);
  }
  return std::nullopt;
}

}  // namespace

std::optional<StatusReading> readStatusRetrying(unsigned fields) { return readRetrying(fields, std::nullopt); }

ModeRunEnd runModeKeys(const ModeRun& run) {
  std::optional<platform::Deadline> until;
  if (run.withinMs > 0) until = platform::Deadline::afterMs(run.withinMs);
  int bits = 0;
  if (run.startBits) {
    bits = *run.startBits;
  } else {
    const std::optional<StatusReading> first = readRetrying(StoreRawValue, until);
    if (!first) return ModeRunEnd::NoReply;
    bits = first->modeBits;
  }

  bool passedThreshold = false;
  int presses = 0;
  int stepPresses = 0;  // presses since the sensor last went on to another mode
  for (;;) {
    if (bits == run.wantedBits && (passedThreshold || !run.throughThreshold)) return ModeRunEnd::Reached;
    if (bits != kOutOfNormal && !namesMode(bits) && !run.turnWithoutMode) return ModeRunEnd::NoMode;
    // A sensor that answers and stays where it was did not take the key:
    // a few more presses, then the run gives up rather than hold the
    // window for ever.
    if (presses == run.maxPresses || stepPresses == kModeTries) return ModeRunEnd::OutOfPresses;
    if (until && until->expired()) return ModeRunEnd::NoReply;
    if (run.stopBeforeKey && run.stopBeforeKey()) return ModeRunEnd::Stopped;
    pressModeKey(run.throughThreshold);
    ++presses;
    ++stepPresses;
    if (run.pauseMs > 0) TThread::Sleep(run.pauseMs);

    const std::optional<StatusReading> read = readRetrying(StoreRawValue, until);
    if (!read) return ModeRunEnd::NoReply;
    if (run.throughThreshold && read->modeBits == ModeBitsThreshold) {
      takeThreshold(read->rawValue);
      passedThreshold = true;
    }
    if (namesMode(read->modeBits) && read->modeBits != bits) stepPresses = 0;
    bits = read->modeBits;
  }
}

bool backToNormal(bool pressFirst, int withinMs, std::function<bool()> stopBeforeKey) {
  ModeRun run;
  run.stopBeforeKey = std::move(stopBeforeKey);
  if (pressFirst) run.startBits = kOutOfNormal;
  run.pauseMs = timing().modeKeyPauseMs;
  run.withinMs = withinMs;
  return runModeKeys(run) == ModeRunEnd::Reached;
}

}  // namespace ui
