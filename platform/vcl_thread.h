#pragma once
// A worker thread with the shape the polling code expects (created suspended,
// Start, Synchronize, Sleep, Terminated), and a counting semaphore with an
// initial and a maximum count.
//
// Unlike the original platform, stopping is built in: Terminate wakes the
// thread from Sleep and from a pending Synchronize, so the owner can stop and
// join it at exit within one round of its loop.

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class TThread {
 public:
  // Execute is virtual, so the base cannot start the thread while the
  // derived object is still being built: a class made with createSuspended
  // false calls Start() at the end of its own constructor.
  explicit TThread(bool createSuspended);
  // Stops and joins a running thread. A derived class must do the same in
  // its own destructor, before its part of the object is gone.
  virtual ~TThread();

  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // Runs Execute on a new thread. Only the first call starts anything.
  void Start();
  bool Started() const;
  bool Finished() const;

  // Asks Execute to end: sets Terminated and wakes Sleep and Synchronize.
  void Terminate();
  bool Terminated() const;

  // Joins the thread (Terminate first if it must end).
  void WaitFor();

  // Kept for the callers' sake; the owner always frees the object itself.
  bool FreeOnTerminate = false;

  // Pauses the calling thread; on a TThread's own thread the pause ends early
  // when the thread is terminated.
  static void Sleep(int ms);
  static void NameThreadForDebugging(const std::string& name);

 protected:
  virtual void Execute() = 0;

  // Runs `method` on the user-interface thread and waits for it. An exception
  // it raises is rethrown here. When the thread is terminated while waiting,
  // the call returns without running `method`. Without a Qt application
  // object, `method` runs on the calling thread.
  void Synchronize(const std::function<void()>& method);

 private:
  struct SyncCall;
  void run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool started_ = false;
  bool finished_ = false;
  bool terminated_ = false;
  std::shared_ptr<SyncCall> pending_;  // the Synchronize call being waited for
  std::thread thread_;
};

// A counting semaphore: Wait takes one unit, Release gives units back but
// never beyond the maximum.
class TSemaphore {
 public:
  TSemaphore(int initialCount, int maximumCount);

  void Wait();
  // Takes one unit within `timeoutMs`; false when none became free in time.
  bool Wait(int timeoutMs);
  // Adds `count` units; false (and nothing added) when that would pass the
  // maximum, as the system call refuses.
  bool Release(int count = 1);
  int Count() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable available_;
  int count_;
  const int maximum_;
};
