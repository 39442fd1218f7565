#!/usr/bin/env python3
"""Runs velto under callgrind as a user starts it and chats a little, under
Xvfb without and with a window manager (inside the peer's namespace, as
measure.py), then writes the functions of velto it
ran as the linker script cmake/StartFunctions.ld: those functions come
first in the program's code, so that what a start and a chat touch lies in
a few pages and the rest of the code is not mapped until it is used.

  start-functions.py --velto PATH --velto-netns NAME --velto-address A --work DIR --out FILE
"""

import argparse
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
/* The functions of velto that a start and a chat run, first in the
   program's code: the kernel maps a program's pages 64 KiB at a time around
   each one touched, so code spread over the whole program would all be
   resident after a start that runs a third of it. Made by
   tests/perf/start-functions.sh from a run under callgrind; a function
   missing here (new, or renamed) only lies with the rest of the code. */
SECTIONS
{
  .text.atstart : {
"""
FOOTER = """\
  }
}
INSERT BEFORE .text;
"""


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
    """The mangled name of each function of the program that ran, in the
    order of their addresses."""
    raw = subprocess.run(["nm", "--defined-only", program], capture_output=True,
                         text=True, check=True).stdout.splitlines()
    readable = subprocess.run(["nm", "-C", "--defined-only", program], capture_output=True,
                              text=True, check=True).stdout.splitlines()
    names = []
    for mangled, plain in zip(raw, readable):
        m, p = mangled.split(" ", 2), plain.split(" ", 2)
        if len(m) == 3 and m[1] in "tTwW" and p[2] in demangled:
            names.append((int(m[0], 16), m[2]))
    return [name for _, name in sorted(set(names))]


def profile_run(args, manager):
    """The callgrind profile of a start, a peer's join and 200 lines."""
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
        sock.sendto(wire.build(wire.CMD_JOIN, 0, 0, "ぷろ"), target)
        time.sleep(2)
        for i in range(200):
            sock.sendto(wire.build(wire.CMD_MESSAGE, 0, 0, "ぷろ", f"行 {i:04d} のテキスト"),
                        target)
            time.sleep(0.05)
        time.sleep(5)
        velto.terminate()
        velto.wait(120)
    finally:
        x.close()
        group.close()
    return profile


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    launch.add_target_arguments(parser)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    ran = set()
    # Without a window manager and with one: a managed window is activated
    # and takes the focus, which runs code of its own.
    for manager in (None, "openbox"):
        ran |= executed_functions(profile_run(args, manager), args.velto)
    names = section_names(args.velto, ran)
    with open(args.out, "w") as f:
        f.write(HEADER + "".join(f"    *(.text.{name})\n" for name in names) + FOOTER)
    print(f"start-functions: {len(names)} functions in {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
