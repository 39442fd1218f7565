"""Watching velto's window on its X server: how often it is drawn, and typing
into it. Used by measure.py for the figures of a window under load.

The counter uses the DAMAGE extension through ctypes: every flush of the
window's contents to the server damages the window, and one DamageNotify
comes for each such flush once the damage is taken away again.
"""

import ctypes
import subprocess
import threading
import time


# Xlib's default handler ends the process on any X error; a window that
# goes away under the counter is no reason to.
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)


class _Event(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("pad", ctypes.c_long * 24)]


def find_window(netns, display, title, limit=10):
    """The X id of the first visible window whose name matches, or None."""
    try:
        out = subprocess.run(
            ["ip", "netns", "exec", netns, "env", f"DISPLAY={display}", "timeout", str(limit),
             "xdotool", "search", "--sync", "--onlyvisible", "--name", title],
            capture_output=True, text=True, timeout=limit + 5).stdout.split()
    except subprocess.TimeoutExpired:
        return None
    return int(out[0]) if out else None


def window_size(netns, display, window):
    """(width, height) of a window, or None."""
    if window is None:
        return None
    out = subprocess.run(
        ["ip", "netns", "exec", netns, "env", f"DISPLAY={display}", "xdotool",
         "getwindowgeometry", "--shell", str(window)], capture_output=True, text=True).stdout
    values = dict(line.split("=", 1) for line in out.split() if "=" in line)
    if "WIDTH" not in values or "HEIGHT" not in values:
        return None
    return int(values["WIDTH"]), int(values["HEIGHT"])


def _enter_namespace(netns):
    """Moves the calling thread (only it) into the named network namespace."""
    libc = ctypes.CDLL("libc.so.6", use_errno=True)
    with open(f"/run/netns/{netns}") as f:
        if libc.setns(f.fileno(), 0x40000000) != 0:  # CLONE_NEWNET
            raise OSError(ctypes.get_errno(), "setns")


class DamageCounter:
    """Counts the flushes of one window's contents while it runs. The X
    server listens on an abstract socket of velto's namespace only, so the
    counting thread enters that namespace before it connects; the rest of
    the process stays where it is."""

    def __init__(self, netns, display, window):
        self.error = None
        self.ready = threading.Event()
        self.running = True
        self.count = 0
        self.stamps = []
        self.thread = threading.Thread(target=self._run, args=(netns, display, window),
                                       daemon=True)
        self.thread.start()
        self.ready.wait(10)
        if self.error:
            raise RuntimeError(self.error)

    def _run(self, netns, display, window):
        try:
            _enter_namespace(netns)
            self._open(display, window)
        except Exception as e:  # reported to the caller of the constructor
            self.error = str(e)
            self.ready.set()
            return
        self.ready.set()
        self._loop()
        self.x11.XCloseDisplay(self.display)

    def _open(self, display, window):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.damage = ctypes.CDLL("libXdamage.so.1")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_Event)]
        self.x11.XPending.argtypes = [ctypes.c_void_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.damage.XDamageQueryExtension.argtypes = [
            ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
        self.damage.XDamageCreate.restype = ctypes.c_ulong
        self.damage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        self.damage.XDamageSubtract.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                                ctypes.c_ulong]
        self.x11.XSetErrorHandler.argtypes = [_ERROR_HANDLER.__class__]
        self.x11.XSetErrorHandler(_ERROR_HANDLER)
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError(f"cannot open {display}")
        base, error = ctypes.c_int(), ctypes.c_int()
        if not self.damage.XDamageQueryExtension(self.display, ctypes.byref(base),
                                                 ctypes.byref(error)):
            raise RuntimeError("no DAMAGE extension")
        self.notify = base.value  # XDamageNotify is event 0 of the extension
        report_non_empty = 3
        self.handle = self.damage.XDamageCreate(self.display, window, report_non_empty)
        self.x11.XFlush(self.display)

    def _loop(self):
        event = _Event()
        while self.running:
            if not self.x11.XPending(self.display):
                time.sleep(0.001)
                continue
            self.x11.XNextEvent(self.display, ctypes.byref(event))
            if event.type == self.notify:
                self.count += 1
                self.stamps.append(time.monotonic())
                self.damage.XDamageSubtract(self.display, self.handle, 0, 0)
                self.x11.XFlush(self.display)

    def frames_between(self, start, end):
        return sum(1 for t in self.stamps if start <= t <= end)

    def longest_gap(self, start, end):
        inside = [start] + [t for t in self.stamps if start <= t <= end] + [end]
        return max(b - a for a, b in zip(inside, inside[1:]))

    def close(self):
        self.running = False
        self.thread.join()


def type_line(netns, display, window, text):
    """Types text into the window and returns the monotonic time just before
    the Return key goes out."""
    base = ["ip", "netns", "exec", netns, "env", f"DISPLAY={display}", "xdotool"]
    subprocess.run(base + ["windowfocus", "--sync", str(window), "type", "--delay", "1", text],
                   check=True, timeout=10)
    pressed = time.monotonic()
    subprocess.run(base + ["key", "Return"], check=True, timeout=10)
    return pressed
