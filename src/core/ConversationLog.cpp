#include "core/ConversationLog.h"

#include "wire/Cp932.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// The path changes only when the settings do; its file-system form is
// kept rather than converted for every line.
const std::string& FileSystemPath(const std::string& cp932Path) {
    static std::string lastCp932;
    static std::string lastConverted;
    if (cp932Path != lastCp932 || lastConverted.empty()) {
        lastCp932 = cp932Path;
        lastConverted = text::Cp932ToUtf8(cp932Path);
    }
    return lastConverted;
}

} // namespace

bool AppendLogLine(const std::string& cp932Path, std::string_view line) {
    // Plain system calls: one open, one write of the line with its CR LF,
    // one close. A stdio stream would add a buffer, a status query and a
    // seek for every line, and lines come by the thousand in a burst.
    //
    // Only a regular file is a log. The path may name a FIFO, whose open
    // would wait for a reader (before the main loop even runs, for the
    // first line), or a terminal, which must not become the controlling
    // one: open without blocking, look at what it is, and write only to a
    // regular file. O_NONBLOCK changes nothing for a regular file's writes.
    const int fd = open(FileSystemPath(cp932Path).c_str(),
                        O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0)
        return false;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return false;
    }
    char lineBreak[2] = {'\r', '\n'};
    iovec parts[2] = {{const_cast<char*>(line.data()), line.size()}, {lineBreak, 2}};
    ssize_t expected = static_cast<ssize_t>(line.size() + 2);
    ssize_t written = writev(fd, parts, 2);
    if (written >= 0 && written < expected) {
        // A short write (a full disk, a signal) finishes what is left.
        std::string rest = std::string(line) + "\r\n";
        std::size_t done = static_cast<std::size_t>(written);
        while (done < rest.size()) {
            ssize_t n = write(fd, rest.data() + done, rest.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        written = static_cast<ssize_t>(done);
    }
    const bool closed = close(fd) == 0;
    return closed && written == expected;
}
