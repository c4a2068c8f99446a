#include "platform/end_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

#include "platform/vcl_application.h"

namespace platform {

namespace {

int gWakeFd = -1;  // write end of the pipe; the only thing the handler touches

extern "C" void wakeLoop(int signal) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  // A full pipe already holds a wake-up; losing this byte loses nothing.
  [[maybe_unused]] const ssize_t n = ::write(gWakeFd, &byte, 1);
  errno = saved;
}

}  // namespace

void endLoopNow() {
  // Terminate keeps a loop that has not started yet from starting; exit
  // ends every loop that runs, modal ones included, without asking the
  // windows (a dialog that waits for its answer would refuse a close).
  if (Application != nullptr) Application->Terminate();
  QCoreApplication::exit(0);
}

void endLoopOnSignals() {
  if (gWakeFd >= 0 || QCoreApplication::instance() == nullptr) return;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  gWakeFd = fds[1];

  auto* notifier = new QSocketNotifier(fds[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [fd = fds[0]] {
    unsigned char drained[64];
    while (::read(fd, drained, sizeof drained) > 0) {
    }
    endLoopNow();
  });

  struct sigaction action {};
  action.sa_handler = wakeLoop;
  sigemptyset(&action.sa_mask);
  // Restarted calls keep the polling thread's waits as they were.
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

}  // namespace platform
