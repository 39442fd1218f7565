#!/usr/bin/env python3
"""Flood and fault scenarios against a real velto on a private network.

  flood      tens of thousands of hostile datagrams: random bytes, every kind
             cut short, lying counts and rooms, format strings in names and
             texts, invalid Shift-JIS, from an address of its own; then
             1,000 joins from distinct ports. Afterwards an information
             query from this host's own address is answered, the memory grown
             is within what the roster now held explains, a normal chat line
             is logged, and SIGTERM still sends the leave.
  settings   hostile settings files (huge and negative numbers, wrong types,
             binary values of the wrong length, invalid UTF-8, a log path
             that cannot be written or is a folder, garbage): velto starts,
             shows its window on a private X server and ends cleanly.

The figures are printed; the limits are generous, only a broken program
reaches them.

  fault.py --velto PATH --velto-netns NAME --velto-address A --work DIR
           --flood-address B   (a second address of this host)
"""

import argparse
import errno
import os
import random
import socket
import sys
import time

sys.dont_write_bytecode = True  # nothing left behind in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import peer as wire  # noqa: E402
from launch import Velto, XServer, add_target_arguments, in_private_namespace  # noqa: E402
from load import await_command, query_answered  # noqa: E402
from verdicts import Verdicts, x_window_shown  # noqa: E402

PORT = 30001
GIVE_UP = 15
JOINS = 1000
# What the flood may grow the program by without adding members (allocator
# slack, the display filling up to its bound), and what a roster entry with
# its line in the member list may cost at most.
FIRST_HALF_LIMIT = 16 * 1024 * 1024
SECOND_HALF_LIMIT = 2 * 1024 * 1024
PER_MEMBER_LIMIT = 16 * 1024
FORMATS = ["%s%s%s%s", "%n%n%n", "%x%p%d", "%99999999s", "%1$s%2$n", "%%%s%c"]
BAD_SJIS = [b"\x81", b"\x80", b"\xa0", b"\xfd\xfe\xff", b"\x82\x00", b"\x9f", b"\xe0\x7f"]
KINDS = [wire.CMD_JOIN, wire.CMD_JOIN_REPLY, wire.CMD_LEAVE, wire.CMD_PROFILE,
         wire.CMD_ROOM_MOVE, wire.CMD_LOVE_CALL, wire.CMD_MESSAGE, wire.CMD_INFO_QUERY,
         wire.CMD_INFO_REPLY, wire.CMD_ROSTER_QUERY, wire.CMD_ROSTER_REPLY, wire.CMD_HANDOVER]


def bind_next_free(sock, port):
    """Binds to the first port from `port` up that is free and returns it:
    the range lies among the kernel's ephemeral ports, which other sockets
    of the namespace may hold at that moment."""
    while True:
        try:
            sock.bind(("", port))
            return port
        except OSError as error:
            if error.errno != errno.EADDRINUSE:
                raise
            port += 1


def hostile_text(rng):
    parts = [rng.choice(FORMATS).encode(), rng.choice(BAD_SJIS), "日本語".encode("cp932"),
             bytes(rng.randrange(1, 256) for _ in range(rng.randrange(0, 40)))]
    rng.shuffle(parts)
    return b"".join(parts)[:rng.choice([15, 16, 200, 1100, 2000])]


def hostile_datagram(rng):
    """One datagram of a kind the program must survive."""
    choice = rng.randrange(6)
    if choice == 0:  # any bytes
        return bytes(rng.randrange(256) for _ in range(rng.randrange(0, 1200)))
    header = wire.HEADER.pack(wire.MAGIC, rng.choice([wire.VERSION, 1, 0xFFFF]),
                              rng.choice(KINDS), rng.choice([0, 3, 9, 10, 0xFFFF]),
                              rng.choice([0, 1, 2, 9, 10, 0xFFFF]), rng.randrange(0x10000),
                              hostile_text(rng).ljust(16, b"\0")[:16])
    if choice == 1:  # every kind cut short
        whole = header + hostile_text(rng) + b"\0\0"
        return whole[:rng.randrange(0, len(whole) + 1)]
    if choice == 2:  # a roster reply that claims more than it holds
        count = rng.choice([0xFFFFFFFF, 0x7FFFFFFF, 600, 503, 5])
        held = b"".join(bytes([10, 77, 0, rng.randrange(1, 255)]) for _ in range(rng.randrange(4)))
        body = count.to_bytes(4, "little") + held
        return header[:4] + wire.CMD_ROSTER_REPLY.to_bytes(2, "little") + header[6:] + body
    if choice == 3:  # an information reply of any length
        return header[:4] + wire.CMD_INFO_REPLY.to_bytes(2, "little") + header[6:] + \
            bytes(rng.randrange(256) for _ in range(rng.randrange(0, 100)))
    # chat lines with format strings and broken Shift-JIS, with or without NUL
    tail = b"\0\0" if choice == 4 else b""
    return header[:4] + wire.CMD_MESSAGE.to_bytes(2, "little") + header[6:] + \
        hostile_text(rng) + tail


def memory(velto):
    """(resident, anonymous, file-backed) KiB."""
    return velto.rss_kib(), velto.status("RssAnon"), velto.status("RssFile")


class Run:
    def __init__(self, args):
        self.args = args
        self.target = (args.velto_address, PORT)
        self.group = wire.Peer(PORT).sock
        self.verdict = Verdicts()
        self.runs = 0

    def start(self, name, **options):
        self.runs += 1
        return Velto(self.args.velto, self.args.velto_netns, self.args.work,
                     f"{name}{self.runs}", PORT, **options)

    def online(self):
        return await_command(self.group, wire.CMD_JOIN, self.args.velto_address, GIVE_UP)

    def flood(self, count):
        velto = self.start("flood", log=True)
        try:
            if not self.online():
                self.verdict(False, "flood: velto did not come online")
                return
            if query_answered(self.target, GIVE_UP) is None:
                self.verdict(False, "flood: no answer before the flood")
                return
            before = memory(velto)
            drops_before = velto.udp_drops()
            rng = random.Random(13)
            # The flood holds information queries, whose replies velto
            # paces per host: the queries that check on velto come from
            # another address and are answered at once.
            sender = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            sender.bind((self.args.flood_address, 0))
            sender.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 1 << 20)
            # Its group datagrams would otherwise come back to the watching
            # socket here and crowd out velto's leave.
            sender.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_LOOP, 0)
            began = time.monotonic()
            # Two equal halves: the first may still load fonts and fill the
            # display up to its bound, the second must not grow any more.
            halves = []
            for half in range(2):
                for i in range(count // 2):
                    data = hostile_datagram(rng)
                    to = self.target if i % 4 else (wire.GROUP, PORT)
                    try:
                        sender.sendto(data, to)
                    except OSError:
                        pass
                    if i % 200 == 199:
                        time.sleep(0.002)  # the socket's queue is not the subject here
                # Everything queued is read once a query sent after it is answered.
                query_answered(self.target, 60)
                halves.append(memory(velto))
            flood_s = time.monotonic() - began
            port = 40000
            for i in range(JOINS):
                s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
                port = bind_next_free(s, port) + 1
                s.sendto(wire.build(wire.CMD_JOIN, 0, 0, f"m{i:04d}%s%n"), self.target)
                s.close()
                if i % 100 == 99:
                    time.sleep(0.002)
            sender.close()
            answered = query_answered(self.target, 60)
            self.verdict(answered is not None, "an information query is answered after the flood"
                         + (f" ({answered * 1000:.0f} ms)" if answered is not None else ""))
            after = memory(velto)
            drops = velto.udp_drops() - drops_before
            print(f"      flood: {count} hostile datagrams in {flood_s:.1f} s, then {JOINS} joins "
                  f"from distinct ports; {drops} dropped by the kernel for a full queue")
            for label, m in (("start", before), ("first half", halves[0]),
                             ("second half", halves[1]), ("joins", after)):
                print(f"      memory after the {label:11}: {m[0]:6d} KiB resident "
                      f"({m[1]} KiB anonymous, {m[2]} KiB mapped files such as fonts)")
            first = (halves[0][1] - before[1]) * 1024
            second = (halves[1][1] - halves[0][1]) * 1024
            roster = (after[1] - halves[1][1]) * 1024
            print(f"      anonymous memory grown: first half {first >> 10} KiB, second half "
                  f"{second >> 10} KiB, joins {roster >> 10} KiB = {roster / JOINS:.0f} bytes "
                  f"per member")
            self.verdict(first <= FIRST_HALF_LIMIT and second <= SECOND_HALF_LIMIT,
                         "the flood grew memory only at first, not with its volume")
            self.verdict(roster <= JOINS * PER_MEMBER_LIMIT,
                         f"the joins grew memory by at most {PER_MEMBER_LIMIT // 1024} KiB a member")

            line = "フラッド後の確認 %s%n"
            chat = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            chat.bind(("", 39999))
            chat.sendto(wire.build(wire.CMD_JOIN, 0, 0, "確認者"), self.target)
            chat.sendto(wire.build(wire.CMD_MESSAGE, 0, 0, "確認者", line), self.target)
            chat.close()
            marker = ("(確認者) " + line).encode("cp932")
            deadline = time.monotonic() + GIVE_UP
            while velto.log_lines(marker) == 0 and time.monotonic() < deadline:
                time.sleep(0.02)
            self.verdict(velto.log_lines(marker) == 1, "a chat line afterwards is shown and logged")

            self.verdict.ends_with_leave(velto, self.group, self.args.velto_address, GIVE_UP)
        finally:
            velto.stop()

    def settings_case(self, x, name, text, log_path=None):
        """velto with this velto.conf (bytes) starts, shows its window, takes
        a chat line and ends cleanly on SIGTERM."""
        config = os.path.join(self.args.work, f"conf-{name}")
        os.makedirs(os.path.join(config, "Nubelic SOFT"))
        conf = os.path.join(config, "Nubelic SOFT", "velto.conf")
        if text is None:
            os.makedirs(conf)  # the file is a folder
        else:
            with open(conf, "wb") as f:
                f.write(text)
        velto = self.start(f"settings-{name}", platform="xcb", display=x.display,
                           extra_env=[f"XDG_CONFIG_HOME={config}"])
        problems = []
        try:
            if not self.online():
                problems.append("no join")
            # A member: with the sync across routers on, the leave goes to
            # each member instead of the group.
            self.group.sendto(wire.build(wire.CMD_JOIN, 0, 0, "見張り"), self.target)
            if not x_window_shown(self.args.velto_netns, x.display, GIVE_UP,
                                  "--pid", str(velto.pid)):
                problems.append("no window")
            chat = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            chat.sendto(wire.build(wire.CMD_MESSAGE, 0, 0, "誰か", "記録されるか"), self.target)
            chat.close()
            if query_answered(self.target, GIVE_UP) is None:
                problems.append("no answer")
            velto.terminate()
            if await_command(self.group, wire.CMD_LEAVE, self.args.velto_address,
                             GIVE_UP) is None:
                problems.append("no leave")
            status = velto.wait(GIVE_UP)
            if status != 0:
                problems.append(f"status {status}")
        finally:
            velto.stop()
        with open(os.path.join(velto.dir, "output.log"), "rb") as f:
            output = f.read()
        if b"runtime error" in output or b"Sanitizer" in output:
            problems.append("sanitizer report")
        self.verdict(not problems, f"settings '{name}': starts, shows its window, ends cleanly"
                     + (f" ({', '.join(problems)})" if problems else ""))

    def settings(self):
        ints = ["FEPFLAG", "FUKUGEN", "EXFUKUGEN", "RIREKINUM", "WINSAVE", "ENDCONFIRM", "NAMEFLAG",
                "TIMEVIEW", "OPENMODE", "ESCMODE", "TITLEMODE", "EDITPOS", "MEMBERVIEW",
                "ORIKAESI", "NOENTER", "NOSYSTEMMES", "RINGFLAG", "RING", "LFFORE", "LFBACK"]
        texts = ["NAMESTR", "RESMESSAGE", "WAVEFILE", "VERSIONURL", "LFSIZE"]
        win = ["WIN_X", "WIN_Y", "WIN_W", "WIN_H", "TOOLVIEW"]
        com = ["COMLIMIT", "COMCOMP", "COMFUZZY", "COMSTLINE", "COMREFRESH"]

        def conf(value, text_value=None, extra=b""):
            out = b"[Velto_Conf]\n" + b"".join(k.encode() + b"=" + value + b"\n" for k in ints)
            if text_value is not None:
                out += b"".join(k.encode() + b"=" + text_value + b"\n" for k in texts)
            out += b"[Velto_Win]\n" + b"".join(k.encode() + b"=" + value + b"\n" for k in win)
            out += b"[Velto_Com]\n" + b"".join(k.encode() + b"=" + value + b"\n" for k in com
                                               if k != "COMSTLINE")
            return out + extra

        log_dir = os.path.join(self.args.work, "a-folder")
        os.makedirs(log_dir)
        rng = random.Random(7)
        cases = [
            ("huge numbers", conf(b"99999999999999999999", b"x" * 100000)),
            ("int limits", conf(b"2147483647")),
            ("negative numbers", conf(b"-2147483648")),
            ("minus one", conf(b"-1")),
            ("wrong types", conf(b"@Rect(1 2 3 4)", b"@Variant(\\0\\0\\0\\x7f)")
             + b"[Velto_Conf]\nLFLOGF=just text\n[Velto_Com]\nCOMPERFLIST=12\nCOMSYNCLIST=a, b, c\n"),
            ("binary of the wrong length",
             b"[Velto_Conf]\nLFLOGF=@ByteArray(\\x1\\x2\\x3)\n[Velto_Com]\nCOMLIMIT=1\nCOMCOMP=1\n"
             b"COMADDR=10.77.0.2\nCOMPERFLIST=@ByteArray(\\n\\0\\0)\n"
             b"COMSYNCLIST=@ByteArray(" + b"\\xff" * 5000 + b")\n"),
            ("font of 60 bytes naming nothing usable",
             b"[Velto_Conf]\nLFLOGF=@ByteArray(" + b"\\xff" * 60 + b")\n"),
            ("invalid UTF-8", conf(b"1", b"\xff\xfe\xc3\x28\xe2\x82 %s%n \xf0\x9f\x98\x80")
             + b"[Velto_Conf]\nNAMEFLAG=1\n"),
            ("log path not writable",
             b"[Velto_Conf]\nLOGFLAG=1\nLOGNAME=/proc/velto-no-such/chat.log\n"),
            ("log path a folder", b"[Velto_Conf]\nLOGFLAG=1\nLOGNAME=" + log_dir.encode() + b"\n"),
            ("garbage", bytes(rng.randrange(256) for _ in range(4096))),
            ("settings file a folder", None),
        ]
        x = XServer(self.args.velto_netns, self.args.work)
        try:
            for name, text in cases:
                self.settings_case(x, name.replace(" ", "-"), text)
        finally:
            x.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    add_target_arguments(parser)
    parser.add_argument("--datagrams", type=int, default=30000)
    parser.add_argument("--flood-address", required=True,
                        help="an address of this host that only the flood comes from")
    args = parser.parse_args()
    if not in_private_namespace():
        print("SKIPPED: fault.py runs only inside a private namespace made by netns.sh")
        return 1
    run = Run(args)
    run.flood(args.datagrams)
    run.settings()
    return 1 if run.verdict.failures else 0


if __name__ == "__main__":
    sys.exit(main())
