#include "ui/TestThread.h"

#include "ui/MainForm.h"

TReqInfoThread* InfoThread = nullptr;
TSemaphore* ExchangeSemaphore = nullptr;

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

// The poll and its displays belong to the polling workflow.
void TReqInfoThread::PollDevice() {}
void TReqInfoThread::ShowLineState() {}
void TReqInfoThread::ShowNoStateAnswer() {}
void TReqInfoThread::ShowLinkLost() {}
void TReqInfoThread::ShowDeviceInfo() {}
