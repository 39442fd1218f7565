#include "ui/platform/StartCode.h"

#include <sys/mman.h>
#include <unistd.h>

// Set by the link (cmake/StartFunctions.ld); weak, so that a program or a
// test linked without that list has both at address 0.
extern "C" {
extern const char velto_start_code_begin[] __attribute__((weak, visibility("hidden")));
extern const char velto_start_code_end[] __attribute__((weak, visibility("hidden")));
}

SPageSpan WholePagesWithin(std::uintptr_t begin, std::uintptr_t end, std::size_t pageSize) {
    const std::uintptr_t mask = pageSize - 1;
    if (begin > UINTPTR_MAX - mask)
        return {};
    const std::uintptr_t first = (begin + mask) & ~mask;
    const std::uintptr_t last = end & ~mask;
    if (first >= last)
        return {};
    return {first, last};
}

std::size_t ReleaseStartCode() {
    const auto begin = reinterpret_cast<std::uintptr_t>(velto_start_code_begin);
    const auto end = reinterpret_cast<std::uintptr_t>(velto_start_code_end);
    if (begin == 0 || end <= begin)
        return 0;
    const SPageSpan span =
        WholePagesWithin(begin, end, static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
    if (span.Bytes() == 0)
        return 0;
    // A private mapping of the file that nothing has written: the pages go,
    // and a touch reads them back from the file.
    if (madvise(reinterpret_cast<void*>(span.begin), span.Bytes(), MADV_DONTNEED) != 0)
        return 0;
    return span.Bytes();
}
