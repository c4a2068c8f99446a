#pragma once
// The polling thread: once started, it keeps asking the sensor in hand for
// its line state and status and hands every screen update to the
// user-interface thread.
//
// Its contract with the rest of the tool:
// - PollDevice runs on the polling thread only. Each of its exchanges takes
//   the port's exchange lock for itself (link/), and no lock is held while
//   a display waits for the user-interface thread.
// - The display methods run on the user-interface thread only, through
//   Synchronize, while the polling thread waits; each checks where it runs.
//   Whatever a display throws is reported on standard error and the polling
//   goes on.
// - The semaphore held around each poll is private to the thread: the
//   user-interface thread never waits on it.
// - A PollingHold keeps the thread off the line: each of the thread's
//   exchanges, with the stores that follow it, runs under the line lock
//   that the hold takes, and a display whose reading came before a hold
//   shows nothing.

#include "platform/vcl_thread.h"

class TReqInfoThread : public TThread {
 public:
  explicit TReqInfoThread(bool createSuspended);
  // Stops and joins the thread before the object goes.
  ~TReqInfoThread() override;

  // One poll: state request, pause, status read, the displays. Runs on the
  // polling thread (a test may run it on the user-interface thread, where
  // the displays then run directly).
  void PollDevice();

  // Screen updates; each runs on the user-interface thread through
  // Synchronize while the polling thread waits.
  void ShowLineState();
  void ShowNoStateAnswer();
  void ShowLinkLost();
  void ShowDeviceInfo();

 protected:
  void Execute() override;

 private:
  // Runs a display on the user-interface thread, unless a PollingHold
  // began after its `reading` was taken; what it throws stays there.
  void display(void (TReqInfoThread::*method)(), unsigned reading);
};

// The one polling thread, made suspended by the main window's constructor.
extern TReqInfoThread* InfoThread;

namespace ui {

// Makes InfoThread (suspended) and the semaphore it holds around each poll
// (initial count 1, maximum 2).
void createPollingThread();
// Stops and joins the thread, then frees it and the semaphore.
void releasePollingThread();
// Units of the poll semaphore free now: 1 between polls, 0 during one.
int pollingSemaphoreCount();

// While it lives, the polling thread sends nothing and stores nothing, and
// the displays of the readings it took before are dropped. Made on the
// user-interface thread, it waits at most for one exchange of the thread in
// progress, never for a display. Not to be nested.
class PollingHold {
 public:
  PollingHold();
  ~PollingHold();
  PollingHold(const PollingHold&) = delete;
  PollingHold& operator=(const PollingHold&) = delete;
};

}  // namespace ui
