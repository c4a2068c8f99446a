#pragma once
// TTimer: runs OnTimer every Interval milliseconds while it is Enabled, as
// the platform's timer does:
// - Enabled starts true and Interval 1000, as on the platform: a form that
//   wants a timer off at start sets Enabled false when it makes it.
// - SetEnabled(true) on a running timer changes nothing (it is not
//   restarted); SetEnabled(false) stops it.
// - SetInterval with a new value restarts a running timer with the new
//   interval; the same value changes nothing. Interval 0 stops it.
// - A tick while OnTimer is empty does nothing.
// - A tick that comes while the handler of the previous one still runs (a
//   modal box, a long exchange) is not delivered twice.
// Handlers run under the guard of runGuarded().

#include <QObject>
#include <QTimer>

#include "platform/vcl_types.h"

class TTimer : public QObject {
  Q_OBJECT

 public:
  TTimer(QObject* parent, const char* name);

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  int Interval() const { return interval_; }
  void SetInterval(int ms);

  // True while the timer is counting towards a tick.
  bool Running() const { return timer_.isActive(); }
  // Milliseconds to the next tick; -1 when not running.
  int RemainingTime() const { return timer_.remainingTime(); }

  TNotifyEvent OnTimer;

 private:
  void update();
  void tick();

  QTimer timer_;
  bool enabled_ = true;
  int interval_ = 1000;
  bool inTick_ = false;
};
