"""What the end-to-end drivers share: verdict lines, the end every run checks
(SIGTERM, the leave on the wire, a clean exit) and finding a shown X window."""

import subprocess
import time

import peer as wire
from load import await_command


class Verdicts:
    """Prints one line a check and counts the failures."""

    def __init__(self):
        self.failures = 0

    def __call__(self, ok, text):
        print(("ok:   " if ok else "FAIL: ") + text, flush=True)
        self.failures += 0 if ok else 1
        return ok

    def ends_with_leave(self, velto, sock, address, limit):
        """SIGTERM: the leave reaches sock and velto ends with status 0."""
        signalled = time.monotonic()
        velto.terminate()
        left = await_command(sock, wire.CMD_LEAVE, address, limit)
        self(left is not None, "SIGTERM sent the leave"
             + (f" ({(left - signalled) * 1000:.0f} ms)" if left is not None else ""))
        status = velto.wait(limit)
        self(status == 0, f"ended with status {status}")


def x_window_shown(netns, display, limit, *criteria):
    """True once xdotool finds a visible window by the criteria (such as
    "--pid", "123") on that display, within limit seconds."""
    found = subprocess.run(
        ["ip", "netns", "exec", netns, "env", f"DISPLAY={display}", "timeout", str(limit),
         "xdotool", "search", "--sync", "--onlyvisible", *criteria],
        capture_output=True, text=True)
    return found.returncode == 0 and found.stdout.strip() != ""
