/*
 * Plays a line of sensors behind a pseudo-terminal: a program opens the slave path as its serial
 * port, and this code answers on the master side. One background thread (run) waits on three
 * things: an eventfd that the public methods use to wake it, an inotify watch that records the
 * program's opens and closes, and the master itself. Bytes read from the master are collected in
 * rx; parseFrames cuts out requests, and handleRequest and replyFrom let sensors answer them,
 * apply any fault, and put the reply bytes into a schedule sorted by time, which run writes out
 * when each entry falls due. All state is guarded by one mutex, and after every pass run notifies
 * the condition variable that the waiting methods sleep on.
 */
#include "simulated_line.h"

#include "link/frames.h"
#include "platform/serial_posix.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace sim {

// Clamps to 0..15 and scales (1 + index/10) by 190/3. For example, index 0 gives 63.33, rounded to
// 63; index 5 gives exactly 95; index 15 gives 158.33, rounded to 158.
std::uint8_t thresholdRawOfIndex(int index) {
  index = std::clamp(index, 0, 15);
  return static_cast<std::uint8_t>(std::lround((1.0 + 0.1 * index) * 190.0 / 3.0));
}

namespace {

// A partial frame with no new byte for this long is line noise.
constexpr auto FrameGap = std::chrono::milliseconds(50);

// An override in 0..7 takes priority. Otherwise mode 1 maps to 2, mode 2 maps to 4, and any other
// mode maps to 1. The result fills the low three bits of the control reply's status byte.
int modeBitsOf(const SensorConfig& s) {
  if (s.modeBitsOverride >= 0 && s.modeBitsOverride <= 7)
    return s.modeBitsOverride;
  switch (s.mode) {
  case 1: return 2;
  case 2: return 4;
  default: return 1;
  }
}

// Overwrites the last byte with the CRC of all the bytes before it. A frame shorter than two bytes
// has no room for a CRC and is left unchanged.
void sealFrame(std::vector<std::uint8_t>& f) {
  if (f.size() >= 2)
    f.back() = Crc8(f.data(), f.size() - 1);
}

// Eight bytes: sender, code, the five payload bytes, and the CRC.
std::vector<std::uint8_t> longReply(std::uint8_t sender, std::uint8_t code, std::array<std::uint8_t, 5> payload) {
  std::vector<std::uint8_t> f{sender, code, payload[0], payload[1], payload[2], payload[3], payload[4], 0};
  sealFrame(f);
  return f;
}

std::vector<std::uint8_t> shortReply(std::uint8_t sender, std::uint8_t code) {
  std::vector<std::uint8_t> f{sender, code, 0};
  sealFrame(f);
  return f;
}

} // namespace

struct SimulatedLine::Impl {
  struct Output {
    std::vector<std::uint8_t> bytes;
    bool hangUp = false;
  };

  // Only the master side is held: a real sensor line has nobody else on
  // it, and the tool must be able to tell a program that holds the slave
  // from the line itself. The slave's termios are read through the master.
  int master = -1;
  // No slave descriptor is open (the tool closed its end): the master then
  // reports a hang-up until the next open, so it is left out of the wait
  // until the device watch sees a use.
  bool slaveClosed = false;
  // An eventfd; each write to it makes the thread's ppoll return at once instead of waiting out
  // its timeout.
  int wake = -1;
  std::string slavePath;
  std::thread thread;
  std::atomic<bool> stopping{false};

  mutable std::mutex m;
  mutable std::condition_variable changed;
  std::vector<SensorConfig> sensors;
  // Keyed by sensor number. replyFrom counts each fault's skip and times down, and erases the
  // fault when its times run out.
  std::map<int, FaultSpec> faults;
  LineOptions options;
  std::vector<ReceivedFrame> log;
  std::vector<DeviceUse> uses;
  int watch = -1;  // inotify on the slave device: the tool's opens and closes
  // Every byte read since the last clearLog, including bytes that never formed a frame.
  std::vector<std::uint8_t> raw;
  // Bytes not yet cut into a frame. rxTimes holds the arrival time of each one; the two are always
  // grown and trimmed together, so they stay the same length.
  std::vector<std::uint8_t> rx;
  std::vector<Clock::time_point> rxTimes;
  // A multimap keeps entries with equal times in the order they were inserted, so bytes due at the
  // same moment are written in the order they were scheduled.
  std::multimap<Clock::time_point, Output> schedule;
  std::size_t sent = 0;
  // Only its low eight bits become a reply tag, so the tag wraps from 255 to 0.
  unsigned requestCounter = 0;
  // The value from the most recent setting request with selector 1, or -1 if none has arrived.
  int speedSetting = -1;
  bool isHungUp = false;
  // hangUp() was called: the line thread closes the master before anything
  // still scheduled (the master is closed only on that thread, which polls it).
  bool hangUpAsked = false;
  // The line's speed when the last request came in: the tool may close the
  // port and give the line its own settings back before anyone asks.
  int requestBaud = 0;

  void notifyThread() {
    const std::uint64_t one = 1;
    [[maybe_unused]] auto r = ::write(wake, &one, sizeof one);
  }

  // Returns 0 when the master is closed or its termios cannot be read. The caller must already
  // hold m.
  int baudLocked() const {
    termios t{};
    if (master < 0 || tcgetattr(master, &t) != 0)
      return 0;
    return platform::baudOf(cfgetospeed(&t));
  }

  // Returns the first sensor with this number; any later sensor sharing the number is never found
  // here.
  SensorConfig* findSensor(int number) {
    for (auto& s : sensors)
      if (s.number == number)
        return &s;
    return nullptr;
  }

  // Builds the reply of sensor `s` to `frame` and applies the request's
  // effect on the sensor. Returns an empty vector for no reply.
  std::vector<std::uint8_t> answer(SensorConfig& s, const std::vector<std::uint8_t>& frame, std::uint8_t tag) {
    const std::uint8_t me = static_cast<std::uint8_t>(s.number);
    // The tag is echoed only when tagReplies is set; otherwise the reply carries zero in its
    // place.
    const std::uint8_t t = options.tagReplies ? tag : 0;
    switch (frame[1]) {
    case CmdInfo:
      return longReply(me, ReplyInfo, {t, s.model, 0, 0, 0});
    case CmdState:
      // A lineState of 1 forces the long state reply with 4 in its first byte, and a lineState of
      // 2 forces the third short code, whatever longStateReply says.
      if (s.lineState == 1)
        return longReply(me, ReplyStateLong, {4, t, 0, 0, 0});
      if (s.lineState == 2)
        return shortReply(me, ReplyStateThird);
      if (s.longStateReply)
        return longReply(me, ReplyStateLong, {0, t, 0, 0, 0});
      return shortReply(me, ReplyStateNorm);
    case CmdControl: {
      // A copy taken before the key acts, so that keyReplyBeforePress can report the settings as
      // they were before the press.
      const SensorConfig before = s;
      const std::uint8_t key = frame[3];
      const std::uint8_t speed = frame[4];
      // Key 0 with a speed byte only changes speedCode when that byte is 1, 2 or 4; any other
      // speed value is ignored but still gets a reply.
      if (key == 0 && speed != 0) {
        if (speed == 1 || speed == 2 || speed == 4)
          s.speedCode = speed;
      } else if (key == 1) {
        // Steps the threshold down by one and wraps around: index 0 becomes 15.
        s.thresholdIndex = (s.thresholdIndex + 15) % 16;
      } else if (key == 2) {
        // Cycles the mode through 0, 1 and 2.
        s.mode = (s.mode + 1) % 3;
      }
      const SensorConfig& shown = s.keyReplyBeforePress ? before : s;
      const std::uint8_t rawValue = shown.mode == 2 ? thresholdRawOfIndex(shown.thresholdIndex) : shown.signalRaw;
      // For example, mode 1 with speedCode 4 gives 2 | (4 << 3), which is 34.
      const auto status = static_cast<std::uint8_t>(modeBitsOf(shown) | ((shown.speedCode & 7) << 3));
      // Letter and supply are always taken from the current settings, even when the other fields
      // are shown from before the press.
      return longReply(me, ReplyControl, {t, rawValue, status, static_cast<std::uint8_t>(s.letter & 7), s.supplyRaw});
    }
    case CmdSetting:
      // Echoes the request's five payload bytes unchanged. The setting itself is applied
      // afterwards by the caller.
      return longReply(me, ReplySetting, {frame[2], frame[3], frame[4], frame[5], frame[6]});
    default:
      return {};
    }
  }

  // Selector 0 with a value up to 31 renumbers the sensor, and selector 3 sets its number to 0.
  // Any other selector changes nothing. Faults stay filed under the old number.
  void applySetting(SensorConfig& s, const std::vector<std::uint8_t>& frame) {
    const std::uint8_t selector = frame[2], value = frame[3];
    if (selector == 0 && value <= 31)
      s.number = value;
    else if (selector == 3)
      s.number = 0;
  }

  // A short reply, or a long state reply, is replaced by an info reply with a zeroed payload from
  // the same sender. An info reply becomes control, control becomes info, and any other code
  // becomes control; the frame is then resealed.
  static std::vector<std::uint8_t> withWrongCode(std::vector<std::uint8_t> reply) {
    if (reply.size() == ShortFrameSize || reply[1] == ReplyStateLong)
      return longReply(reply[0], ReplyInfo, {0, 0, 0, 0, 0});
    reply[1] = reply[1] == ReplyInfo ? ReplyControl : reply[1] == ReplyControl ? ReplyInfo : ReplyControl;
    sealFrame(reply);
    return reply;
  }

  // The reply's first `count` bytes (at least one, never the whole reply)
  // and then the whole reply: a sender that broke off and began again.
  static std::vector<std::uint8_t> withPartialFrameAhead(const std::vector<std::uint8_t>& reply, int count) {
    if (reply.size() < 2)
      return reply;
    // The count is clamped to 1..size-1. For an 8-byte reply, a count of 3 sends 3 bytes followed
    // by all 8, so 11 bytes in all; a count of 0 sends 1 byte ahead.
    const auto ahead = static_cast<long>(std::clamp<std::size_t>(static_cast<std::size_t>(std::max(count, 1)), 1, reply.size() - 1));
    std::vector<std::uint8_t> out(reply.begin(), reply.begin() + ahead);
    out.insert(out.end(), reply.begin(), reply.end());
    return out;
  }

  void handleRequest(const std::vector<std::uint8_t>& frame, Clock::time_point firstByte) {
    // Every parsed request is logged, even one that no sensor will answer.
    log.push_back({Clock::now(), frame});
    const std::uint8_t tag = static_cast<std::uint8_t>(++requestCounter);
    const int address = frame[0];
    const bool broadcast = address == BroadcastAddress;

    // Recorded from the request itself, before any responder is chosen, so it is kept even when
    // nobody answers.
    if (frame[1] == CmdSetting && frame[2] == 1)
      speedSetting = frame[3];

    // A broadcast is answered first by the sensor at the front of the list; an addressed request
    // goes to the first sensor with that number. When no sensor matches, nothing is sent.
    SensorConfig* responder = broadcast ? (sensors.empty() ? nullptr : &sensors.front()) : findSensor(address);
    if (responder == nullptr)
      return;
    Clock::time_point lineFree = replyFrom(responder, frame, firstByte, tag, broadcast, {});
    // The others answer the whole line after it, one after the other, as
    // sensors that wait for a quiet line would.
    if (broadcast && options.everySensorAnswersBroadcast)
      for (std::size_t k = 1; k < sensors.size(); ++k)
        lineFree = replyFrom(&sensors[k], frame, firstByte, tag, broadcast, lineFree);
  }

  // Schedules `responder`'s reply to `frame`, with its fault, to start no
  // sooner than `notBefore`; returns when its last byte has left.
  Clock::time_point replyFrom(SensorConfig* responder, const std::vector<std::uint8_t>& frame,
                              Clock::time_point firstByte, std::uint8_t tag, bool broadcast,
                              Clock::time_point notBefore) {
    FaultSpec fault;
    // The fault applies only when its command filter matches, and its key filter matches too. A
    // key filter can only match a control request, so it excludes all other commands.
    if (auto it = faults.find(responder->number); it != faults.end() &&
        (it->second.onlyCommand < 0 || it->second.onlyCommand == frame[1]) &&
        (it->second.onlyKey < 0 || (frame[1] == CmdControl && frame[3] == it->second.onlyKey))) {
      // Each matching request counted off by skip is answered normally.
      if (it->second.skip > 0) {
        --it->second.skip;
      } else if (it->second.afterModeKey) {
        if (frame[1] == CmdControl && frame[3] == 2)
          it->second.afterModeKey = false;
      } else {
        fault = it->second;
        // A positive times counts down and removes the fault at zero; zero or a negative value
        // keeps the fault in place.
        if (it->second.times > 0 && --it->second.times == 0)
          faults.erase(it);
      }
    }
    // Silence returns before answer runs, so the request also has no effect on the sensor: a key
    // press or a setting is not applied.
    if (fault.kind == Fault::Silence)
      return notBefore;

    std::vector<std::uint8_t> reply;
    // A hang-up builds no reply and applies no effect; it only schedules the close further below.
    if (fault.kind != Fault::HangUp) {
      reply = answer(*responder, frame, tag);
      // Applied after the reply is built, so a renumbering reply still carries the old sender
      // number.
      if (frame[1] == CmdSetting) {
        if (broadcast)
          for (auto& s : sensors)
            applySetting(s, frame);
        else
          applySetting(*responder, frame);
      }
    }

    switch (fault.kind) {
    // Keeps the first count bytes of the reply; a negative count leaves it empty.
    case Fault::ShortReply: reply.resize(std::min<std::size_t>(reply.size(), std::max(0, fault.count))); break;
    case Fault::BadCrc: reply.back() ^= 0x5A; break;
    case Fault::WrongCode: reply = withWrongCode(reply); break;
    case Fault::WrongSender:
      // Shifts the sender by one, with 31 going to 30 so the result stays within 0..31, and then
      // reseals the frame.
      reply[0] = static_cast<std::uint8_t>(reply[0] == 31 ? 30 : reply[0] + 1);
      sealFrame(reply);
      break;
    case Fault::Garbage: reply = fault.bytes; break;
    case Fault::ExtraBytes: reply.insert(reply.end(), fault.bytes.begin(), fault.bytes.end()); break;
    case Fault::StrayByte: reply.insert(reply.begin(), fault.bytes.empty() ? std::uint8_t{0} : fault.bytes.front()); break;
    case Fault::PartialFrame: reply = withPartialFrameAhead(reply, fault.count); break;
    default: break;
    }
    if (fault.kind == Fault::LostReply)
      return notBefore; // the sensor has acted on the request (above); its reply is lost

    // Stored for every reply that gets this far, whether or not pacing is turned on.
    requestBaud = baudLocked();
    const int baud = options.pace ? requestBaud : 0;
    // Ten bits per byte. At 9600 baud that is 10e9 / 9600, about 1,041,666 ns, or roughly 1.04 ms
    // per byte.
    const auto byteTime = baud > 0 ? std::chrono::nanoseconds(10'000'000'000LL / baud) : std::chrono::nanoseconds(0);
    // The request is taken to end one byte time per byte after its first byte arrived; an 8-byte
    // request at 9600 baud ends about 8.3 ms later.
    const auto requestEnd = firstByte + byteTime * static_cast<long>(frame.size());
    auto start = requestEnd + options.replyDelay;
    // For the first responder notBefore is the clock's zero point, so this step changes nothing;
    // later broadcast responders wait for the previous reply to finish.
    start = std::max(start, notBefore);
    if (fault.kind == Fault::LateReply)
      start += std::chrono::milliseconds(fault.delayMs);

    // An adapter's pause inside the reply: the bytes from `split` on leave
    // that much later.
    const std::size_t split = fault.splitAfter > 0 ? static_cast<std::size_t>(fault.splitAfter) : reply.size();
    const std::chrono::nanoseconds pause = std::chrono::milliseconds(split < reply.size() ? fault.splitPauseMs : 0);
    if (fault.kind == Fault::HangUp) {
      schedule.emplace(start, Output{{}, true});
    } else if (byteTime.count() > 0) {
      // Each byte leaves when its ten bits would have crossed the wire.
      for (std::size_t k = 0; k < reply.size(); ++k)
        schedule.emplace(start + byteTime * static_cast<long>(k + 1) + (k < split ? std::chrono::nanoseconds(0) : pause),
                         Output{{reply[k]}, false});
    } else if (!reply.empty()) {
      // Without pacing, the reply goes out as at most two writes: the bytes before the split, and
      // the rest after the pause.
      const auto cut = reply.begin() + static_cast<long>(std::min(split, reply.size()));
      schedule.emplace(start, Output{{reply.begin(), cut}, false});
      if (cut != reply.end())
        schedule.emplace(start + pause, Output{{cut, reply.end()}, false});
    }
    // For a hang-up the reply is empty and the pause is zero, so the line is free again at start.
    return start + byteTime * static_cast<long>(reply.size()) + pause;
  }

  void parseFrames() {
    // Works out a frame's length from its command byte. An unknown command, or a complete-length
    // frame with a bad CRC, drops one byte and the scan tries again. A frame that has not fully
    // arrived leaves rx as it is and waits for more bytes.
    while (rx.size() >= ShortFrameSize) {
      const std::uint8_t cmd = rx[1];
      std::size_t size = 0;
      if (cmd == CmdState || cmd == CmdInfo)
        size = ShortFrameSize;
      else if (cmd == CmdSetting || cmd == CmdControl)
        size = LongFrameSize;
      if (size == 0 || (rx.size() >= size && !frameCrcMatches(rx.data(), size))) {
        // Not a frame start: slide by one byte and look again.
        rx.erase(rx.begin());
        rxTimes.erase(rxTimes.begin());
        continue;
      }
      if (rx.size() < size)
        return;
      std::vector<std::uint8_t> frame(rx.begin(), rx.begin() + static_cast<long>(size));
      // The arrival time of the frame's first byte; replyFrom uses it to work out when the request
      // ended.
      const auto firstByte = rxTimes.front();
      rx.erase(rx.begin(), rx.begin() + static_cast<long>(size));
      rxTimes.erase(rxTimes.begin(), rxTimes.begin() + static_cast<long>(size));
      handleRequest(frame, firstByte);
    }
  }

  // Each open or close event is stored with the log size at that moment, which places it among the
  // received frames.
  void readDeviceUses() {
    alignas(inotify_event) char buffer[4096];
    const ssize_t n = ::read(watch, buffer, sizeof buffer);
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->mask & IN_OPEN)
        uses.push_back({true, log.size()});
      if (event->mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE))
        uses.push_back({false, log.size()});
      // inotify events vary in length: a fixed header followed by len bytes of name.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }

  // Also discards every scheduled reply and any partly received frame, so nothing from before the
  // close is sent or parsed afterwards.
  void closeLineLocked() {
    if (master >= 0)
      ::close(master);
    master = -1;
    isHungUp = true;
    schedule.clear();
    rx.clear();
    rxTimes.clear();
  }

  // The master is non-blocking. A full buffer is retried up to 99 times, 1 ms apart, before the
  // remaining bytes are dropped; any other error, or a zero-byte write, stops at once. sent counts
  // only the bytes actually written.
  void writeOut(const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    int spins = 0;
    while (done < bytes.size() && master >= 0) {
      const ssize_t n = ::write(master, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR)
        continue;
      if (n < 0 && errno == EAGAIN && ++spins < 100) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      break; // the tool does not read; the rest is lost as on a real line
    }
    sent += done;
  }

  void run() {
    std::vector<std::uint8_t> chunk(4096);
    while (!stopping.load()) {
      // -1 makes ppoll wait with no timeout, until a descriptor or the eventfd becomes ready.
      int waitNs = -1;
      {
        std::lock_guard lock(m);
        const auto now = Clock::now();
        Clock::time_point next = Clock::time_point::max();
        if (!schedule.empty())
          next = schedule.begin()->first;
        if (!rx.empty())
          next = std::min(next, rxTimes.back() + FrameGap);
        // Compared before subtracting: the difference of two far-apart
        // time points does not fit the clock's duration.
        if (hangUpAsked || next <= now)
          waitNs = 0;
        else if (next != Clock::time_point::max())
          waitNs = static_cast<int>(std::min<long long>(
              std::chrono::duration_cast<std::chrono::nanoseconds>(next - now).count(), 500'000'000));
      }
      // The master comes last so that passing a count of 2 leaves it out of the wait while no
      // slave is open.
      pollfd fds[3] = {{wake, POLLIN, 0}, {watch, POLLIN, 0}, {master, POLLIN, 0}};
      timespec ts{waitNs / 1'000'000'000, waitNs % 1'000'000'000};
      const bool listen = master >= 0 && !slaveClosed;
      const int ready = ppoll(fds, listen ? 3 : 2, waitNs < 0 ? nullptr : &ts, nullptr);
      // Any error other than an interrupted call ends the thread.
      if (ready < 0 && errno != EINTR)
        break;
      if (fds[0].revents & POLLIN) {
        std::uint64_t v;
        // Reading empties the eventfd counter, so the next wait blocks again.
        [[maybe_unused]] auto r = ::read(wake, &v, sizeof v);
      }

      // The lock is held for the rest of the pass, including writeOut's retry sleeps.
      std::lock_guard lock(m);
      // Before the frames: an open or close is queued before the tool's
      // next write can reach the line, so this keeps their order.
      if (fds[1].revents & POLLIN) {
        readDeviceUses();
        slaveClosed = false; // an open, or a close that may follow one: listen again
      }
      if (listen && master >= 0 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR))) {
        const ssize_t n = ::read(master, chunk.data(), chunk.size());
        // Only the read tells: the hang-up seen by the wait may be older
        // than an open the watch has just reported.
        if (n < 0 && errno == EIO)
          slaveClosed = true;
        if (n > 0) {
          const auto now = Clock::now();
          raw.insert(raw.end(), chunk.begin(), chunk.begin() + n);
          rx.insert(rx.end(), chunk.begin(), chunk.begin() + n);
          rxTimes.insert(rxTimes.end(), static_cast<std::size_t>(n), now);
          parseFrames();
        }
      }
      if (hangUpAsked) {
        hangUpAsked = false;
        closeLineLocked();
      }
      const auto now = Clock::now();
      // Drops a partial frame whose last byte is at least FrameGap old.
      if (!rx.empty() && now - rxTimes.back() >= FrameGap) {
        rx.clear();
        rxTimes.clear();
      }
      // Sends the due entries in time order. The hang-up check stops the loop at once, since
      // closeLineLocked has already cleared the schedule.
      while (!schedule.empty() && schedule.begin()->first <= now) {
        Output out = std::move(schedule.begin()->second);
        schedule.erase(schedule.begin());
        if (out.hangUp) {
          closeLineLocked();
          break;
        }
        writeOut(out.bytes);
      }
      // Called on every pass, so waitForFrames, waitIdle and hangUp check their conditions again.
      changed.notify_all();
    }
  }
};

// Opens a non-blocking pseudo-terminal master, looks up the slave's path, and sets up the eventfd
// and the inotify watch on that path. It throws if any of these fail. The thread is started last,
// once every field it reads has been set.
SimulatedLine::SimulatedLine(std::vector<SensorConfig> sensors, LineOptions options) : impl_(std::make_unique<Impl>()) {
  auto& d = *impl_;
  d.sensors = std::move(sensors);
  d.options = options;
  d.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (d.master < 0 || grantpt(d.master) != 0 || unlockpt(d.master) != 0)
    throw std::runtime_error("simulated line: no pseudo-terminal");
  char name[128];
  if (ptsname_r(d.master, name, sizeof name) != 0)
    throw std::runtime_error("simulated line: no slave name");
  d.slavePath = name;
  fcntl(d.master, F_SETFL, fcntl(d.master, F_GETFL) | O_NONBLOCK);
  d.wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  d.watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (d.watch >= 0 && inotify_add_watch(d.watch, name, IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) < 0) {
    ::close(d.watch);
    d.watch = -1;
  }
  if (d.wake < 0 || d.watch < 0)
    throw std::runtime_error("simulated line: cannot watch the slave");
  // The thread holds a reference to Impl; this is only valid because the destructor joins the
  // thread before impl_ is freed.
  d.thread = std::thread([&d] { d.run(); });
}

// Sets the stop flag and wakes the thread, then joins it before closing the descriptors, so the
// thread never polls a descriptor that has been closed.
SimulatedLine::~SimulatedLine() {
  auto& d = *impl_;
  d.stopping = true;
  d.notifyThread();
  if (d.thread.joinable())
    d.thread.join();
  std::lock_guard lock(d.m);
  if (d.master >= 0)
    ::close(d.master);
  ::close(d.wake);
  ::close(d.watch);
}

const std::string& SimulatedLine::slavePath() const { return impl_->slavePath; }

// For example, 3 with /dev/pts/4 gives "COM3=/dev/pts/4".
std::string SimulatedLine::serialCommEntry(int comNumber) const {
  return "COM" + std::to_string(comNumber) + "=" + impl_->slavePath;
}

void SimulatedLine::addSensor(const SensorConfig& sensor) {
  std::lock_guard lock(impl_->m);
  impl_->sensors.push_back(sensor);
}

// Removes every sensor with this number; any fault filed under that number stays.
void SimulatedLine::removeSensor(int number) {
  std::lock_guard lock(impl_->m);
  auto& v = impl_->sensors;
  v.erase(std::remove_if(v.begin(), v.end(), [number](const SensorConfig& s) { return s.number == number; }), v.end());
}

std::optional<SensorConfig> SimulatedLine::sensor(int number) const {
  std::lock_guard lock(impl_->m);
  for (const auto& s : impl_->sensors)
    if (s.number == number)
      return s;
  return std::nullopt;
}

std::vector<SensorConfig> SimulatedLine::sensors() const {
  std::lock_guard lock(impl_->m);
  return impl_->sensors;
}

// change runs while the lock is held and applies only to the first matching sensor; an unknown
// number does nothing.
void SimulatedLine::updateSensor(int number, const std::function<void(SensorConfig&)>& change) {
  std::lock_guard lock(impl_->m);
  if (auto* s = impl_->findSensor(number))
    change(*s);
}

void SimulatedLine::setFault(int number, const FaultSpec& fault) {
  std::lock_guard lock(impl_->m);
  // Setting a None fault is the same as clearing it.
  if (fault.kind == Fault::None)
    impl_->faults.erase(number);
  else
    impl_->faults[number] = fault;
}

void SimulatedLine::clearFault(int number) {
  std::lock_guard lock(impl_->m);
  impl_->faults.erase(number);
}

std::optional<FaultSpec> SimulatedLine::fault(int number) const {
  std::lock_guard lock(impl_->m);
  if (auto it = impl_->faults.find(number); it != impl_->faults.end())
    return it->second;
  return std::nullopt;
}

void SimulatedLine::setOptions(const LineOptions& options) {
  std::lock_guard lock(impl_->m);
  impl_->options = options;
}

LineOptions SimulatedLine::options() const {
  std::lock_guard lock(impl_->m);
  return impl_->options;
}

void SimulatedLine::sendRaw(const std::vector<std::uint8_t>& bytes) {
  {
    std::lock_guard lock(impl_->m);
    // Due immediately. The wake call below makes the thread write the bytes without first waiting
    // out its current timeout.
    impl_->schedule.emplace(Clock::now(), Impl::Output{bytes, false});
  }
  impl_->notifyThread();
}

std::vector<ReceivedFrame> SimulatedLine::frames() const {
  std::lock_guard lock(impl_->m);
  return impl_->log;
}

// Device uses are kept, even though they refer to positions in the log that has just been cleared.
void SimulatedLine::clearLog() {
  std::lock_guard lock(impl_->m);
  impl_->log.clear();
  impl_->raw.clear();
}

// True when the log holds at least count frames before the timeout; the check runs again on each
// of run's notifications.
bool SimulatedLine::waitForFrames(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(impl_->m);
  return impl_->changed.wait_for(lock, timeout, [&] { return impl_->log.size() >= count; });
}

std::vector<std::uint8_t> SimulatedLine::rawReceived() const {
  std::lock_guard lock(impl_->m);
  return impl_->raw;
}

std::size_t SimulatedLine::bytesSent() const {
  std::lock_guard lock(impl_->m);
  return impl_->sent;
}

// Only looks at scheduled output; a partly received frame does not count against idle.
bool SimulatedLine::waitIdle(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(impl_->m);
  return impl_->changed.wait_for(lock, timeout, [&] { return impl_->schedule.empty(); });
}

std::vector<DeviceUse> SimulatedLine::deviceUses() const {
  std::lock_guard lock(impl_->m);
  return impl_->uses;
}

// Returns a zero-filled termios when the master is already closed.
termios SimulatedLine::slaveTermios() const {
  std::lock_guard lock(impl_->m);
  termios t{};
  if (impl_->master >= 0)
    tcgetattr(impl_->master, &t);
  return t;
}

int SimulatedLine::slaveBaud() const {
  std::lock_guard lock(impl_->m);
  return impl_->baudLocked();
}

int SimulatedLine::requestBaud() const {
  std::lock_guard lock(impl_->m);
  return impl_->requestBaud;
}

int SimulatedLine::lineSpeedSetting() const {
  std::lock_guard lock(impl_->m);
  return impl_->speedSetting;
}

// Sets the flag and wakes the thread, then waits up to two seconds for the close. It returns
// whether or not the close happened; hungUp() tells which.
void SimulatedLine::hangUp() {
  {
    std::lock_guard lock(impl_->m);
    impl_->hangUpAsked = true;
  }
  impl_->notifyThread();
  std::unique_lock lock(impl_->m);
  impl_->changed.wait_for(lock, std::chrono::seconds(2), [&] { return impl_->isHungUp; });
}

bool SimulatedLine::hungUp() const {
  std::lock_guard lock(impl_->m);
  return impl_->isHungUp;
}

} // namespace sim
