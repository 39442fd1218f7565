#!/usr/bin/env python3
"""Strangers claiming to be members, against a real velto shown on Xvfb (xcb).

  one host, many ports   50,000 joins from one host, each from a source port
                         of its own (no address is forged): then an
                         information query must be answered soon after the
                         last join.
  many hosts             25,000 joins from forged addresses, one each (more
                         than the roster takes), then as many leaves: a query
                         is answered soon after each.

While the strangers come, a member of velto's room says a line every 100 ms,
so a window that keeps up is drawn about as often; the longest time without
a frame shows whether it froze. The datagrams are written with raw sockets
(IP_HDRINCL), which set any source port and address. The figures are
printed; the limits are generous, only a window frozen for seconds reaches
them.

  hostile.py --velto PATH --velto-netns NAME --velto-address A --work DIR \\
             --forged-net 10.78
"""

import argparse
import os
import socket
import struct
import sys
import threading
import time

sys.dont_write_bytecode = True  # nothing left behind in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "perf"))
import peer as wire  # noqa: E402
import xwatch  # noqa: E402
from launch import Velto, XServer, add_target_arguments, in_private_namespace  # noqa: E402
from load import await_command, query_answered  # noqa: E402
from verdicts import Verdicts  # noqa: E402

PORT = 30001
TALKER_PORT = 60001  # beyond the strangers' ports (10000 on)
ANSWER_LIMIT = 10   # seconds from the last stranger to the answered query
FRAME_GAP_LIMIT = 5  # seconds without a frame while lines arrive every 100 ms
QUERY_WAIT = 180    # how long a query is tried at all, so a slow answer is still measured
# What velto's roster takes: members per address, and in all.
PORTS_PER_ADDRESS = 32
ROSTER_MEMBERS = 20000


class RawSender:
    """UDP datagrams with the IP header written here: any source."""

    def __init__(self, target):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_RAW, socket.IPPROTO_RAW)
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 4 * 1024 * 1024)
        self.target = target
        self.destination = socket.inet_aton(target[0])

    def send(self, source, source_port, payload):
        # The kernel fills in the total length, the identification and the
        # header checksum; a UDP checksum of 0 means none.
        header = struct.pack("!BBHHHBBH4s4s", 0x45, 0, 0, 0, 0, 64, socket.IPPROTO_UDP, 0,
                             socket.inet_aton(source), self.destination)
        udp = struct.pack("!HHHH", source_port, self.target[1], 8 + len(payload), 0)
        packet = header + udp + payload
        while True:
            try:
                self.sock.sendto(packet, (self.target[0], 0))
                return
            except BlockingIOError:
                time.sleep(0.0005)
            except OSError as e:  # ENOBUFS: the device queue is full for a moment
                if e.errno != 105:
                    raise
                time.sleep(0.0005)

    def close(self):
        self.sock.close()


class ReplyCounter:
    """Counts velto's join replies as they pass this host's interface: to
    this host's ports, and to the forged addresses (routed here)."""

    ETH_P_IP = 0x0800

    def __init__(self, velto_address, own_address, forged_net):
        self.sock = socket.socket(socket.AF_PACKET, socket.SOCK_DGRAM,
                                  socket.htons(self.ETH_P_IP))
        self.sock.setsockopt(socket.SOL_SOCKET, 33, 64 * 1024 * 1024)  # SO_RCVBUFFORCE
        self.sock.bind(("vlt0", self.ETH_P_IP))
        self.sock.settimeout(0.2)
        self.velto = socket.inet_aton(velto_address)
        self.own = socket.inet_aton(own_address)
        self.forged = bytes(int(part) for part in forged_net.split("."))
        self.to_own = self.to_forged = 0
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self._count, daemon=True)
        self.thread.start()

    def _count(self):
        while not self.stop.is_set():
            try:
                packet = self.sock.recv(2048)
            except socket.timeout:
                continue
            length = (packet[0] & 0x0F) * 4
            if (len(packet) < length + 14 or packet[9] != socket.IPPROTO_UDP
                    or packet[12:16] != self.velto
                    or int.from_bytes(packet[length + 12:length + 14], "little")
                    != wire.CMD_JOIN_REPLY):
                continue
            if packet[16:20] == self.own:
                self.to_own += 1
            elif packet[16:18] == self.forged:
                self.to_forged += 1

    def close(self):
        time.sleep(0.5)  # the last replies are on their way
        self.stop.set()
        self.thread.join()
        self.sock.close()


class Talker:
    """A member of velto's room who says a numbered line every 100 ms."""

    def __init__(self, target):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind(("", TALKER_PORT))
        self.sock.sendto(wire.build(wire.CMD_JOIN, 0, 0, "talker"), target)
        self.target = target
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self._talk, daemon=True)
        self.thread.start()

    def _talk(self):
        n = 0
        while not self.stop.wait(0.1):
            n += 1
            self.sock.sendto(wire.build(wire.CMD_MESSAGE, 0, 0, "talker", f"line {n}"), self.target)

    def close(self):
        self.stop.set()
        self.thread.join()
        self.sock.close()


class Outcome:
    def __init__(self, waves, frames, gap, seconds, drops, own_replies, forged_replies):
        self.waves = waves
        self.frames = frames
        self.gap = gap
        self.seconds = seconds
        self.drops = drops
        self.own_replies = own_replies
        self.forged_replies = forged_replies


class Run:
    def __init__(self, args, own_address):
        self.args = args
        self.own_address = own_address
        self.target = (args.velto_address, PORT)
        self.group = wire.Peer(PORT).sock
        self.x = XServer(args.velto_netns, args.work)

    def start(self, name):
        velto = Velto(self.args.velto, self.args.velto_netns, self.args.work,
                      f"{name}-{time.monotonic_ns()}", PORT, platform="xcb",
                      display=self.x.display)
        if await_command(self.group, wire.CMD_JOIN, self.args.velto_address, 10) is None:
            velto.stop()
            return None, None
        window = xwatch.find_window(self.args.velto_netns, self.x.display, "ポルカミン")
        if window is None:
            velto.stop()
            return None, None
        return velto, window

    def strangers(self, velto, window, waves):
        """Each wave: (what, [(source address, source port, datagram)]). For
        each, the seconds from its last datagram to the answered query (None:
        none within QUERY_WAIT) and the seconds its sending took; over all
        waves the frames drawn, the longest time without one, the datagrams
        the kernel dropped and the join replies to strangers."""
        raw = RawSender(self.target)
        replies = ReplyCounter(self.args.velto_address, self.own_address, self.args.forged_net)
        talker = Talker(self.target)
        dropped = velto.udp_drops()
        time.sleep(0.5)  # the talker's join and first lines are in
        watch = xwatch.DamageCounter(self.args.velto_netns, self.x.display, window)
        began = time.monotonic()
        results = []
        for what, datagrams in waves:
            started = time.monotonic()
            for source, source_port, data in datagrams:
                raw.send(source, source_port, data)
            last = time.monotonic()
            asked = time.monotonic()
            answered = query_answered(self.target, QUERY_WAIT)
            results.append((what, None if answered is None else asked + answered - last,
                            last - started))
        ended = time.monotonic()
        frames = watch.frames_between(began, ended)
        gap = watch.longest_gap(began, ended)
        watch.close()
        talker.close()
        raw.close()
        replies.close()
        return Outcome(results, frames, gap, ended - began, velto.udp_drops() - dropped,
                       replies.to_own - 1, replies.to_forged)  # one answers the talker

    def close(self):
        self.x.close()


def forged(net, n):
    """The n-th forged address of the /16 `net` (never .0 or .255)."""
    return f"{net}.{n // 250 % 256}.{1 + n % 250}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    add_target_arguments(parser)
    parser.add_argument("--forged-net", required=True,
                        help="first two parts of a /16 routed to this host, e.g. 10.78")
    parser.add_argument("--ports", type=int, default=50000)
    parser.add_argument("--hosts", type=int, default=25000)
    args = parser.parse_args()
    if not in_private_namespace():
        sys.exit("hostile.py: not inside a private test namespace; run it through "
                 "tests/net/run-hostile-e2e.sh")
    own = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    own.connect((args.velto_address, PORT))
    own_address = own.getsockname()[0]
    own.close()

    verdict = Verdicts()
    run = Run(args, own_address)
    join = wire.build(wire.CMD_JOIN, 0, 0, "stranger")
    leave = wire.build(wire.CMD_LEAVE, 0, 0, "stranger")
    # name, waves, the join replies expected to this host's ports and to
    # the forged addresses: as many members as the roster takes, besides
    # the talker (one port of this host, one member).
    scenarios = [
        ("one host", [(f"{args.ports:,} joins from one host, one source port each",
                       [(own_address, 10000 + i, join) for i in range(args.ports)])],
         min(args.ports, PORTS_PER_ADDRESS - 1), 0),
        ("many hosts", [
            (f"{args.hosts:,} joins from as many forged addresses",
             [(forged(args.forged_net, i), 29969, join) for i in range(args.hosts)]),
            (f"{args.hosts:,} leaves from them",
             [(forged(args.forged_net, i), 29969, leave) for i in range(args.hosts)]),
        ], 0, min(args.hosts, ROSTER_MEMBERS - 1)),
    ]
    try:
        for name, waves, own_replies, forged_replies in scenarios:
            velto, window = run.start(name.replace(" ", "-"))
            if velto is None:
                verdict(False, f"{name}: velto did not come online with a window")
                continue
            out = run.strangers(velto, window, waves)
            for what, answered, sent in out.waves:
                verdict(answered is not None and answered <= ANSWER_LIMIT,
                        f"{what} (sent in {sent:.1f} s), then an information query: "
                        + ("never answered" if answered is None
                           else f"answered {answered:.2f} s after the last one")
                        + f" (limit {ANSWER_LIMIT} s)")
            verdict(out.gap <= FRAME_GAP_LIMIT,
                    f"{name}: {out.frames} frames in {out.seconds:.1f} s while a line came every "
                    f"100 ms, longest time without a frame {out.gap * 1000:.0f} ms "
                    f"(limit {FRAME_GAP_LIMIT} s); the kernel dropped {out.drops} datagrams")
            verdict((out.own_replies, out.forged_replies) == (own_replies, forged_replies),
                    f"{name}: joins answered (members taken): {out.own_replies} from this "
                    f"host's ports, {out.forged_replies} from forged addresses (expected "
                    f"{own_replies} and {forged_replies})")
            verdict.ends_with_leave(velto, run.group, args.velto_address, 30)
            velto.stop()
    finally:
        run.close()
    return 1 if verdict.failures else 0


if __name__ == "__main__":
    sys.exit(main())
