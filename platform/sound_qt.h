#pragma once
// The alarm sound: the stand-in for the system call that plays a wave file
// asynchronously. One sound at a time, played on the user-interface thread.
// The player itself is the module velmora_sound.so beside the binary (and
// nowhere else), loaded at the first call: until then no sound library is
// mapped. The folder is the one the binary lay in when the process started,
// held open since; the module must be a regular file there, and the file
// and the folder the user's or root's with nobody else allowed to write
// them. Without such a module every alarm is the system beep (said once on
// standard error).

class QString;

namespace platform {

// Starts playing the wave file `file` and returns at once; a sound still
// playing is stopped first, so repeated alarms never pile up. A file that is
// missing or cannot be decoded gives the system beep instead, as the original
// platform falls back to its default sound. With no sound output device
// nothing plays and nothing is reported. Call it on the user-interface thread
// while the application object exists.
void playSoundAsync(const QString& file);

// Whether `file` is a wave file the player can decode.
bool isPlayableSound(const QString& file);

}  // namespace platform
