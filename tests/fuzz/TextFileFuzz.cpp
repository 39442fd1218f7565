// Any file shown in the display: every piece ends in CR LF, no piece is
// longer than the line buffer, and no byte is lost or added except the line
// ends themselves.
//
// Input: one byte that chooses the capacity (bit 0: one byte less than the
// file, so it must be refused), then the file's bytes.
#include "core/TextFileLoad.h"

#include <cstdio>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::size_t kPiece = 8191;

void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

// What the display must hold with its line ends taken out: the file
// without its LFs and without the one CR before each LF.
std::string WithoutLineEnds(const std::string& file) {
    std::string out;
    for (std::size_t i = 0; i < file.size(); ++i) {
        if (file[i] == '\n' || (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n'))
            continue;
        out += file[i];
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
    const int fd = memfd_create("velto-text", 0);
    Check(fd >= 0);
    Check(write(fd, file.data(), file.size()) == static_cast<ssize_t>(file.size()));
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    const bool tooLarge = (data[0] & 1) != 0 && !file.empty();
    const std::size_t capacity = tooLarge ? file.size() - 1 : file.size();
    const std::optional<std::string> shown = ReadTextForDisplay(path, capacity);
    close(fd);
    if (tooLarge) {
        Check(!shown);
        return 0;
    }
    Check(shown.has_value());
    std::string pieces;
    std::size_t start = 0;
    while (start < shown->size()) {
        const std::size_t lf = shown->find('\n', start);
        Check(lf != std::string::npos && lf > start && (*shown)[lf - 1] == '\r');
        Check(lf - 1 - start <= kPiece);
        pieces.append(*shown, start, lf - 1 - start);
        start = lf + 1;
    }
    Check(pieces == WithoutLineEnds(file));
    return 0;
}
