#!/usr/bin/env python3
"""velto as a native Wayland client, on a headless Weston in its namespace.

The window must come up (the client's protocol trace shows the top-level
with the program's title and app id configured and a buffer committed),
a chat line from the peer must be shown and logged, an information query
answered, and SIGTERM must still send the leave. Headless Weston has no
input devices, so typing is covered by the X11 runs only.

  wayland.py --velto PATH --velto-netns NAME --velto-address A --work DIR [--screenshot DIR]
"""

import argparse
import os
import re
import socket
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import peer as wire  # noqa: E402
from launch import Velto, add_target_arguments, in_private_namespace  # noqa: E402
from load import await_command, query_answered  # noqa: E402
from verdicts import Verdicts  # noqa: E402

PORT = 30001
GIVE_UP = 15


class Weston:
    """A headless Weston inside velto's namespace; its socket is a path in
    a runtime folder of its own, which the client names directly."""

    def __init__(self, netns, work):
        self.runtime = os.path.join(work, "weston-runtime")
        os.makedirs(self.runtime, mode=0o700)
        self.socket = os.path.join(self.runtime, "wayland-velto")
        self.log = open(os.path.join(work, "weston.log"), "wb")
        self.process = subprocess.Popen(
            ["ip", "netns", "exec", netns, "env", f"XDG_RUNTIME_DIR={self.runtime}", "weston",
             "--backend=headless-backend.so", "--socket=wayland-velto", "--idle-time=0",
             "--width=800", "--height=600", "--use-pixman", "--debug"],
            stdout=self.log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + GIVE_UP
        while not os.path.exists(self.socket):
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise RuntimeError("weston did not start")
            time.sleep(0.02)

    def screenshot(self, netns, folder):
        """A picture of the output (the debug extension of --debug), saved
        in folder; its path or None."""
        before = set(os.listdir(folder))
        subprocess.run(["ip", "netns", "exec", netns, "env", f"XDG_RUNTIME_DIR={self.runtime}",
                        "WAYLAND_DISPLAY=wayland-velto", "timeout", str(GIVE_UP),
                        "weston-screenshooter"], cwd=folder, capture_output=True)
        made = sorted(set(os.listdir(folder)) - before)
        return os.path.join(folder, made[0]) if made else None

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()


def window_shown(output_path):
    """The protocol trace of a mapped top-level: title and app id set, the
    compositor's configure acknowledged, then a buffer attached and committed."""
    with open(output_path, "rb") as f:
        trace = f.read().decode("utf-8", "replace")
    titled = re.search(r'xdg_toplevel@\d+\.set_title\("ポルカミン', trace)
    app_id = re.search(r'xdg_toplevel@\d+\.set_app_id\("jp\.nubelic\.velto"\)', trace)
    acked = trace.find(".ack_configure(")
    attached = trace.find(".attach(wl_buffer@", acked if acked >= 0 else len(trace))
    return bool(titled and app_id and acked >= 0 and attached >= 0)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    add_target_arguments(parser)
    parser.add_argument("--screenshot", help="a folder for a picture of the output")
    args = parser.parse_args()
    if not in_private_namespace():
        print("SKIPPED: wayland.py runs only inside a private namespace made by netns.sh")
        return 1
    verdict = Verdicts()
    target = (args.velto_address, PORT)
    group = wire.Peer(PORT).sock
    compositor = Weston(args.velto_netns, args.work)
    velto = Velto(args.velto, args.velto_netns, args.work, "wayland", PORT, log=True,
                  platform="wayland",
                  extra_env=[f"WAYLAND_DISPLAY={compositor.socket}", "WAYLAND_DEBUG=client"])
    try:
        verdict(await_command(group, wire.CMD_JOIN, args.velto_address, GIVE_UP) is not None,
                "joined the group")
        deadline = time.monotonic() + GIVE_UP
        output = os.path.join(velto.dir, "output.log")
        while not window_shown(output) and time.monotonic() < deadline:
            time.sleep(0.05)
        verdict(window_shown(output), "the window came up on Wayland")
        if args.screenshot:
            time.sleep(0.5)  # the first frames are drawn
            print(f"      screenshot: {compositor.screenshot(args.velto_netns, args.screenshot)}")
        line = "ウェイランドから一言"
        chat = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        chat.sendto(wire.build(wire.CMD_JOIN, 0, 0, "波"), target)
        chat.sendto(wire.build(wire.CMD_MESSAGE, 0, 0, "波", line), target)
        answered = query_answered(target, GIVE_UP)
        verdict(answered is not None, "an information query is answered")
        marker = ("(波) " + line).encode("cp932")
        while velto.log_lines(marker) == 0 and time.monotonic() < deadline:
            time.sleep(0.02)
        verdict(velto.log_lines(marker) == 1, "the peer's chat line is shown and logged")
        chat.close()
        verdict.ends_with_leave(velto, group, args.velto_address, GIVE_UP)
    finally:
        velto.stop()
        compositor.close()
        group.close()
    return 1 if verdict.failures else 0


if __name__ == "__main__":
    sys.exit(main())
