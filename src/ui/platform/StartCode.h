#pragma once
// The program's code that the rest of a run does not use goes back to the
// system once the start is over, as a kernel frees its init sections. The
// link puts the functions that run after the start first in the program's
// code and those that run only during it last (cmake/StartFunctions.ld);
// from the end of the first to the end of the last (velto_start_code_begin,
// velto_start_code_end) lie the start's own code and the code that runs
// only when the user asks for it (the dialogs, the diagnostics), whose
// pages the kernel mapped 64 KiB at a time around the ones the start ran.
// So do the loader's tables, the dynamic symbols and the relocations
// (velto_load_tables_begin to _end), which it reads at the start: the link
// binds every symbol then; and the tables that unwind the stack for an
// exception (velto_unwind_tables_begin to _end), which nothing here throws,
// mapped along with the constants beside them. All are the program file's
// own pages and never written, so nothing is lost: a page used again is
// read back from the page cache on its first use.

#include <cstddef>
#include <cstdint>

struct SPageSpan {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
    std::size_t Bytes() const { return end - begin; }
    bool operator==(const SPageSpan&) const = default;
};

// The whole pages that lie inside [begin, end): a page that also holds
// anything outside the range stays. Empty (begin == end) when none does.
SPageSpan WholePagesWithin(std::uintptr_t begin, std::uintptr_t end, std::size_t pageSize);

// Gives those pages back; returns how many bytes. A program linked without
// the list (or a test) has no such range and gives nothing.
std::size_t ReleaseStartCode();
