// The tool's own entry routine with the probe of the start-up benchmark.
// With --click-at-paint or --click-at-idle the search choice is given a
// click on "manual" and its button, right after the first paint or once the
// loop is idle; the manual connection's panel showing is the answer.
// Its single-instance lock is kept in the working folder that bench_startup
// made for the runs, not in the user's place, so a copy of the tool the user
// has open (or a benchmark run beside it) does not refuse it.

#include <QDir>

#include <cstring>

#include "link/serial_port.h"
#include "platform/instance_lock.h"
#include "platform/vcl_application.h"
#include "tools/bench_startup_probe.h"
#include "tools/bench_usage.h"
#include "ui/MainForm.h"

int main(int argc, char** argv) {
  if (bench::askedForUsage(argc, argv,
      "usage: bench_velmora_start [--click-at-paint | --click-at-idle]\n"
      "The tool's own start with the probe that bench_startup reads, which starts\n"
      "it; its lock is kept in the working folder. The click goes to the search\n"
      "choice at the first paint or when the loop is idle.\n"))
    return 0;
  TApplication application(argc, argv);
  platform::InstanceLock::setFolderOverride(QDir::currentPath());
  bench::ClickPlan click;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--click-at-paint") == 0) click.when = bench::ClickPlan::When::AtFirstPaint;
    if (std::strcmp(argv[i], "--click-at-idle") == 0) click.when = bench::ClickPlan::When::WhenIdle;
  }
  click.presses = {"rbManual", "btSelectNext"};
  click.shows = "pnManual";
  bench::installStartProbe(application, click);
  const int result = ui::runApplication();
  ui::stopPollingThread();
  ThePort->Close();
  return result;
}
