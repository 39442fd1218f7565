#include "core/ConversationLog.h"

#include "core/RegularFile.h"
#include "wire/Cp932.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <utility>

namespace {

// Writes both parts in one call; a short write (a full disk, a signal)
// finishes what is left.
bool WriteAll(int fd, std::string_view bytes, std::string_view lineBreak) {
    iovec parts[2] = {{const_cast<char*>(bytes.data()), bytes.size()},
                      {const_cast<char*>(lineBreak.data()), lineBreak.size()}};
    const auto expected = static_cast<ssize_t>(bytes.size() + lineBreak.size());
    const ssize_t written = writev(fd, parts, 2);
    if (written == expected)
        return true;
    if (written < 0)
        return false;
    const std::string rest = std::string(bytes) + std::string(lineBreak);
    std::size_t done = static_cast<std::size_t>(written);
    while (done < rest.size()) {
        const ssize_t n = write(fd, rest.data() + done, rest.size() - done);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// What the symbolic link at `path` says; empty when it is none.
std::string LinkText(const std::string& path) {
    char text[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), text, sizeof text);
    return length > 0 ? std::string(text, static_cast<std::size_t>(length)) : std::string();
}

constexpr int kLogFlags = O_WRONLY | O_APPEND | O_CREAT;

} // namespace

CConversationLog::~CConversationLog() {
    Release();
    Close();
}

bool CConversationLog::Append(const std::string& cp932Path, std::string_view line) {
    if (!m_holding)
        return Write(cp932Path, line, "\r\n");
    if (!m_held.empty() && cp932Path != m_heldPath)
        Write(m_heldPath, std::exchange(m_held, {}), {});
    m_heldPath = cp932Path;
    m_held.append(line).append("\r\n");
    return true;
}

void CConversationLog::Release() {
    m_holding = false;
    if (!m_held.empty())
        Write(m_heldPath, std::exchange(m_held, {}), {});
}

bool CConversationLog::Write(const std::string& cp932Path, std::string_view bytes,
                             std::string_view lineBreak) {
    if (m_fd < 0 || cp932Path != m_cp932Path || !StillThePathsFile()) {
        Close();
        if (!Open(cp932Path))
            return false;
    }
    if (WriteAll(m_fd, bytes, lineBreak))
        return true;
    // The next line tries a fresh open: the disk may have room again.
    Close();
    return false;
}

bool CConversationLog::StillThePathsFile() {
    const auto now = m_clock();
    if (now - m_pathChecked < std::chrono::milliseconds(200))
        return true;
    m_pathChecked = now;
    struct stat info {};
    return stat(m_fileSystemPath.c_str(), &info) == 0 && info.st_dev == m_device &&
           info.st_ino == m_inode;
}

bool CConversationLog::Open(const std::string& cp932Path) {
    // Only a regular file is a log. The path may name a FIFO, whose open
    // would wait for a reader (before the main loop even runs, for the
    // first line), or a terminal, which must not become the controlling
    // one.
    const std::string fileSystemPath = text::Cp932ToUtf8(cp932Path);
    struct stat info {};
    const int fd = cp932Path == m_cp932Path ? OpenAgain(fileSystemPath, info)
                                            : OpenChosen(fileSystemPath, info);
    if (fd < 0)
        return false;
    m_fd = fd;
    m_pathChecked = m_clock();
    m_cp932Path = cp932Path;
    m_fileSystemPath = fileSystemPath;
    m_device = info.st_dev;
    m_inode = info.st_ino;
    return true;
}

int CConversationLog::OpenChosen(const std::string& fileSystemPath, struct stat& info) {
    const int fd = OpenRegularFile(fileSystemPath.c_str(), kLogFlags, 0666, &info);
    if (fd < 0)
        return -1;
    m_linkText = LinkText(fileSystemPath);
    m_linkedFile.clear();
    if (!m_linkText.empty())
        if (char* resolved = realpath(fileSystemPath.c_str(), nullptr)) {
            m_linkedFile = resolved;
            free(resolved);
        }
    return fd;
}

int CConversationLog::OpenAgain(const std::string& fileSystemPath, struct stat& info) const {
    if (m_linkText.empty())
        return OpenRegularFile(fileSystemPath.c_str(), kLogFlags | O_NOFOLLOW, 0666, &info);
    // The user's link: opened by the name of the file it led to, so that
    // the link changed between the look and the open still does not count.
    if (m_linkedFile.empty() || LinkText(fileSystemPath) != m_linkText)
        return -1;
    return OpenRegularFile(m_linkedFile.c_str(), kLogFlags | O_NOFOLLOW, 0666, &info);
}

void CConversationLog::Close() {
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}
