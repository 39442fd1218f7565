#!/usr/bin/env python3
"""Runs velto under callgrind as a user starts it and chats a little, under
Xvfb without and with a window manager (inside the peer's namespace, as
measure.py), then writes the functions of velto it
ran as the linker script cmake/StartFunctions.ld: the functions that ran
once the start was over (the chat, the idle minute) come first in the
program's code, those that ran only during the start last, so that what a
start and a chat touch lies in a few pages and the code after the first
can be given back once the start is over (ui/platform/StartCode.*).

  start-functions.py --velto PATH --velto-netns NAME --velto-address A --work DIR --out FILE
"""

import argparse
import glob
import os
import re
import socket
import subprocess
import sys
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "net"))
import launch  # noqa: E402
import load  # noqa: E402
import peer as wire  # noqa: E402

PORT = 30001
HEADER = """\
/* The functions of velto that a start and a chat run: the kernel maps a
   program's pages 64 KiB at a time around each one touched, so code spread
   over the whole program would all be resident after a start that runs a
   third of it. Those that run once the start is over come first in the
   program's code, then the rest of it, then those that run only during the
   start. From velto_start_code_begin, the end of the first, to
   velto_start_code_end, the end of the last, the program gives the pages
   back once the start is over (ui/platform/StartCode.*), and those of the
   loader's tables (the dynamic symbols and the relocations, from
   velto_load_tables_begin to _end), which it reads at the start, and the
   unwind tables (velto_unwind_tables_begin to _end). Made by
   tests/perf/start-functions.sh from runs under callgrind; a function
   missing here (new, or renamed) only lies with the rest of the code. */
SECTIONS
{
  .text.atstart : {
"""
MIDDLE = """\
    PROVIDE_HIDDEN(velto_start_code_begin = .);
  }
}
INSERT BEFORE .text;
SECTIONS
{
  .text.startonly : {
"""
FOOTER = """\
    PROVIDE_HIDDEN(velto_start_code_end = .);
    PROVIDE_HIDDEN(velto_load_tables_begin = ADDR(.dynsym));
    PROVIDE_HIDDEN(velto_load_tables_end = ADDR(.init));
    PROVIDE_HIDDEN(velto_unwind_tables_begin = ADDR(.eh_frame_hdr));
    PROVIDE_HIDDEN(velto_unwind_tables_end = ADDR(.gcc_except_table) + SIZEOF(.gcc_except_table));
  }
}
INSERT AFTER .text;
"""
# Functions that run after the start without the profile seeing them
# there: the timer that trims the heap and gives the start's code back
# fires at a fixed time, which under callgrind falls inside the start, and
# then once a minute. Code that gave back its own page would fault it in
# again at once.
AFTER_START = ("CHeapTrim", "ReleaseStartCode")
# A thunk's mangled name: non-virtual (this moved by a fixed offset) or
# virtual, then the function it leads to.
THUNK = re.compile(r"_ZT(?:hn?\d+_|vn?\d+_n?\d+_)(.+)$")
# Under callgrind the start takes some seconds more than it does natively:
# once velto is online, this long until it has drawn its window and settled.
SETTLE_SECONDS = 10
# The idle time after the chat: long enough for the timers of a minute.
IDLE_SECONDS = 65


def dump(pid, profile):
    """Has callgrind write what ran since the last dump to a file of its
    own and start counting afresh; returns that file."""
    before = set(glob.glob(profile + ".*"))
    subprocess.run(["callgrind_control", "--dump", str(pid)], check=True,
                   stdout=subprocess.DEVNULL)
    for _ in range(600):
        new = set(glob.glob(profile + ".*")) - before
        if new:
            time.sleep(1)  # written whole
            return new.pop()
        time.sleep(0.1)
    sys.exit("start-functions: callgrind wrote no dump")


def executed_functions(profile, program):
    """The functions of program that ran, from a callgrind profile."""
    objects, functions, ran = {}, {}, set()
    current = None
    with open(profile) as f:
        for line in f:
            m = re.match(r"(c?)(ob|fn)=\((\d+)\)(?: (.*))?$", line.rstrip("\n"))
            if not m:
                continue
            called, kind, number, name = m.groups()
            names = objects if kind == "ob" else functions
            if name:
                names[number] = name
            if kind == "ob" and not called:
                current = names.get(number)
            elif kind == "fn" and not called and current == program:
                ran.add(names.get(number))
    return ran


def section_names(program, demangled):
    """The mangled name and demangled name of each function of the
    program that ran, in the order of their addresses."""
    raw = subprocess.run(["nm", "--defined-only", program], capture_output=True,
                         text=True, check=True).stdout.splitlines()
    readable = subprocess.run(["nm", "-C", "--defined-only", program], capture_output=True,
                              text=True, check=True).stdout.splitlines()
    names = []
    for mangled, plain in zip(raw, readable):
        m, p = mangled.split(" ", 2), plain.split(" ", 2)
        if len(m) == 3 and m[1] in "tTwW" and p[2] in demangled:
            names.append((int(m[0], 16), m[2], p[2]))
            # The thunk of a function defined in its class lies in the
            # section of that function.
            target = THUNK.match(m[2])
            if target:
                names.append((int(m[0], 16), "_Z" + target.group(1), p[2]))
    return [(name, plain) for _, name, plain in sorted(set(names))]


def profile_run(args, manager):
    """The callgrind profiles of a start and of what follows it: a peer's
    join, 200 lines and an idle minute."""
    tag = manager or "bare"
    profile = os.path.join(args.work, f"callgrind-{tag}.out")
    wrapper = os.path.join(args.work, f"velto-callgrind-{tag}")
    with open(wrapper, "w") as f:
        f.write(f"#!/bin/sh\nexec valgrind -q --tool=callgrind --callgrind-out-file={profile} "
                f"{args.velto} \"$@\"\n")
    os.chmod(wrapper, 0o755)
    group = wire.Peer(PORT).sock
    x = launch.XServer(args.velto_netns, args.work, manager)
    try:
        velto = launch.Velto(wrapper, args.velto_netns, args.work, f"profile-{tag}", PORT,
                             log=True, platform="xcb", display=x.display)
        if load.await_command(group, wire.CMD_JOIN, args.velto_address, 120) is None:
            sys.exit("start-functions: velto did not go online")
        sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        target = (args.velto_address, PORT)
        time.sleep(SETTLE_SECONDS)
        start = dump(velto.pid, profile)
        # A peer joins after the start: members come at any time.
        sock.sendto(wire.build(wire.CMD_JOIN, 0, 0, "ぷろ"), target)
        time.sleep(2)
        for i in range(200):
            sock.sendto(wire.build(wire.CMD_MESSAGE, 0, 0, "ぷろ", f"行 {i:04d} のテキスト"),
                        target)
            time.sleep(0.05)
        time.sleep(IDLE_SECONDS)
        after = dump(velto.pid, profile)
        velto.terminate()
        velto.wait(120)
    finally:
        x.close()
        group.close()
    return start, after


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    launch.add_target_arguments(parser)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    at_start, after_start = set(), set()
    # Without a window manager and with one: a managed window is activated
    # and takes the focus, which runs code of its own.
    for manager in (None, "openbox"):
        start, after = profile_run(args, manager)
        at_start |= executed_functions(start, args.velto)
        after_start |= executed_functions(after, args.velto)
    names = section_names(args.velto, at_start | after_start)
    later = [name for name, plain in names
             if plain in after_start or any(n in plain for n in AFTER_START)]
    only = [name for name, _ in names if name not in set(later)]
    with open(args.out, "w") as f:
        f.write(HEADER + "".join(f"    *(.text.{name})\n" for name in later) + MIDDLE
                + "".join(f"    *(.text.{name})\n" for name in only) + FOOTER)
    print(f"start-functions: {len(later)} functions after the start and {len(only)} "
          f"only during it in {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
