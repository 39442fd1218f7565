#include "core/TextFileLoad.h"

#include "core/RegularFile.h"

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

std::optional<std::string> ReadTextForDisplay(const std::string& path, std::size_t capacity) {
    // A FIFO named on the command line or dropped would hold the program in
    // its open.
    struct stat info {};
    const int fd = OpenRegularFile(path.c_str(), O_RDONLY, 0, &info);
    if (fd < 0)
        return std::nullopt;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(fdopen(fd, "rb"), std::fclose);
    if (!file) {
        close(fd);
        return std::nullopt;
    }
    if (static_cast<unsigned long long>(info.st_size) > capacity)
        return std::nullopt;

    constexpr std::size_t kPiece = 8191; // a line buffer of 8,192 bytes
    std::string result;
    result.reserve(2 * (static_cast<std::size_t>(info.st_size) + 1));
    std::string piece;
    int c;
    // At a line feed, a CR before it belongs to the CR LF; a CR that ends
    // the file without one is text and kept.
    auto finishPiece = [&](bool atLineFeed) {
        if (atLineFeed && !piece.empty() && piece.back() == '\r')
            piece.pop_back();
        result += piece;
        result += "\r\n";
        piece.clear();
    };
    while ((c = std::fgetc(file.get())) != EOF) {
        if (c == '\n') {
            finishPiece(true);
            continue;
        }
        piece.push_back(static_cast<char>(c));
        if (piece.size() == kPiece) {
            // A CR that ends a full piece may belong to the CR LF that follows.
            if (piece.back() == '\r') {
                int next = std::fgetc(file.get());
                if (next == '\n') {
                    finishPiece(true);
                    continue;
                }
                if (next != EOF)
                    std::ungetc(next, file.get());
            }
            result += piece;
            result += "\r\n";
            piece.clear();
        }
    }
    if (!piece.empty())
        finishPiece(false);
    return result;
}
