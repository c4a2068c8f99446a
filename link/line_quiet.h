#pragma once
// Letting the line go quiet after a disturbed reply.
//
// A reply that failed (a bad CRC, a wrong reply code, too few bytes) may be
// the front of more bytes still on their way: a stray byte or the head of a
// frame came ahead of it. A request to the whole line is answered by every
// sensor on it, one after the other. The purge before each request drops
// only what has already arrived, so the rest would be read as the next
// reply, and every later exchange a few bytes off. The exchange therefore
// waits, still holding the port, until the line has sent nothing for the
// time of a few bytes, or for as long as a USB adapter may hold bytes back
// when that is longer, and drops what came meanwhile.

class SerialPort;

// The times of that wait on a line running at `baud` whose exchanges wait
// `timeoutMs` for a reply.
struct QuietWait {
  int gapMs;   // no byte for this long: the line is quiet
  int limitMs; // the whole wait ends by then, however long the line goes on
};
QuietWait quietWaitFor(int baud, int timeoutMs);

// Reads and drops what `port` receives until no byte has come for the
// wait's gap, or its limit has passed; at once on a port that is not open
// or whose line went away. Called by an exchange that holds the port's
// exchange lock, so no other exchange's reply is dropped.
void letLineGoQuiet(SerialPort& port);

// The longest any exchange of the tool waits for a reply to begin: the
// automatic search's time-out (350 ms at 1200 baud) and the read's
// allowance for its bytes.
inline constexpr int LongestReplyWaitMs = 358;

// How long a read that ended in silence is followed by listening, when a
// late reply must still be heard: at least as long again as the read's own
// time-out, and no shorter than the longest wait any exchange makes, with
// one whole reply's wire time at `baud` on top.
int lateReplyListenMs(int baud, int timeoutMs);

// Whether `port` receives anything within `ms`. What comes, and whatever
// follows it until the line is quiet, is dropped, so the next request is
// answered in step. Called by an exchange that holds the port's exchange
// lock; false at once on a port that is not open or whose line went away.
bool heardWithin(SerialPort& port, int ms);
