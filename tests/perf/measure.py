#!/usr/bin/env python3
"""Figures for velto measured on a private network: start-up, memory, idle
wake-ups, information query turn-around, chat throughput and the cost of one
received message. It prints a table and judges nothing.

It runs inside the peer's namespace (run-perf.sh puts it there) and starts
velto in the other namespace through `ip netns exec`, so both ends use real
sockets on the private segment only.

  measure.py --velto PATH --velto-netns NAME --velto-address 10.77.0.1 --work DIR
"""

import argparse
import os
import select
import socket
import statistics
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # nothing left behind in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "net"))
import launch  # noqa: E402
import load  # noqa: E402
import peer as wire  # noqa: E402

PORT = 30001
PEER_NAME = "ぱふ"
TICKS = os.sysconf("SC_CLK_TCK")


def Velto(args, name, log=False):
    """One fresh velto in the other namespace (see tests/net/launch.py)."""
    return launch.Velto(args.velto, args.velto_netns, args.work, name, PORT, log=log)


def await_datagram(sock, command, source, limit):
    """The receipt time of the next datagram of that command from that address."""
    deadline = time.monotonic() + limit
    while True:
        remaining = deadline - time.monotonic()
        if remaining <= 0:
            return None
        ready, _, _ = select.select([sock], [], [], remaining)
        if not ready:
            return None
        data, (address, _) = sock.recvfrom(65535)
        when = time.time()
        if address == source and len(data) >= 6 and int.from_bytes(data[4:6], "little") == command:
            return when


def group_socket():
    return wire.Peer(PORT).sock


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(fraction * (len(ordered) - 1))))]


def measure_start(args, rows):
    if args.starts == 0:
        return
    sock = group_socket()
    latencies = []
    for i in range(args.starts):
        velto = Velto(args, f"start{i}")
        joined = await_datagram(sock, wire.CMD_JOIN, args.velto_address, 10)
        if joined is not None:
            latencies.append((joined - velto.exec_time()) * 1000)
        velto.stop()
        await_datagram(sock, wire.CMD_LEAVE, args.velto_address, 5)
    sock.close()
    if latencies:
        rows.append(("exec to CMD_JOIN on the wire, median", f"{statistics.median(latencies):.1f} ms",
                     "<= 70 ms", f"min {min(latencies):.1f}, max {max(latencies):.1f}, "
                     f"{len(latencies)}/{args.starts} starts"))
    else:
        rows.append(("exec to CMD_JOIN on the wire, median", "no join seen", "<= 70 ms", ""))


def settle(velto, marker, expected, quiet=1.5, limit=120):
    """Waits until all expected lines are logged or the log stops growing."""
    last, since = -1, time.monotonic()
    end = time.monotonic() + limit
    while time.monotonic() < end:
        count = velto.log_lines(marker)
        if count >= expected:
            return count
        if count != last:
            last, since = count, time.monotonic()
        elif time.monotonic() - since > quiet:
            return count
        time.sleep(0.05)
    return velto.log_lines(marker)


def chat(tag, i):
    return wire.build(wire.CMD_MESSAGE, 0, 0, PEER_NAME, f"{tag} 測定の行 {i:07d}")


def marker(tag):
    return f"({PEER_NAME}) {tag} ".encode("cp932")


def send_paced(sock, target, tag, rate, seconds):
    """Sends chat lines at that rate (None: as fast as possible). Returns the
    count sent, the count the kernel refused, and the rate achieved."""
    total = None if rate is None else int(rate * seconds)
    interval = 0 if rate is None else 1.0 / rate
    # Built beforehand, so that building never limits the rate.
    pool = [chat(tag, i) for i in range(min(total or 10000, 10000))]
    sent = refused = 0
    start = time.perf_counter()
    end = start + seconds
    while True:
        now = time.perf_counter()
        if total is not None:
            if sent + refused >= total:
                break
            due = start + (sent + refused) * interval
            if now < due:
                continue
        elif now >= end:
            break
        try:
            sock.sendto(pool[(sent + refused) % len(pool)], target)
            sent += 1
        except OSError:
            refused += 1
    elapsed = time.perf_counter() - start
    return sent, refused, (sent + refused) / elapsed


def measure_running(args, rows):
    velto = Velto(args, "running", log=True)
    sock = group_socket()
    target = (args.velto_address, PORT)
    if await_datagram(sock, wire.CMD_JOIN, args.velto_address, 10) is None:
        rows.append(("long run", "velto did not come online", "", ""))
        velto.stop()
        return
    # The peer joins first, so velto knows it and shows its lines.
    sock.sendto(wire.build(wire.CMD_JOIN, 0, 0, PEER_NAME), target)
    await_datagram(sock, wire.CMD_JOIN_REPLY, args.velto_address, 5)

    time.sleep(max(0.0, velto.exec_time() + 5 - time.time()))
    rss = velto.rss_kib()
    rows.append(("resident memory 5 s after start", f"{rss / 1024:.1f} MiB", "<= 50 MiB",
                 f"peak {velto.status('VmHWM') / 1024:.1f} MiB, {velto.threads()} threads"))

    switches, cpu = velto.context_switches(), velto.cpu_ns()
    time.sleep(args.idle)
    woken = (velto.context_switches() - switches) / args.idle
    rows.append(("idle wake-ups", f"{woken:.2f} /s", "<= 5 /s",
                 f"context switches of all threads over {args.idle:.0f} s; "
                 f"CPU {(velto.cpu_ns() - cpu) / 1e6 / args.idle:.3f} ms/s"))

    measure_queries(velto, args, rows)
    measure_cost(velto, sock, target, rows)
    measure_floods(velto, sock, target, rows)
    sock.close()
    velto.stop()


def turnarounds(target, count):
    """Microseconds from sending an information query to the reply, for
    count sequential queries (after a few that warm both ends), and the
    number of queries left unanswered."""
    query = wire.build(wire.CMD_INFO_QUERY, 0, 0, PEER_NAME)
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("", 0))
    sock.settimeout(1)
    times, lost = [], 0
    for i in range(count + 50):
        started = time.perf_counter_ns()
        sock.sendto(query, target)
        try:
            while True:
                data = sock.recv(65535)
                if int.from_bytes(data[4:6], "little") == wire.CMD_INFO_REPLY:
                    break
        except socket.timeout:
            lost += 1
            continue
        if i >= 50:
            times.append((time.perf_counter_ns() - started) / 1000)
    sock.close()
    return times, lost


# Answers every datagram with a 118-byte information reply at once: the
# least any program can take on this path, network and wake-ups included.
RESPONDER = """
import socket, sys
sys.path.insert(0, sys.argv[2])
import peer
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("", int(sys.argv[1])))
reply = peer.build_info_reply()
print("ready", flush=True)
while True:
    data, source = s.recvfrom(65535)
    s.sendto(reply, source)
"""


def reference_turnaround(args, count):
    port = PORT + 1
    responder = subprocess.Popen(
        ["ip", "netns", "exec", args.velto_netns, sys.executable, "-B", "-c", RESPONDER, str(port),
         os.path.dirname(wire.__file__)], stdout=subprocess.PIPE)
    try:
        responder.stdout.readline()
        times, _ = turnarounds((args.velto_address, port), count)
    finally:
        responder.kill()
        responder.wait()
    return times


def measure_queries(velto, args, rows):
    cpu = velto.cpu_ns()
    times, lost = turnarounds((args.velto_address, PORT), args.queries)
    cpu = (velto.cpu_ns() - cpu) / 1000 / (args.queries + 50)
    floor = reference_turnaround(args, args.queries)
    note = (f"min {min(times):.1f} us, max {max(times):.1f} us, {lost} unanswered; "
            f"velto's CPU {cpu:.1f} us a query")
    rows.append(("CMD_INFO_QUERY to CMD_INFO_REPLY, median", f"{statistics.median(times):.1f} us",
                 "<= 30 us", note))
    rows.append(("CMD_INFO_QUERY to CMD_INFO_REPLY, 99th percentile",
                 f"{percentile(times, 0.99):.1f} us", "<= 70 us",
                 f"{len(times)} sequential queries; a bare responder in velto's place: median "
                 f"{statistics.median(floor):.1f} us, 99th {percentile(floor, 0.99):.1f} us"))


def lines_cost(velto, sock, target, tag, count, rate):
    """Sends count chat lines at that rate (None: back to back) and returns
    the lines logged and velto's CPU time for them: clock ticks of
    utime + stime and nanoseconds by schedstat."""
    lines = [chat(tag, i) for i in range(count)] if rate is None else None
    ticks, ns = velto.cpu_ticks(), velto.cpu_ns()
    if lines:
        for line in lines:
            sock.sendto(line, target)
    else:
        send_paced(sock, target, tag, rate, count / rate)
    arrived = settle(velto, marker(tag), count)
    time.sleep(0.3)  # the last redraw comes up to a frame after the last line
    return arrived, velto.cpu_ticks() - ticks, velto.cpu_ns() - ns


def measure_cost(velto, sock, target, rows):
    count = 10000
    # The first lines fill the display up to its bound, which it then keeps:
    # only what grows after that would grow without end.
    for tag, label in (("fill", "first"), ("steady", "next")):
        rss = velto.rss_kib()
        arrived, ticks, ns = lines_cost(velto, sock, target, tag, count, 5000)
        grown = velto.rss_kib() - rss
        rows.append((f"RSS growth over the {label} 10,000 received lines", f"{grown / 1024:.2f} MiB",
                     "<= 1 MiB", f"{arrived}/{count} logged at 5,000/s; "
                     f"{velto.threads()} threads, RSS now {velto.rss_kib() / 1024:.1f} MiB"))
    rows.append(cost_row("at 5,000/s", arrived, ticks, ns, count))
    for label, tag, lines, rate in (("at 1,000/s", "slow", count, 1000),
                                    ("back to back", "fast", count, None),
                                    ("one at a time, 10/s", "human", 50, 10)):
        arrived, ticks, ns = lines_cost(velto, sock, target, tag, lines, rate)
        rows.append(cost_row(label, arrived, ticks, ns, lines))


def cost_row(label, arrived, ticks, ns, sent):
    shown = max(arrived, 1)
    return (f"CPU per displayed+logged line, {label}", f"{ticks * 1000 / TICKS / shown:.4f} ms",
            "<= 0.05 ms", f"{arrived}/{sent} logged; utime+stime {ticks} ticks, "
            f"by schedstat {ns / 1e6 / shown:.4f} ms")


def measure_floods(velto, sock, target, rows):
    burst = [chat("burst", i) for i in range(1000)]
    for line in burst:
        sock.sendto(line, target)
    arrived = settle(velto, marker("burst"), len(burst))
    rows.append(("burst of 1,000 back-to-back lines", f"{arrived}/{len(burst)} logged", "all 1,000",
                 ""))

    drops = velto.udp_drops()
    sent, refused, rate = send_paced(sock, target, "paced", 50000, 5)
    arrived = settle(velto, marker("paced"), sent)
    rows.append(("50,000 lines/s for 5 s, lost", f"{sent - arrived}", "0",
                 f"{sent} sent at {rate:,.0f}/s, {refused} refused by the sender's kernel, "
                 f"{velto.udp_drops() - drops} dropped at velto's socket"))

    drops = velto.udp_drops()
    sent, refused, rate = send_paced(sock, target, "flood", None, 5)
    arrived = settle(velto, marker("flood"), sent)
    rows.append(("unpaced for 5 s, loss", f"{100 * (sent - arrived) / max(sent, 1):.1f} %", "",
                 f"{sent} sent at {rate:,.0f}/s, {arrived} logged, "
                 f"{velto.udp_drops() - drops} dropped at velto's socket"))


def measure_load(args, rows):
    run = load.Scenarios(args)
    after_joins, after_leaves, sent = run.many_joins(5000)
    shown = lambda t: "never" if t is None else f"{t:.2f} s"  # noqa: E731
    rows.append(("5,000 joins, then an information query answered", shown(after_joins), "",
                 f"joins sent in {sent:.1f} s; after 5,000 leaves: {shown(after_leaves)}"))
    took, lines, status = run.sigterm_mid_flood(6)
    rows.append(("SIGTERM in the middle of a flood to the leave",
                 "no leave" if took is None else f"{took:.0f} ms", "",
                 f"{lines} lines sent in 6 s; exit status {status}"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    launch.add_target_arguments(parser)
    parser.add_argument("--starts", type=int, default=10)
    parser.add_argument("--queries", type=int, default=1000)
    parser.add_argument("--idle", type=float, default=10)
    args = parser.parse_args()
    # Real sockets only on the private segment: a host made by netns.sh holds
    # loopback and its one veth end, nothing that leads outside.
    interfaces = sorted(name for _, name in socket.if_nameindex())
    if interfaces != ["lo", "vlt0"]:
        sys.exit(f"measure.py: not inside a private test namespace (interfaces {interfaces}); "
                 "run it through tests/perf/run-perf.sh")

    rows = []
    measure_start(args, rows)
    measure_running(args, rows)
    measure_load(args, rows)

    width = [max(len(r[i]) for r in rows + [("figure", "measured", "target", "")]) for i in range(3)]
    print(f"{'figure':<{width[0]}}  {'measured':>{width[1]}}  {'target':<{width[2]}}  notes")
    for name, value, goal, note in rows:
        print(f"{name:<{width[0]}}  {value:>{width[1]}}  {goal:<{width[2]}}  {note}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
