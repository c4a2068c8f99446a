#pragma once
// The polling thread: once started, it keeps asking the sensor in hand for
// its line state and status and hands every screen update to the
// user-interface thread.

#include "platform/vcl_thread.h"

class TReqInfoThread : public TThread {
 public:
  explicit TReqInfoThread(bool createSuspended);
  // Stops and joins the thread before the object goes.
  ~TReqInfoThread() override;

  // One poll: state request, pause, status read, the displays. Runs on the
  // polling thread.
  void PollDevice();

  // Screen updates; each runs on the user-interface thread through
  // Synchronize while the polling thread waits.
  void ShowLineState();
  void ShowNoStateAnswer();
  void ShowLinkLost();
  void ShowDeviceInfo();

 protected:
  void Execute() override;
};

// The one polling thread, made suspended by the main window's constructor.
extern TReqInfoThread* InfoThread;
// Held by the polling thread around each poll: initial count 1, maximum 2.
extern TSemaphore* ExchangeSemaphore;
