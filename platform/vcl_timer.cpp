#include "platform/vcl_timer.h"

#include <QWidget>  // before vcl_application.h, which holds a QPointer<QWidget>

#include "platform/vcl_application.h"

TTimer::TTimer(QObject* parent, const char* name) : QObject(parent) {
  setObjectName(QString::fromLatin1(name ? name : ""));
  // Intervals of 50 ms and 250 ms are part of the displays' rhythm.
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
  update();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;  // enabling a running timer does not restart it
  enabled_ = enabled;
  update();
}

void TTimer::SetInterval(int ms) {
  if (ms < 0) ms = 0;
  if (interval_ == ms) return;
  interval_ = ms;
  update();  // a new interval starts the count again
}

void TTimer::update() {
  timer_.stop();
  if (enabled_ && interval_ > 0) timer_.start(interval_);
}

void TTimer::tick() {
  if (inTick_ || !OnTimer) return;
  inTick_ = true;
  runGuarded([this] { OnTimer(this); });
  inTick_ = false;
}
