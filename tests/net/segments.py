#!/usr/bin/env python3
"""Presence across segments behind a router, with real velto instances.

Segments of hosts (segments.sh makes them) are linked only by unicast: every
instance has the wide reach and the sync with host 1 of segment 1, which
starts first. The driver, one more host of segment 1 that joins no group,
reads each instance's member list with the roster query every instance
answers (the reply names the instance itself first, then its members), and
velto's datagrams from the UDP counters of its namespace.

  1. all instances start; every roster lists every instance;
  2. the steady state: datagrams a second per instance, sent and received,
     and what the router forwards between the segments, over a window;
  3. one member is killed (SIGKILL) and another one's address changes at
     the same moment: every roster must list the new address, and by
     --later seconds none may list the killed member or the old address;
     and no conversation log may say that a re-sync went unanswered.

The instances of the last segment search with the fuzzy walk from an
address next to the first segment's hosts that nobody has, as they would
after the host they synced with moved: a neighbour answers.

--cost-only stops after 2 (for the figure with the default periods). The
times are printed; a verdict fails only when a roster is still wrong at the
generous limits.

  segments.py --velto PATH --work DIR --prefix NETNS_PREFIX --segments 4 --hosts 10
              [--resync 20] [--silent 10] [--steady 40] [--later 60] [--cost-only]
"""

import argparse
import os
import signal
import socket
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # nothing left behind in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import peer as wire  # noqa: E402
from launch import Velto, in_private_namespace  # noqa: E402

PORT = 30001
SUBNET = "10.78"
MOVED_HOST = 200  # the moved member's new host number in its segment
INSTANCE_MIB = 35  # what one instance takes, resident


class Instance:
    def __init__(self, segment, host, prefix):
        self.segment, self.host = segment, host
        self.netns = f"{prefix}-s{segment}h{host}"
        self.address = f"{SUBNET}.{segment}.{host}"
        self.velto = None

    def label(self):
        return f"{self.address} (segment {self.segment})"


def udp_counters(pid):
    """(datagrams sent, datagrams received) of the process's namespace."""
    with open(f"/proc/{pid}/net/snmp") as f:
        rows = [line.split() for line in f if line.startswith("Udp:")]
    udp = dict(zip(rows[0], rows[1]))
    return int(udp["OutDatagrams"]), int(udp["InDatagrams"])


def forwarded(router):
    """Datagrams the router has forwarded between the segments."""
    text = subprocess.run(["ip", "netns", "exec", router, "cat", "/proc/net/snmp"],
                          check=True, capture_output=True, text=True).stdout
    rows = [line.split() for line in text.splitlines() if line.startswith("Ip:")]
    return int(dict(zip(rows[0], rows[1]))["ForwDatagrams"])


class Rosters:
    """Asks instances for their member lists."""

    def __init__(self):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind(("", 0))
        self.query = wire.build(wire.CMD_ROSTER_QUERY, 0, 0, "ドライバ")

    def read(self, addresses, limit=5.0):
        """{address: set of the addresses its reply names, itself left out};
        an instance that answered none of the queries is missing."""
        wanted = set(addresses)
        got = {}
        deadline = time.monotonic() + limit
        while wanted - got.keys() and time.monotonic() < deadline:
            for address in sorted(wanted - got.keys()):
                self.sock.sendto(self.query, (address, PORT))
            # Asked again after a second at most: a lost reply costs that much.
            round_end = min(deadline, time.monotonic() + 1.0)
            while wanted - got.keys():
                remaining = round_end - time.monotonic()
                if remaining <= 0:
                    break
                self.sock.settimeout(remaining)
                try:
                    data, (source, _) = self.sock.recvfrom(65535)
                except socket.timeout:
                    break
                reply = wire.parse(data)
                if reply.get("command") == wire.CMD_ROSTER_REPLY and source in wanted:
                    got[source] = set(reply.get("addresses", [])[1:])
        return got


class Run:
    def __init__(self, args):
        self.args = args
        self.instances = [Instance(s, h, args.prefix) for s in range(1, args.segments + 1)
                          for h in range(1, args.hosts + 1)]
        self.seed = self.instances[0]
        self.rosters = Rosters()
        self.failures = 0
        settings = ["COMLIMIT=1"]
        if args.resync is not None:
            settings.append(f"COMRESYNC={args.resync}")
        if args.silent is not None:
            settings.append(f"COMSILENT={args.silent}")
        self.seed_settings = settings
        self.settings = settings + ["COMCOMP=1", f"COMADDR={self.seed.address}"]
        vacant = f"{SUBNET}.1.{args.hosts + 1}"
        self.fuzzy_settings = settings + ["COMCOMP=1", f"COMADDR={vacant}", "COMFUZZY=1"]

    def verdict(self, ok, text):
        print(("ok:   " if ok else "FAIL: ") + text, flush=True)
        self.failures += 0 if ok else 1

    def live(self):
        return [i for i in self.instances if i.velto is not None]

    def start(self, instance, settings):
        instance.velto = Velto(self.args.velto, instance.netns, self.args.work,
                               f"s{instance.segment}h{instance.host}", PORT, log=True,
                               com_settings=settings)

    def stop(self):
        for i in self.live():
            i.velto.terminate()
        for i in self.live():
            i.velto.stop()
            i.velto = None

    def start_all(self):
        """Seconds from the last start until every roster was complete, or None."""
        self.start(self.seed, self.seed_settings)
        if not self.rosters.read([self.seed.address], 30):
            return None
        for instance in self.instances[1:]:
            fuzzy = self.args.segments > 2 and instance.segment == self.args.segments
            self.start(instance, self.fuzzy_settings if fuzzy else self.settings)
            time.sleep(0.02)
        last_start = time.monotonic()
        deadline = last_start + self.args.converge
        while time.monotonic() < deadline:
            if not self.wrong_rosters(self.live(), {i.address for i in self.instances}):
                return time.monotonic() - last_start
            time.sleep(1)
        return None

    def wrong_rosters(self, instances, expected):
        """The instances whose roster is not all of `expected` but themselves."""
        got = self.rosters.read([i.address for i in instances])
        return [i for i in instances if got.get(i.address) != expected - {i.address}]

    def steady_cost(self, seconds):
        """(sent, received per instance and second: mean and largest sent;
        forwarded by the router a second) over `seconds` of quiet."""
        before = {i.address: udp_counters(i.velto.pid) for i in self.live()}
        routed = forwarded(self.args.router)
        time.sleep(seconds)
        after = {i.address: udp_counters(i.velto.pid) for i in self.live()}
        routed = forwarded(self.args.router) - routed
        self.rss_mib = sum(i.velto.rss_kib() for i in self.live()) / len(before) / 1024
        sent = [(after[a][0] - before[a][0]) / seconds for a in before]
        received = [(after[a][1] - before[a][1]) / seconds for a in before]
        return sum(sent) / len(sent), max(sent), sum(received) / len(received), routed / seconds

    def kill_and_move(self):
        victim = self.instances[-1]
        mover = self.instances[self.args.hosts + 1] if self.args.segments > 1 else self.instances[1]
        old = mover.address
        new = f"{SUBNET}.{mover.segment}.{MOVED_HOST}"
        gateway = f"{SUBNET}.{mover.segment}.254"
        began = time.monotonic()
        victim.velto.process.send_signal(signal.SIGKILL)
        victim.velto.wait(10)
        victim.velto.stop()
        victim.velto = None
        # As a DHCP renewal with another address does it: the new address
        # first, then the old one goes; the routes are made sure of after.
        for command in (
            ["ip", "netns", "exec", mover.netns, "sysctl", "-qw",
             "net.ipv4.conf.vlt0.promote_secondaries=1"],
            ["ip", "-n", mover.netns, "addr", "add", f"{new}/24", "dev", "vlt0"],
            ["ip", "-n", mover.netns, "addr", "del", f"{old}/24", "dev", "vlt0"],
            ["ip", "-n", mover.netns, "route", "replace", "default", "via", gateway],
            ["ip", "-n", mover.netns, "route", "replace", "224.0.0.0/4", "dev", "vlt0"],
        ):
            subprocess.run(command, check=True)
        mover.address = new
        others = [i for i in self.live() if i is not mover]
        print(f"killed {victim.label()}; {old} moved to {new}", flush=True)

        new_everywhere = None
        last_victim = last_old = None
        while True:
            now = time.monotonic() - began
            if now >= self.args.later:
                break
            got = self.rosters.read([i.address for i in self.live()], 3)
            listing_new = sum(1 for i in others if new in got.get(i.address, ()))
            if new_everywhere is None and listing_new == len(others):
                new_everywhere = now
            if any(victim.address in r for r in got.values()):
                last_victim = now
            if any(old in r for r in got.values()):
                last_old = now
            time.sleep(max(0.0, 1.0 - (time.monotonic() - began - now)))

        got = self.rosters.read([i.address for i in self.live()])
        later = f"{self.args.later:.0f} s after"
        seen = lambda t: "never listed" if t is None else f"last listed {t:.1f} s after"  # noqa: E731
        keeping = [a for a, r in got.items() if victim.address in r]
        self.verdict(len(got) == len(self.live()) and not keeping,
                     f"killed member: listed by {len(keeping)} of {len(got)} rosters {later} "
                     f"({seen(last_victim)})")
        keeping = [a for a, r in got.items() if old in r]
        self.verdict(len(got) == len(self.live()) and not keeping,
                     f"old address: listed by {len(keeping)} of {len(got)} rosters {later} "
                     f"({seen(last_old)})")
        listing = [i for i in others if new in got.get(i.address, ())]
        self.verdict(len(listing) == len(others),
                     f"new address: listed by {len(listing)} of {len(others)} other rosters {later}"
                     + ("" if new_everywhere is None
                        else f", by all {new_everywhere:.1f} s after the move"))
        expected = {i.address for i in self.live()}
        self.verdict(got.get(new) == expected - {new},
                     f"the moved member's roster lists {len(got.get(new, ()))} of "
                     f"{len(expected) - 1} others")

    def unanswered_resyncs(self):
        """The instances whose log says a re-sync went unanswered."""
        line = "とのシンクロが途切れました".encode("cp932")
        return [i for i in self.instances if i.velto and i.velto.log_lines(line)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--velto")
    parser.add_argument("--work")
    parser.add_argument("--prefix", help="segments.sh's namespace prefix")
    parser.add_argument("--router", help="the router's namespace")
    parser.add_argument("--segments", type=int, default=4)
    parser.add_argument("--hosts", type=int, default=10)
    parser.add_argument("--resync", type=int, help="COMRESYNC; unset: the default")
    parser.add_argument("--silent", type=int, help="COMSILENT; unset: the default")
    parser.add_argument("--converge", type=float, default=120,
                        help="seconds the rosters may take to be complete")
    parser.add_argument("--steady", type=float, default=40, help="seconds of the cost window")
    parser.add_argument("--later", type=float, default=60,
                        help="seconds after the kill and the move that the rosters are judged")
    parser.add_argument("--default-periods", action="store_true",
                        help="no COMRESYNC and COMSILENT in the settings, whatever was given")
    parser.add_argument("--cost-only", action="store_true")
    parser.add_argument("--plan", action="store_true",
                        help="print the counts of segments and of hosts (for segments.sh), or "
                        "SKIPPED and why where the memory for the instances is not free, and end")
    args = parser.parse_args()
    if args.plan:
        need = args.segments * args.hosts * INSTANCE_MIB + 1024
        with open("/proc/meminfo") as f:
            free = next(int(line.split()[1]) // 1024 for line in f
                        if line.startswith("MemAvailable:"))
        print(f"SKIPPED: {args.segments} x {args.hosts} instances need about {need} MiB; {free} "
              "MiB are available" if free < need else f"{args.segments} {args.hosts}")
        return 0
    if None in (args.velto, args.work, args.prefix, args.router):
        parser.error("--velto, --work, --prefix and --router are needed")
    if args.default_periods:
        args.resync = args.silent = None
    if not in_private_namespace():
        sys.exit("segments.py: not inside a private test namespace; run it through "
                 "tests/net/run-segments-e2e.sh")
    run = Run(args)
    count = len(run.instances)
    periods = (f"COMRESYNC={'default' if args.resync is None else args.resync}, "
               f"COMSILENT={'default' if args.silent is None else args.silent}")
    print(f"{args.segments} segments x {args.hosts} instances behind a router, {periods}",
          flush=True)
    try:
        took = run.start_all()
        run.verdict(took is not None,
                    f"{count} instances: every roster lists all the others"
                    + (f", {took:.1f} s after the last start" if took is not None
                       else f" not within {args.converge:.0f} s of the last start"))
        if took is None:
            return 1
        sent, most, received, routed = run.steady_cost(args.steady)
        print(f"steady state over {args.steady:.0f} s: {sent:.2f} datagrams a second sent per "
              f"instance (at most {most:.2f}), {received:.2f} received; the router forwarded "
              f"{routed:.2f} a second in all; {run.rss_mib:.1f} MiB resident per instance",
              flush=True)
        if not args.cost_only:
            run.kill_and_move()
            failing = run.unanswered_resyncs()
            run.verdict(not failing, f"re-syncs unanswered in {len(failing)} of {count} logs"
                        + "".join(f"; {i.label()}" for i in failing[:3]))
    finally:
        run.stop()
    return 1 if run.failures else 0


if __name__ == "__main__":
    sys.exit(main())
