#!/usr/bin/env python3
"""velto as an assistive tool (a screen reader) sees it, through AT-SPI.

Runs on the session bus that DBUS_SESSION_BUS_ADDRESS names, where
at-spi2-core's bus launcher runs; reads the accessible tree of the
application named by velto's title ("ポルカミン", the name a screen reader
says) with pyatspi.

  a11y.py enable            turns accessibility on for the session, as a
                            screen reader does at its start
  a11y.py text              prints the conversation display's text
  a11y.py listen OUT        writes the display's text, then every text
                            inserted into it or deleted from it, to OUT as
                            JSON lines, until SIGTERM
  a11y.py mirror OUT        prints the text a screen reader that kept the
                            display's text by those events alone now holds
  a11y.py select-all        selects the display's whole text, as the tool
                            counts it, and gives the display the focus
  a11y.py toolbar           prints each tool bar button as ROLE<TAB>NAME

Each command waits up to GIVE_UP seconds for velto's window and its display
to appear and exits with 1 when they do not.
"""

import json
import signal
import sys
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

GIVE_UP = 10
DISPLAY_NAME = "表示欄"


def enable():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    for prop in ("IsEnabled", "ScreenReaderEnabled"):
        bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                      GLib.Variant("(ssv)", ("org.a11y.Status", prop, GLib.Variant("b", True))),
                      None, Gio.DBusCallFlags.NONE, 5000, None)


def find(node, want, depth=0):
    """The first object below node (depth first) for which want is true."""
    if node is None or depth > 40:
        return None
    try:
        if want(node):
            return node
        children = [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:  # an object that went away while it was read
        return None
    for child in children:
        found = find(child, want, depth + 1)
        if found is not None:
            return found
    return None


TITLE = "ポルカミン"


def velto():
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == TITLE:
            return app
    return None


def wait_for(what):
    deadline = time.monotonic() + GIVE_UP
    while time.monotonic() < deadline:
        found = what()
        if found is not None:
            return found
        time.sleep(0.1)
    return None


def is_display(node):
    import pyatspi
    return node.getRole() == pyatspi.ROLE_TEXT and node.name == DISPLAY_NAME


def display():
    app = wait_for(velto)
    if app is None:
        sys.exit(f"a11y: no application named {TITLE} on the accessibility bus")
    shown = wait_for(lambda: find(app, is_display))
    if shown is None:
        sys.exit(f"a11y: velto shows no text object named {DISPLAY_NAME}")
    return app, shown


def text():
    _, shown = display()
    t = shown.queryText()
    print(t.getText(0, t.characterCount))


def listen(out):
    import pyatspi
    _, shown = display()
    sink = open(out, "a", encoding="utf-8")

    def record(**what):
        sink.write(json.dumps(what, ensure_ascii=False) + "\n")
        sink.flush()

    def changed(event):
        if event.source == shown:
            kind = "insert" if event.type.endswith("insert") else "delete"
            record(kind=kind, offset=event.detail1, length=event.detail2, text=event.any_data)

    # Listening first, then reading: a change in between is in both, and the
    # mirror then differs rather than missing it silently.
    pyatspi.Registry.registerEventListener(changed, "object:text-changed:insert",
                                           "object:text-changed:delete")
    t = shown.queryText()
    record(kind="start", text=t.getText(0, t.characterCount))
    signal.signal(signal.SIGTERM, lambda *_: pyatspi.Registry.stop())
    pyatspi.Registry.start()


def mirror(out):
    text = ""
    for line in open(out, encoding="utf-8"):
        change = json.loads(line)
        if change["kind"] == "start":
            text = change["text"]
        elif change["kind"] == "insert":
            text = text[:change["offset"]] + change["text"] + text[change["offset"]:]
        else:
            text = text[:change["offset"]] + text[change["offset"] + change["length"]:]
    print(text)


def select_all():
    _, shown = display()
    t = shown.queryText()
    if not t.setSelection(0, 0, t.characterCount):
        sys.exit("a11y: the display took no selection")
    shown.queryComponent().grabFocus()


def toolbar():
    import pyatspi
    app, _ = display()
    bar = find(app, lambda n: n.getRole() == pyatspi.ROLE_TOOL_BAR)
    if bar is None:
        sys.exit("a11y: velto shows no tool bar")
    for i in range(bar.childCount):
        button = bar.getChildAtIndex(i)
        role = button.getRoleName()
        if role in ("separator", "filler"):
            continue
        print(f"{role}\t{button.name}")


def main(argv):
    command = argv[1] if len(argv) > 1 else ""
    if command == "enable":
        enable()
    elif command == "text":
        text()
    elif command == "listen" and len(argv) == 3:
        listen(argv[2])
    elif command == "mirror" and len(argv) == 3:
        mirror(argv[2])
    elif command == "select-all":
        select_all()
    elif command == "toolbar":
        toolbar()
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
