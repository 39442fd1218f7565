#include "ui/platform/StartCode.h"

#include <sys/mman.h>
#include <unistd.h>

// Set by the link (cmake/StartFunctions.ld); weak, so that a program or a
// test linked without that list has them all at address 0.
extern "C" {
extern const char velto_start_code_begin[] __attribute__((weak, visibility("hidden")));
extern const char velto_start_code_end[] __attribute__((weak, visibility("hidden")));
extern const char velto_load_tables_begin[] __attribute__((weak, visibility("hidden")));
extern const char velto_load_tables_end[] __attribute__((weak, visibility("hidden")));
extern const char velto_unwind_tables_begin[] __attribute__((weak, visibility("hidden")));
extern const char velto_unwind_tables_end[] __attribute__((weak, visibility("hidden")));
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
    const auto pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const auto span = [pageSize](const char* begin, const char* end) {
        return begin == nullptr ? SPageSpan{}
                                : WholePagesWithin(reinterpret_cast<std::uintptr_t>(begin),
                                                   reinterpret_cast<std::uintptr_t>(end), pageSize);
    };
    // All worked out first: once pages are gone, only this function (which
    // the link keeps with the code that runs after the start) may still run.
    const SPageSpan spans[] = {span(velto_start_code_begin, velto_start_code_end),
                               span(velto_load_tables_begin, velto_load_tables_end),
                               span(velto_unwind_tables_begin, velto_unwind_tables_end)};
    std::size_t given = 0;
    for (const SPageSpan& s : spans) {
        // A private mapping of the file that nothing has written: the pages
        // go, and a touch reads them back from the file.
        if (s.Bytes() != 0 &&
            madvise(reinterpret_cast<void*>(s.begin), s.Bytes(), MADV_DONTNEED) == 0)
            given += s.Bytes();
    }
    return given;
}
