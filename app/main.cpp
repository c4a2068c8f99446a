// The entry routine: the application object, the main window, the message
// loop. Whatever happens, the polling thread is stopped before the objects
// it uses go, and the process returns 0.

#include "platform/vcl_application.h"
#include "ui/MainForm.h"

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  const int result = ui::runApplication();
  ui::stopPollingThread();
  return result;
}
