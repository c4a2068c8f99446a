#include "ui/TestThread.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <exception>
#include <mutex>
#include <set>
#include <string>

#include "link/device.h"
#include "link/frames.h"
#include "ui/timing.h"

TReqInfoThread* InfoThread = nullptr;

namespace {

// Held by the polling thread for each whole poll. No other code waits on
// it: the exchanges keep apart through the port's exchange lock instead,
// so the user-interface thread never blocks on a poll in progress.
TSemaphore* ExchangeSemaphore = nullptr;

// Held by the polling thread around each exchange and the stores that
// follow it, never while a display waits for the user-interface thread, so
// a PollingHold on that thread waits for one exchange at most.
std::mutex& lineLock() {
  static std::mutex lock;
  return lock;
}

// One more for every PollingHold. A display shows its reading only when no
// hold began since it was taken: the sensor in hand may have changed.
std::atomic<unsigned> holdsBegun{0};

// A display that fails fails the same way on every poll: each distinct
// failure is written once, not several times a second.
void reportDisplayFailure(const std::string& what) {
  static std::mutex mutex;
  static std::set<std::string> reported;
  std::lock_guard lock(mutex);
  if (!reported.insert(what).second) return;
  std::fprintf(stderr, "velmora: screen update failed: %s\n", what.c_str());
}

}  // namespace

namespace ui {

void createPollingThread() {
  InfoThread = new TReqInfoThread(true);
  InfoThread->FreeOnTerminate = false;
  ExchangeSemaphore = new TSemaphore(1, 2);
}

void releasePollingThread() {
  if (InfoThread != nullptr) {
    InfoThread->Terminate();
    InfoThread->WaitFor();
  }
  delete InfoThread;
  InfoThread = nullptr;
  delete ExchangeSemaphore;
  ExchangeSemaphore = nullptr;
}

int pollingSemaphoreCount() { return ExchangeSemaphore != nullptr ? ExchangeSemaphore->Count() : 0; }

PollingHold::PollingHold() {
  lineLock().lock();
  ++holdsBegun;
}

PollingHold::~PollingHold() { lineLock().unlock(); }

}  // namespace ui

TReqInfoThread::TReqInfoThread(bool createSuspended) : TThread(createSuspended) {
  if (!createSuspended) Start();
}

TReqInfoThread::~TReqInfoThread() {
  // Execute is a method of this class: the thread must be gone before the
  // object's own part is destroyed.
  Terminate();
  WaitFor();
}

void TReqInfoThread::Execute() {
  NameThreadForDebugging("ReadWriteInfo");
  while (!Terminated()) {
    Sleep(ui::timing().pollPauseMs);
    if (Terminated()) break;
    ExchangeSemaphore->Wait();
    PollDevice();
    ExchangeSemaphore->Release(1);
  }
}

void TReqInfoThread::display(void (TReqInfoThread::*method)(), unsigned reading) {
  Synchronize([this, method, reading] {
    if (holdsBegun != reading) return;
    try {
      (this->*method)();
    } catch (const std::exception& e) {
      reportDisplayFailure(e.what());
    } catch (...) {
      reportDisplayFailure("unknown error");
    }
  });
}

void TReqInfoThread::PollDevice() {
  VELMTARVEK1& device = *TheDevice;

  unsigned reading = 0;
  unsigned char state[ExchangeResultSize] = {};
  bool stateAnswered = false;
  {
    std::lock_guard lock(lineLock());
    reading = holdsBegun;
    stateAnswered = device.QueryState(device.address, state) == 0;
    // The stores come first: the display reads them from the device.
    if (stateAnswered && state[0] != 0) device.lineState = decodeLineState(state, device.lineState);
  }
  if (stateAnswered)
    display(state[0] == 0 ? &TReqInfoThread::ShowNoStateAnswer : &TReqInfoThread::ShowLineState, reading);

  Sleep(ui::timing().pollGapMs);
  if (Terminated()) return;

  unsigned char status[ExchangeResultSize] = {};
  bool statusAnswered = false;
  {
    std::lock_guard lock(lineLock());
    reading = holdsBegun;
    statusAnswered = device.SendControl(device.address, ControlParam, KeyNone, status) == 0;
    if (statusAnswered) storeStatus(device, status, StoreAllStatus);
  }
  display(statusAnswered ? &TReqInfoThread::ShowDeviceInfo : &TReqInfoThread::ShowLinkLost, reading);
}
