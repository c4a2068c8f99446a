// Serves one simulated sensor line on a pseudo-terminal, for trying the
// tool by hand:
//
//   velmora_sim --sensor 5:model=16 --sensor 7:mode=threshold,state=alarm
//   VELMORA_SERIALCOMM="COM3=/dev/pts/N" bash tools/run.sh
//
// It prints the pty's path and the VELMORA_SERIALCOMM entry, then serves
// until interrupted, printing each request it receives.

#include "simulated_line.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>
#include <time.h>

namespace {

void usage() {
  std::cerr <<
      "usage: velmora_sim [options]\n"
      "  --sensor N[:key=value,...]  a sensor with number N (0..31); keys:\n"
      "        model=CODE         device type code (default 16)\n"
      "        mode=normal|adjustment|threshold\n"
      "        modebits=0..7      reported mode bits, overriding the mode\n"
      "        threshold=0..15    threshold level (1.0 V + 0.1 V a step)\n"
      "        speed=1|2|4        intruder speed code\n"
      "        letter=0..7        frequency letter (0 = none)\n"
      "        supply=0..255      supply byte (volts = byte * 0.15 + 2.5)\n"
      "        signal=0..255      received signal level, raw counts\n"
      "        state=norm|alarm|third\n"
      "        longstate=0|1      answer norm with the 8-byte reply\n"
      "  --fault N:KIND[=ARG]   silence, short[=bytes], badcrc, wrongcode, wrongsender,\n"
      "                         late=MS, garbage, hangup\n"
      "  --com N                COM number for the printed VELMORA_SERIALCOMM entry (default 3)\n"
      "  --pace                 send replies at the line's baud rate\n"
      "  --delay-us N           delay before each reply\n"
      "  --quiet                do not print received requests\n"
      "Without --sensor one sensor with number 1 and model 16 is on the line.\n";
}

int toInt(const std::string& text, int lo, int hi, const char* what) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < lo || v > hi) {
    std::cerr << "velmora_sim: bad " << what << ": " << text << "\n";
    std::exit(2);
  }
  return static_cast<int>(v);
}

std::vector<std::string> split(const std::string& s, const char* seps) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : s) {
    if (std::strchr(seps, c)) {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(cur);
  return parts;
}

sim::SensorConfig parseSensor(const std::string& spec) {
  const auto parts = split(spec, ":,");
  sim::SensorConfig s;
  s.number = toInt(parts[0], 0, 31, "sensor number");
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (parts[i].empty())
      continue;
    const auto eq = parts[i].find('=');
    const std::string key = parts[i].substr(0, eq);
    const std::string value = eq == std::string::npos ? "" : parts[i].substr(eq + 1);
    if (key == "model") s.model = static_cast<std::uint8_t>(toInt(value, 0, 255, "model"));
    else if (key == "mode") {
      static const std::map<std::string, int> modes{{"normal", 0}, {"adjustment", 1}, {"threshold", 2}};
      const auto it = modes.find(value);
      s.mode = it != modes.end() ? it->second : toInt(value, 0, 2, "mode");
    } else if (key == "modebits") s.modeBitsOverride = toInt(value, 0, 7, "mode bits");
    else if (key == "threshold") s.thresholdIndex = toInt(value, 0, 15, "threshold");
    else if (key == "speed") s.speedCode = toInt(value, 1, 4, "speed");
    else if (key == "letter") s.letter = toInt(value, 0, 7, "letter");
    else if (key == "supply") s.supplyRaw = static_cast<std::uint8_t>(toInt(value, 0, 255, "supply"));
    else if (key == "signal") s.signalRaw = static_cast<std::uint8_t>(toInt(value, 0, 255, "signal"));
    else if (key == "state") {
      static const std::map<std::string, int> states{{"norm", 0}, {"alarm", 1}, {"third", 2}};
      const auto it = states.find(value);
      s.lineState = it != states.end() ? it->second : toInt(value, 0, 2, "state");
    } else if (key == "longstate") s.longStateReply = toInt(value, 0, 1, "longstate") == 1;
    else {
      std::cerr << "velmora_sim: unknown sensor key: " << key << "\n";
      std::exit(2);
    }
  }
  return s;
}

std::pair<int, sim::FaultSpec> parseFault(const std::string& spec) {
  const auto colon = spec.find(':');
  if (colon == std::string::npos) {
    std::cerr << "velmora_sim: --fault wants N:KIND\n";
    std::exit(2);
  }
  const int number = toInt(spec.substr(0, colon), 0, 255, "fault sensor");
  const std::string kind = spec.substr(colon + 1, spec.find('=', colon) - colon - 1);
  const auto eq = spec.find('=', colon);
  const std::string arg = eq == std::string::npos ? "" : spec.substr(eq + 1);
  sim::FaultSpec f;
  if (kind == "silence") f.kind = sim::Fault::Silence;
  else if (kind == "short") { f.kind = sim::Fault::ShortReply; if (!arg.empty()) f.count = toInt(arg, 0, 8, "short"); }
  else if (kind == "badcrc") f.kind = sim::Fault::BadCrc;
  else if (kind == "wrongcode") f.kind = sim::Fault::WrongCode;
  else if (kind == "wrongsender") f.kind = sim::Fault::WrongSender;
  else if (kind == "late") { f.kind = sim::Fault::LateReply; f.delayMs = toInt(arg, 0, 60000, "late"); }
  else if (kind == "garbage") { f.kind = sim::Fault::Garbage; f.bytes = {0x00, 0x0A, 0x0D, 0x11, 0x13, 0xFF, 0x42, 0x46}; }
  else if (kind == "hangup") f.kind = sim::Fault::HangUp;
  else {
    std::cerr << "velmora_sim: unknown fault: " << kind << "\n";
    std::exit(2);
  }
  return {number, f};
}

} // namespace

int main(int argc, char** argv) {
  std::vector<sim::SensorConfig> sensors;
  std::vector<std::pair<int, sim::FaultSpec>> faults;
  sim::LineOptions options;
  int com = 3;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--sensor") sensors.push_back(parseSensor(next()));
    else if (a == "--fault") faults.push_back(parseFault(next()));
    else if (a == "--com") com = toInt(next(), 1, 100, "COM number");
    else if (a == "--pace") options.pace = true;
    else if (a == "--delay-us") options.replyDelay = std::chrono::microseconds(toInt(next(), 0, 10'000'000, "delay"));
    else if (a == "--quiet") quiet = true;
    else if (a == "--help" || a == "-h") { usage(); return 0; }
    else { usage(); return 2; }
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

  std::size_t shown = 0;
  const auto start = sim::Clock::now();
  for (;;) {
    timespec tick{0, 100'000'000};
    const int sig = sigtimedwait(&stopSignals, nullptr, &tick);
    if (sig > 0)
      break;
    if (quiet)
      continue;
    const auto frames = line.frames();
    for (; shown < frames.size(); ++shown) {
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(frames[shown].time - start).count();
      std::printf("%8lld ms ", static_cast<long long>(ms));
      for (auto b : frames[shown].bytes)
        std::printf(" %02X", b);
      std::printf("\n");
    }
    std::fflush(stdout);
    if (line.hungUp()) {
      std::cout << "line hung up\n";
      break;
    }
  }
  return 0;
}
