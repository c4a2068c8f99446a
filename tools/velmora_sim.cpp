// Serves one simulated sensor line on a pseudo-terminal, for trying the
// tool by hand:
//
//   velmora_sim --sensor 5:model=16 --sensor 7:mode=threshold,state=alarm
//   VELMORA_SERIALCOMM="COM3=/dev/pts/N" bash tools/run.sh
//
// It prints the pty's path and the VELMORA_SERIALCOMM entry, then serves
// until interrupted, printing each request it receives. Lines typed on its
// standard input change the sensors as it serves ("5 alarm", "5 silence",
// "5 answer", "list", "help").

#include "sim_commands.h"
#include "simulated_line.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

namespace {

// On standard output when asked for (--help), else on standard error.
void usage(std::ostream& out) {
  out << "usage: velmora_sim [options]\n"
         "  --sensor N[:key=value,...]  a sensor with number N (0..31); keys:\n"
      << sim::sensorKeysHelp()
      << "  --fault N:KIND[=ARG]   " << sim::faultNamesHelp() << "\n"
      << "  --com N                COM number for the printed VELMORA_SERIALCOMM entry (default 3)\n"
         "  --pace                 send replies at the line's baud rate\n"
         "  --delay-us N           delay before each reply\n"
         "  --quiet                do not print received requests\n"
         "  --broadcast all|first  every sensor answers a request to 255, one after the other,\n"
         "                         or only the first (the default)\n"
         "Without --sensor one sensor with number 1 and model 16 is on the line.\n"
      << sim::commandsHelp();
}

[[noreturn]] void badFlag(const std::string& error) {
  std::cerr << "velmora_sim: " << error << "\n";
  std::exit(2);
}

int toInt(const std::string& text, int lo, int hi, const char* what) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < lo || v > hi)
    badFlag(std::string("bad ") + what + ": " + text);
  return static_cast<int>(v);
}

// Commands on standard input, read without blocking so the line keeps being
// served and the stop signals keep being taken between lines.
class CommandInput {
public:
  explicit CommandInput(sim::SimulatedLine& line) : line_(line) {
    // A background job that reads its terminal is stopped by SIGTTIN; with
    // it ignored the read fails instead and the line goes on being served.
    std::signal(SIGTTIN, SIG_IGN);
  }

  // False once standard input has ended: from then on only signals are
  // waited for, so a closed input neither ends the program nor spins it.
  bool open() const { return open_; }

  // Not while the program runs in the background of its terminal: the
  // shell owns the terminal's input then.
  bool readable() const { return open_ && (!isatty(STDIN_FILENO) || tcgetpgrp(STDIN_FILENO) == getpgrp()); }

  // Waits up to `timeoutMs` for input and runs each complete line. False
  // when it could not wait on the input this time (the caller waits instead).
  bool serve(int timeoutMs) {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (::poll(&in, 1, timeoutMs) <= 0)
      return true;
    if (in.revents & POLLNVAL) {
      open_ = false;
      return false;
    }
    char buffer[1024];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0)
      return errno == EINTR; // EIO: sent to the background meanwhile
    if (n == 0) {
      open_ = false;
      run(pending_); // a last line without its newline
      pending_.clear();
      return true;
    }
    pending_.append(buffer, static_cast<std::size_t>(n));
    for (auto nl = pending_.find('\n'); nl != std::string::npos; nl = pending_.find('\n')) {
      run(pending_.substr(0, nl));
      pending_.erase(0, nl + 1);
    }
    return true;
  }

private:
  void run(const std::string& text) {
    sim::applyCommand(text, line_, std::cout, std::cerr);
    std::cout << std::flush;
  }

  sim::SimulatedLine& line_;
  std::string pending_;
  bool open_ = true;
};

} // namespace

int main(int argc, char** argv) {
  // Each line leaves as it is made, into a file or a pipe as on a terminal,
  // so a log that is followed (tail -f) shows each request when it comes.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::vector<sim::SensorConfig> sensors;
  std::vector<std::pair<int, sim::FaultSpec>> faults;
  sim::LineOptions options;
  int com = 3;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        usage(std::cerr);
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--sensor") {
      sim::SensorConfig sensor;
      if (const auto error = sim::parseSensorSpec(next(), sensor); !error.empty())
        badFlag(error);
      sensors.push_back(sensor);
    } else if (a == "--fault") {
      int number = 0;
      sim::FaultSpec fault;
      if (const auto error = sim::parseFaultSpec(next(), number, fault); !error.empty())
        badFlag(error);
      faults.emplace_back(number, fault);
    }
    else if (a == "--com") com = toInt(next(), 1, 100, "COM number");
    else if (a == "--pace") options.pace = true;
    else if (a == "--delay-us") options.replyDelay = std::chrono::microseconds(toInt(next(), 0, 10'000'000, "delay"));
    else if (a == "--quiet") quiet = true;
    else if (a == "--broadcast") {
      if (const auto error = sim::parseBroadcast(next(), options); !error.empty())
        badFlag(error);
    }
    else if (a == "--help" || a == "-h") { usage(std::cout); return 0; }
    else { usage(std::cerr); return 2; }
  }
  if (sensors.empty())
    sensors.push_back(sim::SensorConfig{});

  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr); // before the line's thread starts

  sim::SimulatedLine line(sensors, options);
  for (const auto& [number, fault] : faults)
    line.setFault(number, fault);

  std::cout << line.slavePath() << "\n"
            << "VELMORA_SERIALCOMM=" << line.serialCommEntry(com) << "\n"
            << std::flush;

  CommandInput input(line);
  std::size_t shown = 0;
  const auto start = sim::Clock::now();
  const auto printRequests = [&] {
    const auto frames = line.frames();
    for (; shown < frames.size(); ++shown) {
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(frames[shown].time - start).count();
      std::printf("%8lld ms ", static_cast<long long>(ms));
      for (auto b : frames[shown].bytes)
        std::printf(" %02X", b);
      std::printf("\n");
    }
  };
  for (;;) {
    // Standard input is the wait while it is there; the signals are then
    // only collected, so a stop still ends the program within one tick.
    const bool waited = input.readable() && input.serve(100);
    timespec tick{0, waited ? 0 : 100'000'000};
    const int sig = sigtimedwait(&stopSignals, nullptr, &tick);
    if (!quiet)
      printRequests(); // also those that came just before a stop
    if (sig > 0)
      break;
    if (quiet)
      continue;
    if (line.hungUp()) {
      std::cout << "line hung up\n";
      break;
    }
  }
  return 0;
}
