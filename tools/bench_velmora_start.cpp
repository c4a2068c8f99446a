// The tool's own entry routine with the first-paint probe of the start-up
// benchmark.

#include "link/serial_port.h"
#include "platform/vcl_application.h"
#include "tools/bench_startup_probe.h"
#include "ui/MainForm.h"

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  bench::installFirstPaintProbe(application);
  const int result = ui::runApplication();
  ui::stopPollingThread();
  ThePort->Close();
  return result;
}
