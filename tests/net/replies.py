#!/usr/bin/env python3
"""Hostile roster replies, roster queries and information queries against a
real velto.

  group reply   one roster reply of 2,040 addresses, every one the group
                224.0.0.199: the largest datagram velto reads. Nothing may go
                out for it.
  odd kinds     a reply naming the segment's broadcast, 255.255.255.255,
                0.0.0.0, loopback, other groups and velto's own address:
                nothing may go out.
  duplicates    a reply naming this host a hundred times: one join. It is
                answered, and velto's roster reply then lists this host.
  query floods  roster queries, then information queries, from this host,
                from many ports, as fast as it sends them for a while: velto
                answers a few a second. A query from another host meanwhile,
                and one right after the flood, is answered at once.

What velto sends is counted twice: by a socket here on the group and the
chat port (what reaches this host), and by the UDP counters of velto's
namespace (everything it sent, wherever to), less the answers to the
information queries that mark the end of each case.

  replies.py --velto PATH --velto-netns NAME --velto-address A --other-netns NAME --work DIR
  replies.py ask --to A --kind K  (run inside another host: one query of a
                                   kind of FLOODS, its answer)
"""

import argparse
import json
import os
import select
import socket
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # nothing left behind in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import peer as wire  # noqa: E402
from launch import Velto, add_target_arguments, in_private_namespace  # noqa: E402
from load import await_command  # noqa: E402
from verdicts import Verdicts  # noqa: E402

PORT = 30001
GIVE_UP = 15
# Long enough for 50 ticks of the pacing of joins: whatever a reply set
# going has gone out by then.
QUIET_S = 1.0
FLOOD_S = 3.0
FLOOD_PORTS = 8
# Each kind of query flooded: the query, its answer, and what velto may
# answer one host: a burst, then so many a second.
FLOODS = {
    "roster": (wire.CMD_ROSTER_QUERY, wire.CMD_ROSTER_REPLY, 4, 4),
    "info": (wire.CMD_INFO_QUERY, wire.CMD_INFO_REPLY, 8, 4),
}


def out_datagrams(velto):
    """Datagrams sent over UDP in velto's namespace, where only velto runs."""
    with open(f"/proc/{velto.pid}/net/snmp") as f:
        rows = [line.split() for line in f if line.startswith("Udp:")]
    return int(dict(zip(rows[0], rows[1]))["OutDatagrams"])


def received(sock, source, limit):
    """Every datagram from source within limit seconds, parsed."""
    got = []
    deadline = time.monotonic() + limit
    while (remaining := deadline - time.monotonic()) > 0:
        ready, _, _ = select.select([sock], [], [], remaining)
        if ready:
            data, (address, _) = sock.recvfrom(65535)
            if address == source:
                got.append(wire.parse(data))
    return got


class Run:
    def __init__(self, args):
        self.args = args
        self.address = args.velto_address
        self.target = (self.address, PORT)
        self.listener = wire.Peer(PORT).sock  # the group and this host's chat port
        self.sender = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.fence = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.fence.bind(("", 0))
        self.verdict = Verdicts()
        self.velto = None

    def fence_answered(self):
        """An information query answered: velto has read all sent before it.
        The number of answers it took (one, unless a query was lost)."""
        query = wire.build(wire.CMD_INFO_QUERY, 0, 0, "見張り")
        deadline = time.monotonic() + GIVE_UP
        answers = 0
        while time.monotonic() < deadline:
            self.fence.sendto(query, self.target)
            if await_command(self.fence, wire.CMD_INFO_REPLY, self.address, 1.0) is not None:
                answers += 1
                break
        # A late answer to a query sent again.
        answers += len(received(self.fence, self.address, 0.05))
        return answers

    def case(self, send):
        """What velto sent because of send(): (datagrams seen here, datagrams
        its namespace sent)."""
        received(self.listener, self.address, 0.05)  # nothing earlier counts
        before = out_datagrams(self.velto)
        send()
        fences = self.fence_answered()
        seen = received(self.listener, self.address, QUIET_S)
        return seen, out_datagrams(self.velto) - before - fences

    def reply(self, addresses):
        data = wire.build_roster_reply(addresses, 0, "偽物")
        return lambda: self.sender.sendto(data, self.target)

    def report(self, label, seen, sent):
        kinds = sorted({d.get("command_name", "?") for d in seen})
        plural = "" if len(seen) == 1 else "s"
        print(f"      {label}: {len(seen)} datagram{plural} reached this host "
              f"({', '.join(kinds) or 'none'}), velto sent {sent} in all")

    def group_reply(self):
        count = (8192 - 32) // 4
        # No spare bytes behind the list: with them it would not fit.
        data = wire.build_roster_reply([wire.GROUP] * count, 0, "偽物")[:8192]
        seen, sent = self.case(lambda: self.sender.sendto(data, self.target))
        print(f"      a roster reply of {len(data)} bytes listing {count} times {wire.GROUP}")
        self.report("group reply", seen, sent)
        self.verdict(not seen and sent == 0, "a reply of group addresses makes velto send nothing")

    def odd_kinds(self):
        segment = self.address.rsplit(".", 1)[0]
        kinds = [f"{segment}.255", "255.255.255.255", "0.0.0.0", "127.0.0.1", "127.9.9.9",
                 self.address, "239.255.255.250", "224.0.0.1", wire.GROUP]
        seen, sent = self.case(self.reply(kinds))
        self.report("odd kinds", seen, sent)
        self.verdict(not seen and sent == 0,
                     "broadcasts, 0.0.0.0, loopback, groups and velto's own address get no join")

    def duplicates(self):
        # This host's address on the private segment: the one velto sees.
        probe = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        probe.connect(self.target)
        mine = probe.getsockname()[0]
        probe.close()
        seen, sent = self.case(self.reply([mine] * 100))
        self.report("a hundred copies", seen, sent)
        joins = [d for d in seen if d.get("command") == wire.CMD_JOIN]
        self.verdict(len(joins) == 1 and len(seen) == 1 and sent == 1,
                     f"a hundred copies of {mine} make one join")
        # The join answered as a member would: velto takes this host in.
        self.listener.sendto(wire.build(wire.CMD_JOIN_REPLY, 0, 0, "本物"), self.target)
        asker = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        asker.bind(("", 0))
        asker.sendto(wire.build(wire.CMD_ROSTER_QUERY, 0, 0, "本物"), self.target)
        answers = [d for d in received(asker, self.address, 2.0)
                   if d.get("command") == wire.CMD_ROSTER_REPLY]
        asker.close()
        listed = answers[0]["addresses"] if answers else []
        self.verdict(mine in listed, f"the joined host is a member: velto's roster reply lists "
                     f"{', '.join(listed) or 'nothing'}")

    def ask_from_other_host(self, kind):
        """Starts `ask` inside the other host."""
        return subprocess.Popen(
            ["ip", "netns", "exec", self.args.other_netns, sys.executable,
             os.path.abspath(__file__), "ask", "--to", self.address, "--kind", kind],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    @staticmethod
    def answer_of(asking):
        """What `ask` printed, as a dict."""
        try:
            out, err = asking.communicate(timeout=GIVE_UP)
        except subprocess.TimeoutExpired:
            asking.kill()
            out, err = asking.communicate()
        try:
            return json.loads(out.strip().splitlines()[-1])
        except (IndexError, ValueError):
            return {"answered": False, "error": err.strip() or "no answer"}

    def query_flood(self, kind):
        command, answer, burst, per_second = FLOODS[kind]
        socks = []
        for _ in range(FLOOD_PORTS):
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            s.bind(("", 0))
            s.setblocking(False)
            socks.append(s)
        query = wire.build(command, 0, 0, "洪水")
        replies, reply_bytes, sent = 0, 0, 0
        asking = None

        def collect(timeout):
            nonlocal replies, reply_bytes
            ready, _, _ = select.select(socks, [], [], timeout)
            for s in ready:
                while True:
                    try:
                        data, (address, _) = s.recvfrom(65535)
                    except BlockingIOError:
                        break
                    if address == self.address and wire.parse(data).get("command") == answer:
                        replies += 1
                        reply_bytes += len(data)

        before = out_datagrams(self.velto)
        began = time.monotonic()
        while time.monotonic() - began < FLOOD_S:
            for _ in range(50):
                try:
                    socks[sent % FLOOD_PORTS].sendto(query, self.target)
                    sent += 1
                except OSError:
                    pass
            collect(0.002)  # velto's queue, not this socket's, is the subject here
            if asking is None and time.monotonic() - began >= FLOOD_S / 2:
                asking = self.ask_from_other_host(kind)
        during = self.answer_of(asking)
        fences = self.fence_answered()
        # Asked once, not again: what somebody else's first query gets once
        # the flood is over.
        after = self.answer_of(self.ask_from_other_host(kind))
        lasted = time.monotonic() - began
        collect(0.5)
        out = out_datagrams(self.velto) - before - fences - \
            sum(1 for a in (during, after) if a.get("answered"))
        for s in socks:
            s.close()
        allowed = burst + per_second * lasted
        name = wire.COMMAND_NAMES[command]
        print(f"      {kind} query flood: {sent} {name} ({sent * len(query)} bytes) from "
              f"{FLOOD_PORTS} ports of one host in {lasted:.1f} s; {replies} replies "
              f"({reply_bytes} bytes) came back, velto sent {out}; at most {allowed:.0f} allowed")
        self.verdict(1 <= replies <= allowed + 1 and out <= allowed + 1,
                     f"one host's {name} flood gets a few replies a second "
                     f"({replies / lasted:.1f} a second)")
        for when, other in (("during", during), ("after", after)):
            self.verdict(other.get("answered", False),
                         f"another host's {name} {when} the flood is answered"
                         + (f" ({other['ms']:.0f} ms, {other['length']} bytes)"
                            if other.get("answered") else f" ({other.get('error', 'no answer')})"))

    def run(self):
        self.velto = Velto(self.args.velto, self.args.velto_netns, self.args.work, "replies", PORT)
        try:
            if await_command(self.listener, wire.CMD_JOIN, self.address, GIVE_UP) is None:
                self.verdict(False, "velto came online")
                return
            self.group_reply()
            self.odd_kinds()
            self.duplicates()
            for kind in FLOODS:
                self.query_flood(kind)
            self.verdict.ends_with_leave(self.velto, self.listener, self.address, GIVE_UP)
        finally:
            self.velto.stop()


def ask(args):
    """One query from this host; prints whether and how it was answered."""
    command, reply, _, _ = FLOODS[args.kind]
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("", 0))
    started = time.monotonic()
    sock.sendto(wire.build(command, 0, 0, "隣人"), (args.to, PORT))
    sock.settimeout(2.0)
    answer = None
    try:
        while answer is None:
            data, (address, _) = sock.recvfrom(65535)
            if address == args.to and wire.parse(data).get("command") == reply:
                answer = data
    except socket.timeout:
        pass
    print(json.dumps({"answered": answer is not None,
                      "ms": (time.monotonic() - started) * 1000,
                      "length": len(answer) if answer else 0}))
    return 0


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "ask":
        parser = argparse.ArgumentParser(description="one query")
        parser.add_argument("ask")
        parser.add_argument("--to", required=True)
        parser.add_argument("--kind", choices=FLOODS, required=True)
        return ask(parser.parse_args())
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    add_target_arguments(parser)
    parser.add_argument("--other-netns", required=True)
    args = parser.parse_args()
    if not in_private_namespace():
        print("SKIPPED: replies.py runs only inside a private namespace made by netns.sh")
        return 1
    run = Run(args)
    run.run()
    return 1 if run.verdict.failures else 0


if __name__ == "__main__":
    sys.exit(main())
