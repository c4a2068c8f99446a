#pragma once
// A FIFO put where the program expects a file, and a guard that frees the
// code under test should it block on it: after a grace period the guard
// opens the FIFO's other end (a reader blocked in open or read then sees an
// empty stream, a writer is drained), so a fault fails its test instead of
// hanging the suite.

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace test_support {

inline bool makeFifo(const QString& path) {
  return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

class FifoGuard {
 public:
  explicit FifoGuard(const QString& path, std::chrono::milliseconds grace = std::chrono::seconds(5))
      : path_(QFile::encodeName(path)), thread_([this, grace] { run(grace); }) {}
  ~FifoGuard() { stop(); }
  FifoGuard(const FifoGuard&) = delete;
  FifoGuard& operator=(const FifoGuard&) = delete;

  // True when the code under test was still blocked after the grace period.
  bool blocked() {
    stop();
    return blocked_;
  }

 private:
  void stop() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void run(std::chrono::milliseconds grace) {
    {
      std::unique_lock lock(mutex_);
      if (wake_.wait_for(lock, grace, [this] { return done_; })) return;
    }
    blocked_ = true;
    // Our reader first, so the writer end opens at once; closing our writer
    // gives a blocked reader its end of stream.
    const int reader = ::open(path_.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int writer = ::open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) ::close(writer);
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (done_) break;
      }
      if (reader < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        continue;
      }
      pollfd p{reader, POLLIN, 0};
      if (::poll(&p, 1, 20) > 0) {
        char buf[4096];
        if (::read(reader, buf, sizeof buf) <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    if (reader >= 0) ::close(reader);
  }

  QByteArray path_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::atomic<bool> blocked_{false};
  std::thread thread_;
};

}  // namespace test_support
