/*
 * Opens first and judges afterwards through the descriptor, so the type checked is that of the
 * very file opened, even if the path changes meanwhile.
 */
#include "core/RegularFile.h"

#include <fcntl.h>
#include <unistd.h>

int OpenRegularFile(const char* path, int flags, mode_t mode, struct stat* info) {
    const int fd = open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0)
        return -1;
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        return -1;
    }
    if (info)
        *info = status;
    // The caller owns the descriptor and must close it, as IsReadableRegularFile does.
    return fd;
}

bool IsReadableRegularFile(const char* path) {
    const int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}
