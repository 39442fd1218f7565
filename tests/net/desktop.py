#!/usr/bin/env python3
"""The installed package started as a desktop would start it.

The package (or, without one, a `cmake --install` tree) is unpacked into a
scratch folder; the command of its desktop entry's Exec line is looked up
on a PATH that holds only the unpacked bin folder and the system's, and
started on a private X server in velto's namespace. It must join the group,
show its window, and send its leave on SIGTERM.

  desktop.py --root DIR --velto-netns NAME --velto-address A --work DIR
"""

import argparse
import os
import shlex
import shutil
import socket
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import peer as wire  # noqa: E402
from launch import Velto, XServer, in_private_namespace  # noqa: E402
from load import await_command  # noqa: E402
from verdicts import Verdicts, x_window_shown  # noqa: E402

PORT = 29969  # the port of a start without arguments, as from the menu
GIVE_UP = 15


def exec_command(entry):
    with open(entry, encoding="utf-8") as f:
        for line in f:
            if line.startswith("Exec="):
                return shlex.split(line[len("Exec="):].strip())
    raise SystemExit(f"no Exec line in {entry}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--velto-netns", required=True)
    parser.add_argument("--velto-address", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    if not in_private_namespace():
        print("SKIPPED: not inside a private namespace")
        return 1

    entry = os.path.join(args.root, "usr/share/applications/jp.nubelic.velto.desktop")
    command = exec_command(entry)
    program = shutil.which(command[0], path=os.path.join(args.root, "usr/bin"))
    verdict = Verdicts()
    verdict(program is not None, f"Exec={' '.join(command)} found in the package as {program}")
    if program is None:
        return 1
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind(("", PORT))
    sock.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP,
                    socket.inet_aton(wire.GROUP) + socket.inet_aton("0.0.0.0"))
    x = XServer(args.velto_netns, args.work)
    # Launched as the menu does, on the default port (Velto passes -p29969,
    # which a start without arguments uses as well).
    velto = Velto(program, args.velto_netns, args.work, "desktop", PORT, platform="xcb",
                  display=x.display)
    try:
        joined = await_command(sock, wire.CMD_JOIN, args.velto_address, GIVE_UP)
        verdict(joined is not None, "joined the group")
        verdict(x_window_shown(args.velto_netns, x.display, GIVE_UP, "--name", "ポルカミン"),
                "its window is shown")
        verdict.ends_with_leave(velto, sock, args.velto_address, GIVE_UP)
    finally:
        velto.stop()
        x.close()
        sock.close()
    return 1 if verdict.failures else 0


if __name__ == "__main__":
    sys.exit(main())
