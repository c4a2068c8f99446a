#pragma once
// The end a user or the session asks for: SIGTERM (kill, a shutdown),
// SIGINT (Ctrl+C in the starting terminal) and SIGHUP (the terminal or the
// session went away) end the message loop, so the program leaves through
// its normal end (polling thread stopped, port closed) instead of dying with
// the serial line still in exclusive mode.
//
// The handler only writes a byte to a pipe; the loop reads it and ends
// there, on the user-interface thread, where ending is safe.

namespace platform {

// Call once the application object exists and before its message loop
// runs. A signal that came before the loop ends it as soon as it starts.
void endLoopOnSignals();

// Ends the loop as an end signal does: every loop that runs, modal ones
// included, and a loop that has not started yet. For an end asked for
// while the window was held, which would otherwise be lost.
void endLoopNow();

}  // namespace platform
