#pragma once
// The conversation log: every displayed line appended in cp932 with CR LF.
//
// The file stays open between lines, and lines go to the file that the
// path names: a changed path, or a folder that appears later, takes effect
// with the next line; a log moved away or deleted (rotated by hand) is
// noticed within a fifth of a second, as looking the path up again costs
// as much as the rest of taking a received line. Keeping the file open
// saves the open and close of every line, which cost more still.
//
// The path is taken as it is when the user chooses it (at the start, or when
// the setting changes): a symbolic link there is followed. From then on the
// path is opened again (after the log was moved, deleted or replaced) only
// as it was: a file of its own, never a link that somebody who can write
// the folder put there to send the peers' text into another file; or, if
// it was the user's link, the same link to the same file, which is opened
// by its own name.
//
// While held, lines gather in memory and go to the file in one write when
// the hold ends: the lines of a batch of received datagrams cost one
// system call, not one each. A hold lasts as long as the program takes to
// handle what it read at once, a fraction of a millisecond.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <sys/stat.h>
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
    // blocks on opening. While held, true: the line is written, or not, when
    // the hold ends.
    bool Append(const std::string& cp932Path, std::string_view line);
    void Hold() { m_holding = true; }
    // Writes what gathered during the hold.
    void Release();

private:
    bool Write(const std::string& cp932Path, std::string_view bytes, std::string_view lineBreak);
    bool StillThePathsFile();
    bool Open(const std::string& cp932Path);
    // The path as the user chose it: the open follows a link.
    int OpenChosen(const std::string& fileSystemPath, struct stat& info);
    // The path once more, only as it was at the chosen open.
    int OpenAgain(const std::string& fileSystemPath, struct stat& info) const;
    void Close();

    Clock m_clock;
    std::chrono::steady_clock::time_point m_pathChecked;
    int m_fd = -1;
    std::string m_cp932Path; // what m_fd was opened for
    std::string m_fileSystemPath;
    std::string m_linkText;   // when the chosen path was a symbolic link: what it said
    std::string m_linkedFile; // and the file it led to, resolved
    dev_t m_device = 0;
    ino_t m_inode = 0;
    bool m_holding = false;
    std::string m_held;     // lines with their CR LF, for m_heldPath
    std::string m_heldPath; // cp932
};
