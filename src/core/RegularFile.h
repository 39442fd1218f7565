#pragma once
// Opening a path only where it names a regular file, and never waiting for
// it: a FIFO's open waits for its other end (for ever, if nobody comes), a
// terminal could become the controlling one, and a device such as
// /dev/zero never ends. Paths are in the file system's own form.

#include <sys/stat.h>
#include <sys/types.h>

// open() with O_NONBLOCK, O_NOCTTY and O_CLOEXEC added to `flags`; -1 unless
// it opened a regular file (anything else is closed again at once), whose
// status goes to `info` when one is given. O_NONBLOCK changes nothing for a
// regular file's reads and writes.
int OpenRegularFile(const char* path, int flags, mode_t mode = 0, struct stat* info = nullptr);

// Whether the path names a regular file this process can open for reading.
bool IsReadableRegularFile(const char* path);
