// The entry routine: the application object, the main window, the message
// loop. Whatever happens, the polling thread is stopped before the objects
// it uses go, a sensor the tool left out of normal mode is brought back,
// then the port is closed, and the process returns 0; a SIGTERM, SIGINT or
// SIGHUP ends the loop and comes this way too.

#include "link/serial_port.h"
#include "platform/end_signals.h"
#include "platform/vcl_application.h"
#include "ui/MainForm.h"

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  platform::endLoopOnSignals();
  const int result = ui::runApplication();
  ui::stopPollingThread();
  ui::returnSensorToNormalAtEnd();
  // The line's exclusive mode belongs to the terminal, not to this process:
  // left set, it would outlive us on a line whose other end stays open. The
  // close drops it, once no thread can use the port any more.
  ThePort->Close();
  return result;
}
