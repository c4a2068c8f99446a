#pragma once
// Stepping the sensor in hand through its modes with the mode key, told by
// status reads: the way back to normal mode that the wizard's finish, its
// change of sensor and the settings sequence's Done take, the settings
// sequence's way on into threshold mode (Next), and the first poll's turn
// through threshold mode. Runs on the user-interface thread and blocks it.
//
// A key goes only after a read that said where the sensor was: a lost reply
// does not mean the key was lost, a key pressed blind may take the sensor
// out of normal mode again, and a read that names no mode tells no way.

#include <functional>
#include <optional>

#include "link/device.h"

namespace ui {

// Tries of a status read whose reply is lost, and presses of one step of
// the mode key (from the mode a read named to the next one) that the sensor
// does not take, before the run gives up.
inline constexpr int kModeTries = 3;

// A status read of the sensor in hand, sent again when its reply is lost
// (kModeTries in all); the reply's `fields` are stored. None when no try
// was answered.
std::optional<StatusReading> readStatusRetrying(unsigned fields);

struct ModeRun {
  // The mode bits the last read named before the run; none: the run reads
  // first. kOutOfNormal: the sensor is known to be out of normal mode, so
  // the first key goes without a read before it.
  std::optional<int> startBits;
  // Normal mode counts only once a read in the run has said threshold mode;
  // every reply given in threshold mode (key or read) gives the threshold,
  // and the keys' replies give the raw value.
  bool throughThreshold = false;
  // The mode the run is to leave the sensor in (ModeBitsNormal or
  // ModeBitsThreshold).
  int wantedBits = ModeBitsNormal;
  int maxPresses = kModeTries;  // presses in all
  // The first poll's turn: a read that names no mode still gets the next
  // key, so a sensor that never names one has one full turn of the key.
  // Otherwise such a read ends the run (NoMode).
  bool turnWithoutMode = false;
  int pauseMs = 0;              // after each press
  // When above 0: no key and no read starts once this long has passed
  // since the run began (the run then ends as NoReply), for a run that
  // must not hold up what waits for it.
  int withinMs = 0;
  // Asked before each key: when it says so, the run ends there without the
  // key (Stopped). For a sequence that must press nothing once the tool is
  // ending.
  std::function<bool()> stopBeforeKey;
};
inline constexpr int kOutOfNormal = -1;

enum class ModeRunEnd {
  Reached,      // a read said the wanted mode (after threshold mode, when asked)
  NoReply,      // no try of a read was answered
  OutOfPresses, // the presses ran out, each read answered
  NoMode,       // a read was answered but named no mode: no key after it
  Stopped,      // stopBeforeKey said so before a key
};

ModeRunEnd runModeKeys(const ModeRun& run);

// Brings the sensor in hand back to normal mode, the mode key's pause after
// each press, and tells whether a read says it is there. `pressFirst`: the
// sensor is known to be out of normal mode, so the first key needs no read
// before it. `withinMs` and `stopBeforeKey` as in ModeRun.
bool backToNormal(bool pressFirst = false, int withinMs = 0, std::function<bool()> stopBeforeKey = {});

}  // namespace ui
