#pragma once
// The fixed intervals and pauses of the window's workflows and of the
// polling thread, apart from the window so the thread's file needs only
// this.

namespace ui {

// Fixed intervals and pauses of the window's workflows. The defaults are the
// tool's real values; tests shorten them before the window is made (timer
// intervals are read when the timers are made, pauses when they are taken).
struct Timing {
  int searchMs = 50;          // TimerSearch
  int reqIdMs = 3000;         // Timer_ReqID: identify request
  int rxPowerMs = 1000;       // Timer_RxPower
  int ustMs = 250;            // Timer_Ust
  int tresMs = 500;           // Timer_Tres
  int soundRearmMs = 1000;    // Timer4
  int stepPauseMs = 400;      // after each threshold step request
  int pollPauseMs = 50;       // polling thread, before each poll
  int pollGapMs = 100;        // polling thread, between its two requests
  int sensorSwitchPauseMs = 500;  // before identifying a sensor chosen in a number list
  int modeKeyPauseMs = 200;       // after each mode key of the wizard's mode switches and finish
  int leaveThresholdPauseMs = 1000;  // after the mode key on the way back from the threshold step
};
Timing& timing();

}  // namespace ui
