// The worker thread and semaphore the polling thread stands on, and the
// shutdown at exit: a started polling thread is stopped and joined even
// while it waits for the user-interface thread.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>

#include "platform/vcl_thread.h"
#include "ui/TestThread.h"
#include "ui_support.h"

namespace {

using namespace std::chrono_literals;

// Runs `body` on its own thread and says whether it ended within a few
// seconds: the checks below are about ending at all, not about speed.
bool endsSoon(std::function<void()> body) {
  auto done = std::async(std::launch::async, std::move(body));
  return done.wait_for(5s) == std::future_status::ready;
}

void spinFor(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A thread whose Execute is given by the test.
class ProbeThread : public TThread {
 public:
  explicit ProbeThread(std::function<void(ProbeThread&)> body) : TThread(true), body_(std::move(body)) {}
  ~ProbeThread() override {
    Terminate();
    WaitFor();
  }
  using TThread::Synchronize;

 protected:
  void Execute() override { body_(*this); }

 private:
  std::function<void(ProbeThread&)> body_;
};

TEST(WorkerThread, SynchronizeRunsOnTheUserInterfaceThreadAndCarriesItsException) {
  std::atomic<bool> ranOnUiThread{false};
  std::string caught;
  std::atomic<bool> finished{false};
  QThread* const uiThread = QCoreApplication::instance()->thread();

  ProbeThread thread([&](ProbeThread& self) {
    self.Synchronize([&] { ranOnUiThread = QThread::currentThread() == uiThread; });
    try {
      self.Synchronize([] { throw std::runtime_error("display failed"); });
    } catch (const std::runtime_error& e) {
      caught = e.what();
    }
    finished = true;
  });
  EXPECT_FALSE(thread.Started());
  thread.Start();
  QElapsedTimer clock;
  clock.start();
  while (!finished && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

  EXPECT_TRUE(ranOnUiThread);
  EXPECT_EQ(caught, "display failed");
  thread.WaitFor();
  EXPECT_TRUE(thread.Finished());
}

TEST(WorkerThread, TerminateEndsAPendingSynchronizeAndASleep) {
  // The user-interface thread is busy in WaitFor and serves no events: a
  // Synchronize waiting for it must give up, and its method never runs.
  std::atomic<bool> methodRan{false};
  std::atomic<bool> waiting{false};
  ProbeThread syncing([&](ProbeThread& self) {
    waiting = true;
    self.Synchronize([&] { methodRan = true; });
  });
  syncing.Start();
  while (!waiting) std::this_thread::sleep_for(1ms);
  std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(endsSoon([&] {
    syncing.Terminate();
    syncing.WaitFor();
  }));
  spinFor(20);  // the queued call, if any, comes due now
  EXPECT_FALSE(methodRan);

  ProbeThread sleeping([](ProbeThread&) { TThread::Sleep(60000); });
  sleeping.Start();
  std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(endsSoon([&] {
    sleeping.Terminate();
    sleeping.WaitFor();
  }));
}

TEST(WorkerThread, SemaphoreKeepsToItsMaximum) {
  TSemaphore semaphore(1, 2);
  EXPECT_EQ(semaphore.Count(), 1);
  EXPECT_TRUE(semaphore.Release(1));
  EXPECT_FALSE(semaphore.Release(1)) << "beyond the maximum of 2";
  EXPECT_EQ(semaphore.Count(), 2);
  EXPECT_TRUE(semaphore.Wait(0));
  EXPECT_TRUE(semaphore.Wait(0));
  EXPECT_FALSE(semaphore.Wait(10)) << "nothing left to take";
  EXPECT_FALSE(semaphore.Release(3));
  EXPECT_EQ(semaphore.Count(), 0);
}

TEST(Shutdown, StartedPollingThreadIsStoppedAndJoinedAtExit) {
  ui_test::TimingOverride timing;
  timing->pollPauseMs = 1;
  ui_test::StartupRun run(QByteArray("[General]\nLanguage=0\n"));
  run.createWindow();
  ASSERT_NE(InfoThread, nullptr);

  InfoThread->Start();
  std::this_thread::sleep_for(30ms);
  EXPECT_TRUE(endsSoon([] { ui::stopPollingThread(); }));
  EXPECT_TRUE(InfoThread->Finished());
  // It left the semaphore as it found it.
  EXPECT_EQ(ui::pollingSemaphoreCount(), 1);
}

}  // namespace
