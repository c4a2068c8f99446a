// The tool's own entry routine with the first-paint probe of the start-up
// benchmark. Its single-instance lock is kept in the working folder that
// bench_startup made for the runs, not in the user's place, so a copy of the
// tool the user has open (or a benchmark run beside it) does not refuse it.

#include <QDir>

#include "link/serial_port.h"
#include "platform/instance_lock.h"
#include "platform/vcl_application.h"
#include "tools/bench_startup_probe.h"
#include "ui/MainForm.h"

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  platform::InstanceLock::setFolderOverride(QDir::currentPath());
  bench::installFirstPaintProbe(application);
  const int result = ui::runApplication();
  ui::stopPollingThread();
  ThePort->Close();
  return result;
}
