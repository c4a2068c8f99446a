/*
 * Reads and writes the simulator's settings: each sensor's key=value settings, its fault and the
 * broadcast option. These come from the command-line specs N:key=value and N:KIND[=arg], and from
 * the text commands that applyCommand takes one line at a time. Small word tables map the mode,
 * state and fault names to their values. Each parser fills a local copy and assigns it to the
 * caller only once everything has parsed. It returns an empty string on success, or else a
 * message. describeSensor and faultWord write the settings back in the same words a command takes.
 */
#include "sim_commands.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <utility>
#include <vector>

namespace sim {

namespace {

// In Modes and States each entry's value equals its position in the table, which wordOrNumber
// relies on when it accepts a number below the table's size.
struct Name {
  const char* word;
  int value;
};

constexpr Name Modes[] = {{"normal", 0}, {"adjustment", 1}, {"threshold", 2}};
constexpr Name States[] = {{"norm", 0}, {"alarm", 1}, {"third", 2}};

struct FaultName {
  const char* word;
  Fault kind;
};

// Each fault word is unique, so the lookups in isFaultName and parseFault and the reverse lookup
// in faultWord find at most one entry.
constexpr FaultName Faults[] = {
    {"stray", Fault::StrayByte}, {"partial", Fault::PartialFrame},
    {"silence", Fault::Silence}, {"short", Fault::ShortReply},     {"badcrc", Fault::BadCrc},
    {"wrongcode", Fault::WrongCode}, {"wrongsender", Fault::WrongSender}, {"late", Fault::LateReply},
    {"garbage", Fault::Garbage}, {"hangup", Fault::HangUp},
    {"lostreply", Fault::LostReply},
};

// The bytes the garbage fault sends: line controls and frame-like codes.
const std::vector<std::uint8_t> GarbageBytes{0x00, 0x0A, 0x0D, 0x11, 0x13, 0xFF, 0x42, 0x46};

// Only plain decimal digits pass, so an empty text, a sign or a space gives nullopt: "-1" and "+3"
// are refused rather than range-checked. Bounds are inclusive. A run of digits too long for long
// saturates in strtol and then fails the hi check. Example: "007" in 0..7 gives 7.
std::optional<int> toInt(const std::string& text, int lo, int hi) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
    return std::nullopt;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || v < lo || v > hi)
    return std::nullopt;
  return static_cast<int>(v);
}

template <std::size_t N>
bool isWord(const Name (&names)[N], const std::string& text) {
  return std::any_of(std::begin(names), std::end(names), [&](const Name& n) { return text == n.word; });
}

template <std::size_t N>
std::optional<int> wordOrNumber(const Name (&names)[N], const std::string& text) {
  // The word is tried first, then a number below the table's size, so for Modes both "threshold"
  // and "2" give 2, while "3" fails.
  for (const auto& n : names)
    if (text == n.word)
      return n.value;
  return toInt(text, 0, static_cast<int>(N) - 1);
}

template <std::size_t N>
const char* wordOf(const Name (&names)[N], int value) {
  for (const auto& n : names)
    if (n.value == value)
      return n.word;
  // "?" stands for a value that no entry has.
  return "?";
}

std::string bad(const std::string& what, const std::string& value, const char* allowed) {
  return "bad " + what + ": \"" + value + "\" (" + allowed + ")";
}

std::string lower(std::string s) {
  // Each char is passed as unsigned char, because tolower is undefined for negative values other
  // than EOF.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Splits a command line into words at spaces and commas, keeping
// "key = value" and "key= value" together as one "key=value".
std::vector<std::string> words(const std::string& text) {
  // Example: "5 signal = 30, supply= 120" splits into 5, signal, =, 30, supply=, 120, and joining
  // then gives 5, signal=30, supply=120.
  std::vector<std::string> raw;
  std::string cur;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c)) || c == ',') {
      if (!cur.empty())
        raw.push_back(std::move(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty())
    raw.push_back(std::move(cur));
  std::vector<std::string> joined;
  for (auto& w : raw) {
    // Raw words are never empty, so back() and front() are always valid here; a word is glued on
    // when the previous word ends in '=' or this one starts with it.
    if (!joined.empty() && (joined.back().back() == '=' || w.front() == '='))
      joined.back() += w;
    else
      joined.push_back(std::move(w));
  }
  return joined;
}

// The numbers are listed in the line's own order, separated by commas, for error messages.
std::string numbersOn(const SimulatedLine& line) {
  std::string list;
  for (const auto& s : line.sensors())
    list += (list.empty() ? "" : ", ") + std::to_string(s.number);
  return list;
}

// As the command that sets the fault again, so a fault that acts once or
// only after the key never reads as a lasting one.
std::string faultWord(const FaultSpec& f) {
  // The checks run from the most specific down: lostreply=key and afterkey both set times to 1 as
  // well, so testing once first would print badcrc=afterkey as badcrc=once.
  for (const auto& n : Faults)
    if (n.kind == f.kind) {
      const std::string word = n.word;
      if (f.kind == Fault::LostReply && f.onlyKey == 2)
        return word + "=key";
      if (f.kind == Fault::LateReply)
        return word + "=" + std::to_string(f.delayMs);
      if (f.afterModeKey)
        return word + "=afterkey";
      if (f.times == 1)
        return word + "=once";
      if (f.kind == Fault::ShortReply || f.kind == Fault::PartialFrame)
        return word + "=" + std::to_string(f.count);
      return word;
    }
  return "fault"; // a kind only tests set (extra bytes)
}

} // namespace

std::string setSensorKey(SensorConfig& s, const std::string& key, const std::string& value) {
  // Parses value in lo..hi, hands it to set and returns empty on success, or returns the bad-value
  // message without changing the sensor.
  const auto number = [&](int lo, int hi, const char* allowed, auto&& set) -> std::string {
    const auto v = toInt(value, lo, hi);
    if (!v)
      return bad(key, value, allowed);
    set(*v);
    return {};
  };
  if (key == "model")
    return number(0, 255, "0..255", [&](int v) { s.model = static_cast<std::uint8_t>(v); });
  // Accepts a word or its number, so mode=1 and mode=adjustment are the same.
  if (key == "mode") {
    const auto v = wordOrNumber(Modes, value);
    if (!v)
      return bad(key, value, "normal, adjustment or threshold");
    s.mode = *v;
    return {};
  }
  if (key == "modebits") {
    // "auto" gives the bits back to the mode.
    if (value == "auto") {
      // Any negative value reads back as "auto" in describeSensor.
      s.modeBitsOverride = -1;
      return {};
    }
    return number(0, 7, "0..7 or auto", [&](int v) { s.modeBitsOverride = v; });
  }
  if (key == "threshold")
    return number(0, 15, "0..15", [&](int v) { s.thresholdIndex = v; });
  if (key == "speed") {
    // The sensor knows only these three codes; the tool's speed list offers
    // no other, and the sensor ignores another one sent to it.
    const auto v = toInt(value, 1, 4);
    // Parsing 1..4 and then refusing 3 leaves exactly 1, 2 and 4.
    if (!v || *v == 3)
      return bad(key, value, "1, 2 or 4");
    s.speedCode = *v;
    return {};
  }
  if (key == "letter")
    return number(0, 7, "0..7", [&](int v) { s.letter = v; });
  if (key == "supply")
    return number(0, 255, "0..255", [&](int v) { s.supplyRaw = static_cast<std::uint8_t>(v); });
  if (key == "signal")
    return number(0, 255, "0..255", [&](int v) { s.signalRaw = static_cast<std::uint8_t>(v); });
  if (key == "state") {
    const auto v = wordOrNumber(States, value);
    if (!v)
      return bad(key, value, "norm, alarm or third");
    s.lineState = *v;
    return {};
  }
  if (key == "longstate")
    return number(0, 1, "0 or 1", [&](int v) { s.longStateReply = v == 1; });
  // An empty key, as in "5:=3", also ends here.
  return "unknown setting: \"" + key + "\"";
}

bool isFaultName(const std::string& kind) {
  return std::any_of(std::begin(Faults), std::end(Faults), [&](const FaultName& n) { return kind == n.word; });
}

std::string parseFault(const std::string& kind, const std::string& arg, FaultSpec& fault) {
  // A fresh FaultSpec keeps the kind None for a word no entry has, and the caller's fault is
  // touched only at the end.
  FaultSpec f;
  for (const auto& n : Faults)
    if (kind == n.word)
      f.kind = n.kind;
  if (f.kind == Fault::None)
    return "unknown fault: \"" + kind + "\"";
  // partial=N: the reply's first N bytes ahead of it; three without N.
  if (f.kind == Fault::PartialFrame)
    f.count = 3;
  // Every kind but late, whose milliseconds it cannot go without, may act
  // on one reply only: the next (once) or the one after the next mode key
  // (afterkey); short and partial then send their default bytes.
  if (f.kind != Fault::LateReply && arg == "once") {
    // With once, short and partial keep their default count.
    f.times = 1;
  } else if (f.kind != Fault::LateReply && arg == "afterkey") {
    // The key acts; the status read that should tell its effect gets the
    // fault.
    f.afterModeKey = true;
    f.times = 1;
  } else if (f.kind == Fault::PartialFrame) {
    if (!arg.empty()) {
      // partial takes 1..7 bytes, short below takes 0..8; an empty arg keeps the default.
      const auto v = toInt(arg, 1, 7);
      if (!v)
        return bad("partial", arg, "1..7 bytes, afterkey or once");
      f.count = *v;
    }
  } else if (f.kind == Fault::ShortReply) {
    if (!arg.empty()) {
      const auto v = toInt(arg, 0, 8);
      if (!v)
        return bad("short", arg, "0..8 bytes, afterkey or once");
      f.count = *v;
    }
  } else if (f.kind == Fault::LateReply) {
    // late has no default: an empty arg, "once" or "afterkey" all fail toInt and give the message
    // that spells out the form.
    const auto v = toInt(arg, 0, 60000);
    if (!v)
      return bad("late", arg, "milliseconds 0..60000, e.g. late=500; late has no afterkey or once");
    f.delayMs = *v;
  } else if (f.kind == Fault::LostReply && arg == "key") {
    // Only the next mode key's reply: the key acts, the tool hears nothing.
    f.onlyKey = 2;
    f.times = 1;
  } else if (!arg.empty()) {
    return "the fault " + kind + " takes no value but " +
           (f.kind == Fault::LostReply ? "key, afterkey or once" : "afterkey or once");
  }
  // garbage gets its fixed bytes whatever its once or afterkey setting is.
  if (f.kind == Fault::Garbage)
    f.bytes = GarbageBytes;
  fault = f;
  return {};
}

// Only the exact words match; applyCommand lowers the text before it calls this.
std::string parseBroadcast(const std::string& value, LineOptions& options) {
  if (value == "all")
    options.everySensorAnswersBroadcast = true;
  else if (value == "first")
    options.everySensorAnswersBroadcast = false;
  else
    return bad("broadcast", value, "all or first");
  return {};
}

std::string parseSensorSpec(const std::string& spec, SensorConfig& sensor) {
  SensorConfig s;
  std::vector<std::string> parts;
  std::string cur;
  // The appended comma pushes the last part too: "5:mode=threshold,signal=30" gives 5,
  // mode=threshold, signal=30. An empty spec still gives one empty part, so parts[0] always exists
  // and toInt refuses it.
  for (char c : spec + ",") {
    if (c == ':' || c == ',') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  const auto number = toInt(parts[0], 0, 31);
  if (!number)
    return bad("sensor number", parts[0], "0..31");
  s.number = *number;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    // Empty parts from doubled separators or a trailing comma are skipped.
    if (parts[i].empty())
      continue;
    const auto eq = parts[i].find('=');
    const std::string key = parts[i].substr(0, eq);
    // A part without '=' gets an empty value, which setSensorKey refuses for every key, so a key
    // without a value is always an error.
    const std::string value = eq == std::string::npos ? "" : parts[i].substr(eq + 1);
    // The first bad key ends the parse and leaves the caller's sensor unchanged.
    if (auto error = setSensorKey(s, key, value); !error.empty())
      return error;
  }
  sensor = s;
  return {};
}

// Example: "7:late=500" gives number 7, kind late and 500 ms; number and fault are set only when
// both parse.
std::string parseFaultSpec(const std::string& spec, int& number, FaultSpec& fault) {
  const auto colon = spec.find(':');
  if (colon == std::string::npos)
    return "--fault wants N:KIND";
  // 255 is the whole line's number, which the tool may address too.
  const auto n = toInt(spec.substr(0, colon), 0, 255);
  if (!n)
    return bad("fault sensor", spec.substr(0, colon), "0..255");
  const std::string rest = spec.substr(colon + 1);
  const auto eq = rest.find('=');
  // Without '=', substr(0, npos) takes the whole rest as the kind and the arg is empty.
  if (auto error = parseFault(rest.substr(0, eq), eq == std::string::npos ? "" : rest.substr(eq + 1), fault);
      !error.empty())
    return error;
  number = *n;
  return {};
}

std::string describeBroadcast(const LineOptions& options) {
  return options.everySensorAnswersBroadcast ? "broadcast all" : "broadcast first";
}

std::string describeSensor(const SensorConfig& s, const std::optional<FaultSpec>& fault) {
  std::ostringstream o;
  // The uint8 fields go through int so they print as numbers, not characters.
  o << s.number << " model=" << int(s.model) << " mode=" << wordOf(Modes, s.mode) << " modebits=";
  if (s.modeBitsOverride >= 0)
    o << s.modeBitsOverride;
  else
    o << "auto";
  o << " threshold=" << s.thresholdIndex << " speed=" << s.speedCode << " letter=" << s.letter
    << " supply=" << int(s.supplyRaw) << " signal=" << int(s.signalRaw) << " state=" << wordOf(States, s.lineState)
    << " longstate=" << (s.longStateReply ? 1 : 0);
  // The fault is written in the form of the command that sets it.
  if (fault)
    o << " " << faultWord(*fault);
  return o.str();
}

const char* sensorKeysHelp() {
  return "        model=CODE           device type code (default 16)\n"
         "        mode=normal|adjustment|threshold\n"
         "        modebits=0..7|auto   reported mode bits in place of the mode's own\n"
         "        threshold=0..15      threshold level (1.0 V + 0.1 V a step)\n"
         "        speed=1|2|4          intruder speed code\n"
         "        letter=0..7          frequency letter (0 = none)\n"
         "        supply=0..255        supply byte (volts = byte * 0.15 + 2.5)\n"
         "        signal=0..255        received signal level, raw counts\n"
         "        state=norm|alarm|third\n"
         "        longstate=0|1        answer norm with the 8-byte reply\n";
}

const char* faultNamesHelp() {
  return "silence, short[=bytes] (only the reply's first bytes, 7 by default),\n"
         "                         badcrc, wrongcode, wrongsender, late=MS, garbage, hangup;\n"
         "                         stray (a byte ahead of the reply), partial[=bytes] (the reply's\n"
         "                         first bytes, 3 by default, ahead of the whole reply);\n"
         "                         lostreply (each request acts, its reply is lost), lostreply=key\n"
         "                         (only the next mode key's reply: the key acts);\n"
         "                         KIND=once (every kind but late; short and partial with their\n"
         "                         default bytes): only the next reply;\n"
         "                         KIND=afterkey (the same kinds): only the one reply after the\n"
         "                         next mode key, which acts";
}

const char* commandsHelp() {
  return "Commands on standard input, one a line; N may be left out with one sensor on the line:\n"
         "  N key=value ...                change sensor N's settings (the keys above),\n"
         "                                 e.g. 5 signal=30 supply=120\n"
         "  N norm | alarm | third         its line state\n"
         "  N normal | adjustment | threshold   its mode\n"
         "  N silence                      stop answering (or another fault: short[=bytes],\n"
         "                                 badcrc, wrongcode, wrongsender, late=MS, garbage, hangup)\n"
         "  N stray | partial[=bytes]      a byte, or the reply's first bytes (3), ahead of\n"
         "                                 each reply\n"
         "  N lostreply | lostreply=key    each request acts, its reply is lost; or only the\n"
         "                                 next mode key's reply\n"
         "  N badcrc=once                  only the next reply (every fault but late likewise:\n"
         "                                 short=once, partial=once, ...)\n"
         "  N badcrc=afterkey              only the reply after the next mode key, which acts\n"
         "                                 (every fault but late likewise)\n"
         "  N answer                       answer again (clears the fault)\n"
         "  broadcast all | first          every sensor answers a request to 255, one after\n"
         "                                 the other, or only the first (the default)\n"
         "  list                           each sensor's settings and fault, as the command\n"
         "                                 that sets them\n"
         "  help                           these commands\n"
         "Words may be separated by spaces or commas; 5:state=alarm works too.\n";
}

// Returns true when the line was carried out or was blank or a comment, and false after writing
// one "bad command" line to err; results go to out.
bool applyCommand(const std::string& text, SimulatedLine& line, std::ostream& out, std::ostream& err) {
  const auto fail = [&](const std::string& why) {
    err << "bad command \"" << text << "\": " << why << "\n";
    return false;
  };
  // The words are lowered so commands ignore case, while error messages quote the text as typed.
  auto w = words(lower(text));
  // A line with no words, or whose first word starts with '#', is a comment and succeeds.
  if (w.empty() || w.front().front() == '#')
    return true;
  // "5:state=alarm", as the --sensor flag writes it.
  if (const auto colon = w.front().find(':'); colon != std::string::npos) {
    // Example: "5:state=alarm signal=3" becomes 5, state=alarm, signal=3, while "5:" leaves just
    // 5.
    std::string rest = w.front().substr(colon + 1);
    w.front().resize(colon);
    if (!rest.empty())
      w.insert(w.begin() + 1, std::move(rest));
  }

  // There is one help: "help late" gets it too, not an error.
  if (w[0] == "help" || w[0] == "?") {
    // Any words after help are ignored.
    out << "Sensor settings, key=value:\n" << sensorKeysHelp() << commandsHelp();
    return true;
  }
  if (w[0] == "list") {
    if (w.size() > 1)
      return fail("list takes no word: it lists every sensor");
    // The broadcast setting is printed only when it is not the default.
    if (line.options().everySensorAnswersBroadcast)
      out << describeBroadcast(line.options()) << "\n";
    const auto all = line.sensors();
    if (all.empty())
      out << "no sensor on the line\n";
    for (const auto& s : all)
      out << describeSensor(s, line.fault(s.number)) << "\n";
    return true;
  }

  // A hung-up line is gone for good: its pty went with the closed master,
  // and a new one would have another name. Nothing changed now would be
  // served, so say that rather than show the change.
  if (line.hungUp())
    return fail("the line has hung up and serves nothing more (start velmora_sim again for a new line)");

  // Which sensors answer the whole line: "broadcast all", "broadcast=all".
  if (w[0] == "broadcast" || w[0].rfind("broadcast=", 0) == 0) {
    // "broadcast=all" is one word, and substr(10) drops the ten characters "broadcast=";
    // "broadcast all" is two words.
    const bool joined = w[0] != "broadcast";
    if (w.size() != (joined ? 1u : 2u))
      return fail("broadcast takes one word: all or first");
    LineOptions options = line.options();
    // The change is parsed into a copy, so the line's options change only when the word is valid.
    if (auto error = parseBroadcast(joined ? w[0].substr(10) : w[1], options); !error.empty())
      return fail(error);
    line.setOptions(options);
    out << describeBroadcast(options) << "\n";
    return true;
  }

  int number = -1;
  std::size_t first = 0;
  bool which = false; // no number with more than one sensor on the line
  // A leading digit means a sensor number, so "5x" is refused here. Any other first word falls
  // back to the first sensor listed, and when there are several sensors the refusal waits until
  // every word has been checked.
  if (std::isdigit(static_cast<unsigned char>(w[0].front()))) {
    const auto n = toInt(w[0], 0, 31);
    if (!n)
      return fail("sensor numbers are 0..31, not \"" + w[0] + "\"");
    number = *n;
    first = 1;
    if (!line.sensor(number))
      return fail("no sensor " + w[0] + " on the line (on the line: " + numbersOn(line) + ")");
  } else {
    const auto all = line.sensors();
    if (all.empty())
      return fail("no sensor on the line");
    which = all.size() > 1;
    number = all.front().number;
  }
  // A number with nothing after it, such as "5", changes nothing and is refused.
  if (first == w.size())
    return fail("nothing to change (help lists the commands)");

  // Read the whole line before touching the sensor, so a bad word anywhere
  // changes nothing. Without its number the words are read all the same: a
  // word that is no command is reported as such, not as a missing number.
  std::vector<std::pair<std::string, std::string>> settings;
  std::optional<FaultSpec> fault; // kind None: clear the fault
  // check is a scratch copy that validates each setting in turn; nothing reaches the line until
  // every word has passed.
  SensorConfig check = line.sensor(number).value_or(SensorConfig{});
  for (std::size_t i = first; i < w.size(); ++i) {
    const auto eq = w[i].find('=');
    std::string key = w[i].substr(0, eq);
    std::string value = eq == std::string::npos ? "" : w[i].substr(eq + 1);
    // Both answer and a fault word count as the line's one fault; answer leaves the kind None,
    // which later clears the fault.
    if (key == "answer" || isFaultName(key)) {
      if (fault)
        return fail("one fault a line");
      FaultSpec f;
      if (key == "answer" && eq != std::string::npos)
        return fail("answer takes no value");
      if (key != "answer")
        if (auto error = parseFault(key, value, f); !error.empty())
          return fail(error);
      fault = f;
      continue;
    }
    if (eq == std::string::npos) {
      // A bare state or mode word becomes its key, so "alarm" reads as state=alarm and "threshold"
      // as mode=threshold, while "threshold=5" sets the threshold level.
      if (isWord(States, key))
        value = key, key = "state";
      else if (isWord(Modes, key))
        value = key, key = "mode";
      else
        return fail("unknown word \"" + w[i] + "\" (help lists the commands)");
    }
    if (auto error = setSensorKey(check, key, value); !error.empty())
      return fail(error);
    settings.emplace_back(std::move(key), std::move(value));
  }
  // This is checked only after the loop, so a bad word is reported as such before the missing
  // number is.
  if (which)
    return fail("which sensor? " + numbersOn(line) + " are on the line: put the number first, e.g. " +
                std::to_string(number) + " alarm");

  bool found = false;
  if (!settings.empty()) {
    // Made on the live sensor under the line's lock: the tool's keys may have
    // moved its mode or threshold since it was read above.
    line.updateSensor(number, [&](SensorConfig& s) {
      // The results are ignored: setSensorKey's checks depend only on the key and the value, and
      // each pair already passed them on check.
      for (const auto& [key, value] : settings)
        setSensorKey(s, key, value);
      // found stays false unless the callback runs.
      found = true;
    });
  } else {
    found = line.sensor(number).has_value();
  }
  // The tool may have given the sensor another number meanwhile.
  if (!found)
    return fail("sensor " + std::to_string(number) + " left the line");
  // The fault is applied after the settings; with no fault word on the line the sensor's fault is
  // left as it was.
  if (fault) {
    if (fault->kind == Fault::None)
      line.clearFault(number);
    else
      line.setFault(number, *fault);
  }
  // The sensor's settings are echoed in command form as they stand after the change.
  if (const auto now = line.sensor(number))
    out << describeSensor(*now, line.fault(number)) << "\n";
  return true;
}

} // namespace sim
