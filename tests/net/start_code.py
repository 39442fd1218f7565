#!/usr/bin/env python3
"""Whether a running velto has given back the pages of the code that runs
only during its start or when the user asks for it (ui/platform/StartCode.*):
those of the range the link marks with velto_start_code_begin and
velto_start_code_end, as far as they lie in blocks of 64 KiB wholly inside
it (a page outside the range run again maps the pages of its own block
back), must no longer be in its memory (root: /proc/PID/pagemap). Exit 0 if
so, 1 if not, 2 if the program has no such block to check.

  start_code.py PID
"""

import os
import struct
import subprocess
import sys

PAGE = os.sysconf("SC_PAGE_SIZE")
# The kernel's fault-around: a page fault maps the pages of its block.
BLOCK = 64 * 1024


def start_code_range(program):
    """The addresses of the range in the program file, from its symbol
    table."""
    symbols = {}
    for line in subprocess.run(["nm", program], capture_output=True, text=True,
                               check=True).stdout.splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[2] in ("velto_start_code_begin", "velto_start_code_end"):
            symbols[fields[2]] = int(fields[0], 16)
    if len(symbols) != 2:
        return None
    return symbols["velto_start_code_begin"], symbols["velto_start_code_end"]


def load_address(pid, program):
    """Where the program's first segment lies (its offset 0)."""
    with open(f"/proc/{pid}/maps") as f:
        for line in f:
            fields = line.split()
            if len(fields) > 5 and fields[5] == program and int(fields[2], 16) == 0:
                return int(fields[0].split("-")[0], 16)
    return None


def mapped_pages(pid, begin, end):
    """How many of the pages of [begin, end) the process has mapped."""
    count = (end - begin) // PAGE
    with open(f"/proc/{pid}/pagemap", "rb") as f:
        f.seek(begin // PAGE * 8)
        entries = struct.unpack(f"{count}Q", f.read(count * 8))
    return sum(1 for entry in entries if entry >> 63)


def main():
    pid = int(sys.argv[1])
    # The file is read through the process's own link: inside a chroot the
    # link's text, like the names in its maps, is the path from outside it.
    program = os.readlink(f"/proc/{pid}/exe")
    offsets = start_code_range(f"/proc/{pid}/exe")
    base = load_address(pid, program)
    if offsets is None or base is None:
        print(f"start_code: {program} marks no start-only code")
        return 2
    begin = (base + offsets[0] + BLOCK - 1) // BLOCK * BLOCK
    end = (base + offsets[1]) // BLOCK * BLOCK
    if end <= begin:
        print("start_code: the start-only code fills no whole block")
        return 2
    mapped = mapped_pages(pid, begin, end)
    print(f"start_code: {mapped} of {(end - begin) // PAGE} pages of the start's code mapped")
    return 0 if mapped == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
