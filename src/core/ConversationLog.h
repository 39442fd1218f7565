#pragma once
// The conversation log: every displayed line appended in cp932 with CR LF.
//
// The file stays open between lines, and lines go to the file that the
// path names: a changed path, or a folder that appears later, takes effect
// with the next line; a log moved away or deleted (rotated by hand) is
// noticed within a fifth of a second, as looking the path up again costs
// as much as the rest of taking a received line. Keeping the file open
// saves the open and close of every line, which cost more still.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

class CConversationLog {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    explicit CConversationLog(Clock clock = std::chrono::steady_clock::now)
        : m_clock(std::move(clock)) {}
    ~CConversationLog();
    CConversationLog(const CConversationLog&) = delete;
    CConversationLog& operator=(const CConversationLog&) = delete;

    // The path is cp932, as the settings hold it; the file system is asked
    // for the same name in its own (UTF-8) form. False when the file could
    // not be opened or is no regular file (a FIFO, a device, a directory):
    // nothing is written then, and callers stay silent about it. Never
    // blocks on opening.
    bool Append(const std::string& cp932Path, std::string_view line);

private:
    bool StillThePathsFile();
    bool Open(const std::string& cp932Path);
    void Close();

    Clock m_clock;
    std::chrono::steady_clock::time_point m_pathChecked;
    int m_fd = -1;
    std::string m_cp932Path; // what m_fd was opened for
    std::string m_fileSystemPath;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};
