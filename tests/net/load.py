#!/usr/bin/env python3
"""Load and signal scenarios against a real velto on a private network.

  signal at the join  velto is sent SIGTERM the moment its join is seen on
                      the wire, over several fresh starts: every start must
                      still send its leave.
  many joins          5,000 members join from distinct ports, then an
                      information query must still be answered; then they
                      all leave and a query is answered again.
  SIGTERM mid-flood   while chat lines arrive as fast as the peer can send
                      them, SIGTERM must still end velto with its leave.

Each scenario prints how long it took; the limits are generous, only a
broken program reaches them, and no time is judged.

  load.py --velto PATH --velto-netns NAME --velto-address 10.77.0.1 --work DIR
"""

import argparse
import os
import signal
import socket
import sys
import threading
import time

sys.dont_write_bytecode = True  # nothing left behind in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import peer as wire  # noqa: E402
from launch import Velto, add_target_arguments, in_private_namespace  # noqa: E402

PORT = 30001
PEER_NAME = "ぱふ"


def await_command(sock, command, source, limit):
    """The receipt time of the next datagram of that command from that address,
    or None after limit seconds."""
    deadline = time.monotonic() + limit
    while True:
        remaining = deadline - time.monotonic()
        if remaining <= 0:
            return None
        sock.settimeout(remaining)
        try:
            data, (address, _) = sock.recvfrom(65535)
        except socket.timeout:
            return None
        if address == source and len(data) >= 6 and int.from_bytes(data[4:6], "little") == command:
            return time.monotonic()


def query_answered(target, limit):
    """Seconds until an information query to target is answered, or None."""
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("", 0))
    started = time.monotonic()
    deadline = started + limit
    query = wire.build(wire.CMD_INFO_QUERY, 0, 0, PEER_NAME)
    try:
        while time.monotonic() < deadline:
            sock.sendto(query, target)  # again each second, in case one was lost
            if await_command(sock, wire.CMD_INFO_REPLY, target[0],
                             min(1.0, deadline - time.monotonic())) is not None:
                return time.monotonic() - started
        return None
    finally:
        sock.close()


class Scenarios:
    def __init__(self, args):
        self.args = args
        self.target = (args.velto_address, PORT)
        self.group = wire.Peer(PORT).sock
        self.runs = 0

    def start(self, name, **options):
        self.runs += 1
        return Velto(self.args.velto, self.args.velto_netns, self.args.work,
                     f"{name}{self.runs}-{time.monotonic_ns()}", PORT, **options)

    def online(self, velto):
        return await_command(self.group, wire.CMD_JOIN, self.args.velto_address, 10) is not None

    def signal_at_join(self, starts):
        """(leaves seen, starts, ms from exec to the signal)."""
        left, delays = 0, []
        for _ in range(starts):
            velto = self.start("early")
            if self.online(velto):
                os.kill(velto.pid, signal.SIGTERM)
                delays.append((time.time() - velto.exec_time()) * 1000)
                if await_command(self.group, wire.CMD_LEAVE, self.args.velto_address, 10):
                    left += 1
            velto.stop()
        return left, starts, delays

    def many_joins(self, members):
        """Seconds until the query after the joins and after the leaves is
        answered (None: never), and the seconds the sending took."""
        velto = self.start("joins")
        if not self.online(velto):
            velto.stop()
            return None, None, 0
        began = time.monotonic()
        for verb in (wire.CMD_JOIN, wire.CMD_LEAVE):
            for i in range(members):
                s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
                s.bind(("", 40000 + i))
                s.sendto(wire.build(verb, 0, 0, f"m{i}"), self.target)
                s.close()
            if verb == wire.CMD_JOIN:
                sent = time.monotonic() - began
                after_joins = query_answered(self.target, 180)
        after_leaves = query_answered(self.target, 180)
        velto.stop()
        return after_joins, after_leaves, sent

    def sigterm_mid_flood(self, seconds):
        """(ms from SIGTERM to the leave or None, lines sent, exit status)."""
        velto = self.start("flood", log=True)
        if not self.online(velto):
            velto.stop()
            return None, 0, None
        sender = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        sender.sendto(wire.build(wire.CMD_JOIN, 0, 0, PEER_NAME), self.target)
        lines = [wire.build(wire.CMD_MESSAGE, 0, 0, PEER_NAME, f"洪水 {i:06d}") for i in range(5000)]
        stop = threading.Event()
        sent = [0]

        def flood():
            while not stop.is_set():
                try:
                    sender.sendto(lines[sent[0] % len(lines)], self.target)
                    sent[0] += 1
                except OSError:
                    pass

        thread = threading.Thread(target=flood)
        thread.start()
        time.sleep(seconds / 2)
        signalled = time.monotonic()
        os.kill(velto.pid, signal.SIGTERM)
        leave = await_command(self.group, wire.CMD_LEAVE, self.args.velto_address, 60)
        time.sleep(max(0.0, signalled + seconds / 2 - time.monotonic()))
        stop.set()
        thread.join()
        sender.close()
        status = velto.wait(30)
        velto.stop()
        return None if leave is None else (leave - signalled) * 1000, sent[0], status


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    add_target_arguments(parser)
    parser.add_argument("--starts", type=int, default=10)
    parser.add_argument("--members", type=int, default=5000)
    parser.add_argument("--flood", type=float, default=6, help="seconds of flood")
    args = parser.parse_args()
    if not in_private_namespace():
        sys.exit("load.py: not inside a private test namespace; run it through "
                 "tests/net/run-load-e2e.sh")
    run = Scenarios(args)
    failures = 0

    def verdict(ok, text):
        nonlocal failures
        print(("ok:   " if ok else "FAIL: ") + text, flush=True)
        failures += 0 if ok else 1

    left, starts, delays = run.signal_at_join(args.starts)
    spread = f", signalled {min(delays):.0f}-{max(delays):.0f} ms after exec" if delays else ""
    verdict(left == starts, f"SIGTERM at the join: leave sent by {left} of {starts} starts{spread}")

    after_joins, after_leaves, sent = run.many_joins(args.members)
    verdict(after_joins is not None,
            f"{args.members} joins (sent in {sent:.1f} s), then an information query: "
            + ("never answered" if after_joins is None else f"answered after {after_joins:.2f} s"))
    verdict(after_leaves is not None,
            f"{args.members} leaves, then an information query: "
            + ("never answered" if after_leaves is None else f"answered after {after_leaves:.2f} s"))

    took, lines, status = run.sigterm_mid_flood(args.flood)
    verdict(took is not None,
            f"SIGTERM in the middle of a {args.flood:.0f} s flood ({lines} lines sent): "
            + ("no leave" if took is None else f"leave after {took:.0f} ms")
            + f", exit status {status}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
