#pragma once
// Who else has a terminal device open: the look that decides whether a line
// in exclusive mode is really taken or only marked by a program that ended.

#include <sys/types.h>

namespace platform {

enum class DeviceHolders {
  None,    // no other process has the device open
  Present, // another process has the device open
  Unseen,  // none found, but some processes' descriptors could not be read
};

// Looks, as fuser does, through the descriptors of every other process
// (/proc/<pid>/fd) for one on the character device numbered `device`. The
// device number, not the path, is compared, so a line opened through a link
// (/dev/serial/by-id/...) counts as the same line. This process is left
// out. Without privilege the descriptors of another user's processes cannot
// be read; such a process is not seen, and the result says so.
DeviceHolders otherHoldersOf(dev_t device);

} // namespace platform
