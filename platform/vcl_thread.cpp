/*
 * Runs a derived class's Execute on a std::thread and lets it hand work to the Qt user-interface
 * thread. Terminate sets a flag under the object's mutex and wakes the two places a worker can
 * wait: Sleep, through wake_, and a Synchronize call, through the SyncCall stored in pending_. The
 * destructor terminates and then joins. TSemaphore is a counter guarded by a mutex and a condition
 * variable, bounded by its maximum.
 */
#include "platform/vcl_thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <chrono>

#include <pthread.h>

namespace {
// Lets the static Sleep find the TThread running on the calling thread; it stays null on any other
// thread.
thread_local TThread* tCurrentThread = nullptr;
}  // namespace

// One Synchronize call in flight. Shared between the waiting worker and the
// queued call on the user-interface thread, so whichever side finishes last
// frees it.
struct TThread::SyncCall {
  std::mutex mutex;
  std::condition_variable changed;
  std::function<void()> method;
  std::exception_ptr error;
  // running keeps a terminated worker waiting while the method is mid-run; abandoned tells a
  // queued call that comes later to skip the method.
  bool running = false;
  bool done = false;
  bool abandoned = false;
  bool terminated = false;
};

// The flag is ignored: nothing runs until Start is called.
TThread::TThread(bool /*createSuspended*/) {}

TThread::~TThread() {
  // Terminating before the join lets an Execute that polls Terminated, or sits in Sleep or
  // Synchronize, return so the join can end.
  Terminate();
  WaitFor();
}

void TThread::Start() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (started_) return;
  started_ = true;
  thread_ = std::thread([this] { run(); });
}

bool TThread::Started() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return started_;
}

bool TThread::Finished() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return finished_;
}

void TThread::Terminate() {
  std::shared_ptr<SyncCall> call;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    terminated_ = true;
    // The pending call is copied under mutex_, and its own mutex is taken only after mutex_ is
    // released.
    call = pending_;
  }
  wake_.notify_all();
  if (call) {
    {
      std::lock_guard<std::mutex> lock(call->mutex);
      call->terminated = true;
    }
    call->changed.notify_all();
  }
}

bool TThread::Terminated() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return terminated_;
}

void TThread::WaitFor() {
  // A thread that was never started is not joinable, and a call made from the worker itself
  // returns without joining, since joining its own thread would deadlock.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void TThread::Sleep(int ms) {
  if (ms <= 0) return;
  const auto span = std::chrono::milliseconds(ms);
  if (TThread* self = tCurrentThread) {
    std::unique_lock<std::mutex> lock(self->mutex_);
    // The predicate is checked before any wait, so a terminated thread's Sleep returns at once.
    self->wake_.wait_for(lock, span, [self] { return self->terminated_; });
    return;
  }
  std::this_thread::sleep_for(span);
}

void TThread::NameThreadForDebugging(const std::string& name) {
  // The kernel keeps at most 15 characters of a thread name.
  pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

void TThread::run() {
  tCurrentThread = this;
  try {
    Execute();
  } catch (...) {
    // An exception ends the thread's work quietly: nothing may leave the
    // function of a std::thread.
  }
  tCurrentThread = nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  // finished_ is set even when Execute threw.
  finished_ = true;
}

void TThread::Synchronize(const std::function<void()>& method) {
  QCoreApplication* app = QCoreApplication::instance();
  // Running inline here avoids waiting on a queued call that this same thread would itself have to
  // process.
  if (app == nullptr || QThread::currentThread() == app->thread()) {
    method();
    return;
  }

  auto call = std::make_shared<SyncCall>();
  call->method = method;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A terminated thread posts nothing and returns without running the method.
    if (terminated_) return;
    pending_ = call;
  }
  QMetaObject::invokeMethod(
      app,
      [call] {
        {
          std::lock_guard<std::mutex> lock(call->mutex);
          if (call->abandoned) return;
          call->running = true;
        }
        // The exception is carried back to the worker: it must never leave
        // this queued call into Qt's event loop.
        try {
          call->method();
        } catch (...) {
          call->error = std::current_exception();
        }
        {
          std::lock_guard<std::mutex> lock(call->mutex);
          call->running = false;
          call->done = true;
        }
        call->changed.notify_all();
      },
      Qt::QueuedConnection);

  bool ran = false;
  {
    std::unique_lock<std::mutex> lock(call->mutex);
    // Wakes once the method has finished, or on Terminate unless the method is running, in which
    // case it keeps waiting until it ends.
    call->changed.wait(lock, [&] { return call->done || (call->terminated && !call->running); });
    ran = call->done;
    // Setting abandoned under call->mutex means the queued call, which checks it under the same
    // mutex, will not start the method after Synchronize returns.
    if (!ran) call->abandoned = true;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.reset();
  }
  // error is read only after done was set, so the user-interface side has finished writing it.
  if (ran && call->error) std::rethrow_exception(call->error);
}

TSemaphore::TSemaphore(int initialCount, int maximumCount)
    : count_(initialCount), maximum_(maximumCount) {}

void TSemaphore::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  available_.wait(lock, [this] { return count_ > 0; });
  --count_;
}

bool TSemaphore::Wait(int timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  // A timeout of zero only tests whether a unit is free now.
  if (!available_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return count_ > 0; }))
    return false;
  --count_;
  return true;
}

bool TSemaphore::Release(int count) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Example: with count 2 and maximum 3, Release(2) returns false and leaves 2, while Release(1)
    // makes 3.
    if (count <= 0 || count_ + count > maximum_) return false;
    count_ += count;
  }
  // Every waiter is woken, since a release of several units can satisfy several of them.
  available_.notify_all();
  return true;
}

int TSemaphore::Count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return count_;
}
