#pragma once
// The conversation log: every displayed line appended in cp932 with CR LF.
//
// The file stays open between lines, but every line goes to the file that
// the path names at that moment: a log moved away or deleted (rotated by
// hand), a changed path, or a folder that appears later takes effect with
// the next line, as if the file were opened for each line. Keeping it open
// saves the open and close of every line, which cost more than the rest of
// taking a received line.

#include <string>
#include <string_view>
#include <sys/types.h>

class CConversationLog {
public:
    CConversationLog() = default;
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
    bool StillThePathsFile() const;
    bool Open(const std::string& cp932Path);
    void Close();

    int m_fd = -1;
    std::string m_cp932Path; // what m_fd was opened for
    std::string m_fileSystemPath;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};
