#!/usr/bin/env python3
"""Figures for velto measured as users run it, on a private network: start,
memory, information query turn-around (a query at a time), chat floods at
several paces (lost lines and CPU per delivered line), the window's frames
and a typed line during a flood, thousands of joins and SIGTERM during a
flood. Prints one table with a column per display configuration
(offscreen; Xvfb with the xcb platform, without and with a window
manager), each cell the median of the runs and their spread. It judges
nothing.

It runs inside the peer's namespace (run-perf.sh puts it there) and starts
velto, its X server, a bare C receiver and bare Qt windows for the floor
figures in the other namespace through `ip netns exec`; one fresh velto per
figure.

  measure.py --velto PATH --velto-netns NAME --velto-address 10.77.0.1 --work DIR
             [--configs offscreen,xcb,xcb+openbox] [--runs 3] [--seconds 5]
             [--figures starts,memory,queries,conversation,floods,floor,load]

The conversation figures are the pace people chat at: a peer that sends each
line only once the previous one is in velto's log (as a script that talks to
velto does), and ten lines a second for 20 seconds.
"""

import argparse
import os
import socket
import statistics
import subprocess
import sys
import threading
import time

sys.dont_write_bytecode = True  # nothing left behind in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "net"))
sys.path.insert(0, HERE)
import launch  # noqa: E402
import load  # noqa: E402
import peer as wire  # noqa: E402
import xwatch  # noqa: E402

PORT = 30001
PEER_NAME = "ぱふ"
PACES = [1000, 5000, 20000, 50000, 110000, None]  # lines a second; None: unpaced
# One information query every so often: the pace at which velto answers any
# one host's queries once its burst of eight is spent.
QUERY_PACE_S = 0.25

# The least any program can do on these paths: `recv` answers every datagram
# at once with its command field set to the information reply; `sink` only
# takes them. Both wake up once per datagram, as velto does.
FLOOR_SOURCE = r"""
#include <arpa/inet.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
int main(int argc, char** argv) {
    int s = socket(AF_INET, SOCK_DGRAM, 0), answer = strcmp(argv[1], "answer") == 0;
    struct sockaddr_in a = {0};
    a.sin_family = AF_INET;
    a.sin_port = htons((unsigned short)atoi(argv[2]));
    if (bind(s, (struct sockaddr*)&a, sizeof a) != 0) return 1;
    char buf[2048];
    for (;;) {
        struct pollfd p = {s, POLLIN, 0};
        poll(&p, 1, -1);
        struct sockaddr_in from;
        socklen_t len = sizeof from;
        ssize_t n = recvfrom(s, buf, sizeof buf, 0, (struct sockaddr*)&from, &len);
        if (answer && n >= 6) {
            buf[4] = 81; buf[5] = 0;
            sendto(s, buf, (size_t)n, 0, (struct sockaddr*)&from, len);
        }
    }
}
"""

# The floor of a window: what Qt itself costs for a main window with a menu
# bar and one Japanese label, as large as velto's window (its arguments: the
# width and height; the window's pixels are a good share of the memory).
BARE_WINDOW_SOURCE = r"""
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <cstdlib>
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QString::fromUtf8("\u30d5\u30a1\u30a4\u30eb"));
    window.setCentralWidget(new QLabel(QString::fromUtf8("\u3088\u3046\u3053\u305d")));
    window.resize(argc > 2 ? std::atoi(argv[1]) : 600, argc > 2 ? std::atoi(argv[2]) : 300);
    window.show();
    return app.exec();
}
"""


# The floor of a line on screen: a bare Qt window as large as velto's that,
# for each datagram on its port (its first argument), moves what it shows up
# by a row and paints one new Japanese line in the freed row, as any widget
# that shows lines as they come must at least do (its other arguments: the
# width and height).
PAINTING_WINDOW_SOURCE = r"""
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QSocketNotifier>
#include <QWidget>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
class Lines : public QWidget {
public:
    QString last;
    int count = 0;
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.fillRect(e->rect(), palette().base());
        p.drawText(4, height() - fontMetrics().height() + fontMetrics().ascent(), last);
    }
    void Line() {
        last = QString::fromUtf8("(\u3071\u3075) \u6e2c\u5b9a\u306e\u884c %1").arg(++count);
        const int h = fontMetrics().height();
        scroll(0, -h);
        update(0, height() - h, width(), h);
    }
};
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QString::fromUtf8("\u30d5\u30a1\u30a4\u30eb"));
    auto* lines = new Lines;
    lines->setAttribute(Qt::WA_OpaquePaintEvent);
    window.setCentralWidget(lines);
    window.resize(argc > 3 ? std::atoi(argv[2]) : 600, argc > 3 ? std::atoi(argv[3]) : 300);
    int s = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<unsigned short>(std::atoi(argv[1])));
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return 1;
    QSocketNotifier notifier(s, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        char buf[2048];
        while (recv(s, buf, sizeof buf, 0) > 0)
            lines->Line();
    });
    window.show();
    return app.exec();
}
"""

class Config:
    """A display configuration: the Qt platform, and for xcb an X server in
    velto's namespace with or without a window manager."""

    def __init__(self, name, args):
        self.name = name
        self.args = args
        self.platform = "xcb" if name.startswith("xcb") else "offscreen"
        self.manager = name.split("+", 1)[1] if "+" in name else None
        self.x = None

    def __enter__(self):
        if self.platform == "xcb":
            self.x = launch.XServer(self.args.velto_netns, self.args.work, self.manager)
        return self

    def __exit__(self, *_):
        if self.x:
            self.x.close()

    def start(self, name, log=False):
        return launch.Velto(self.args.velto, self.args.velto_netns, self.args.work,
                            f"{self.name}-{name}-{time.monotonic_ns()}", PORT, log=log,
                            platform=self.platform, display=self.x.display if self.x else None,
                            extra_env=self.args.env)


def resident_mappings(pid):
    """Resident KiB of each mapped file of a process, the program itself
    under one name; anonymous memory under [heap], [stack], [anon] and the
    like."""
    program = os.readlink(f"/proc/{pid}/exe")
    resident = {}
    name = None
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            fields = line.split()
            if not fields[0].endswith(":"):
                name = fields[5] if len(fields) > 5 else "[anon]"
                if name == program:
                    name = "(the program)"
            elif fields[0] == "Rss:":
                resident[name] = resident.get(name, 0) + int(fields[1])
    return resident


def print_mapping_difference(config, velto, bare, count):
    """The mappings in which velto holds the most more (or less) than the
    bare window."""
    rows = sorted(((velto.get(n, 0) - bare.get(n, 0), n) for n in set(velto) | set(bare)),
                  key=lambda row: -abs(row[0]))
    print(f"   {config}: velto {sum(velto.values())} KiB, bare window {sum(bare.values())} KiB;"
          " largest differences (KiB, velto - bare):")
    for difference, name in rows[:count]:
        if difference:
            print(f"   {difference:+7d}  {velto.get(name, 0):6d} {bare.get(name, 0):6d}  {name}")


def await_command(sock, command, source, limit):
    return load.await_command(sock, command, source, limit)


def chat(tag, i):
    return wire.build(wire.CMD_MESSAGE, 0, 0, PEER_NAME, f"{tag} 測定の行 {i:07d}")


def marker(tag):
    return f"({PEER_NAME}) {tag} ".encode("cp932")


def send_paced(sock, target, tag, rate, seconds, stop=None):
    """Sends chat lines at that rate (None: as fast as possible) for that
    long; returns the count sent and the rate achieved."""
    pool = [chat(tag, i) for i in range(10000)]
    interval = 0 if rate is None else 1.0 / rate
    sent = 0
    start = time.perf_counter()
    end = start + seconds
    while not (stop and stop.is_set()):
        now = time.perf_counter()
        if now >= end:
            break
        if rate is not None and now < start + sent * interval:
            continue
        try:
            sock.sendto(pool[sent % len(pool)], target)
        except OSError:
            continue
        sent += 1
    return sent, sent / (time.perf_counter() - start)


def settle(velto, tag, expected, quiet=1.5, limit=60):
    """Waits until all expected lines are logged or the log stops growing."""
    last, since = -1, time.monotonic()
    end = time.monotonic() + limit
    while time.monotonic() < end:
        count = velto.log_lines(marker(tag))
        if count >= expected:
            return count
        if count != last:
            last, since = count, time.monotonic()
        elif time.monotonic() - since > quiet:
            return count
        time.sleep(0.05)
    return velto.log_lines(marker(tag))


class Measure:
    def __init__(self, args):
        self.args = args
        self.target = (args.velto_address, PORT)
        self.group = wire.Peer(PORT).sock
        self.figures = {}  # (figure, config) -> [values of the runs]
        self.notes = {}
        self.window_size = None  # velto's window, offscreen
        self.floor_binary = self.build_floor()
        self.bare_binary = self.build_bare_window()
        self.painting_binary = self.build_bare_window(PAINTING_WINDOW_SOURCE, "painting-window")

    def add(self, figure, config, value):
        if value is not None:
            self.figures.setdefault((figure, config.name), []).append(value)

    # ---- helpers ---------------------------------------------------------

    def build_floor(self):
        path = os.path.join(self.args.work, "floor")
        source = path + ".c"
        with open(source, "w") as f:
            f.write(FLOOR_SOURCE)
        if subprocess.run(["cc", "-O2", "-o", path, source]).returncode != 0:
            print("note: no C compiler: the floor figures are left out")
            return None
        return path

    def build_bare_window(self, text=BARE_WINDOW_SOURCE, name="bare-window"):
        path = os.path.join(self.args.work, name)
        source = path + ".cpp"
        with open(source, "w") as f:
            f.write(text)
        flags = subprocess.run(["pkg-config", "--cflags", "--libs", "Qt6Widgets"],
                               capture_output=True, text=True)
        if flags.returncode != 0 or subprocess.run(
                ["c++", "-O2", "-fPIC", "-o", path, source] + flags.stdout.split()).returncode != 0:
            print(f"note: the {name} does not build: its floor is left out")
            return None
        return path

    def floor_process(self, mode, port):
        return subprocess.Popen(["ip", "netns", "exec", self.args.velto_netns, self.floor_binary,
                                 mode, str(port)])

    def online(self, velto):
        if await_command(self.group, wire.CMD_JOIN, self.args.velto_address, 10) is None:
            velto.stop()
            return False
        return True

    def join_peer(self, sock):
        sock.sendto(wire.build(wire.CMD_JOIN, 0, 0, PEER_NAME), self.target)
        await_command(self.group, wire.CMD_JOIN_REPLY, self.args.velto_address, 5)

    # ---- figures -----------------------------------------------------------

    def starts(self, config):
        latencies = []
        for i in range(self.args.starts):
            velto = config.start(f"start{i}")
            joined = await_command(self.group, wire.CMD_JOIN, self.args.velto_address, 10)
            if joined is not None:
                # await_command gives monotonic time; exec time is wall time.
                latencies.append((time.time() - (time.monotonic() - joined)
                                  - velto.exec_time()) * 1000)
            velto.stop()
            await_command(self.group, wire.CMD_LEAVE, self.args.velto_address, 5)
        if latencies:
            self.add("exec to CMD_JOIN, median of the starts (ms)", config,
                     statistics.median(latencies))

    def memory(self, config):
        size = self.velto_window_size(config) if config.x is None else None
        velto = config.start("memory")
        if not self.online(velto):
            return
        time.sleep(max(0.0, velto.exec_time() + 5 - time.time()))
        self.add("resident memory 5 s after start (MiB)", config, velto.rss_kib() / 1024)
        self.add("  of it file-backed (MiB)", config, velto.status("RssFile") / 1024)
        self.add("  of it anonymous: heap, stacks (MiB)", config, velto.status("RssAnon") / 1024)
        mappings = resident_mappings(velto.pid) if self.args.mappings else None
        if config.x:
            size = xwatch.window_size(self.args.velto_netns, config.x.display,
                                      xwatch.find_window(self.args.velto_netns, config.x.display,
                                                         "ポルカミン"))
        velto.stop()
        bare = self.bare_window(config, size, mappings)
        if bare is not None:
            self.add("  floor: a bare Qt window as large, 5 s after start (MiB)", config,
                     bare["VmRSS"] / 1024)
            self.add("  floor: of it anonymous (MiB)", config, bare["RssAnon"] / 1024)

    def velto_window_size(self, config):
        """Offscreen, where nobody can ask the window, the size velto's
        window takes under a private Xvfb (the same fonts give the same
        size), found once."""
        if self.window_size is None:
            with Config("xcb", self.args) as probe:
                velto = probe.start("window-size")
                if self.online(velto):
                    self.window_size = xwatch.window_size(
                        self.args.velto_netns, probe.x.display,
                        xwatch.find_window(self.args.velto_netns, probe.x.display, "ポルカミン"))
                    velto.stop()
                    await_command(self.group, wire.CMD_LEAVE, self.args.velto_address, 5)
        return self.window_size

    def bare_window(self, config, size, velto_mappings=None):
        """VmRSS and RssAnon (KiB) of the bare Qt window of that size
        (width, height; None: its own), started as velto is; with the
        resident KiB of each of velto's mappings, prints where the two differ
        most."""
        if not self.bare_binary:
            return None
        env = ["env", f"QT_QPA_PLATFORM={config.platform}", "DBUS_SESSION_BUS_ADDRESS=disabled:"]
        if config.x:
            env.append(f"DISPLAY={config.x.display}")
        process = subprocess.Popen(["ip", "netns", "exec", self.args.velto_netns] + env
                                   + [self.bare_binary] + [str(n) for n in size or ()],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(5)
        figures = {}
        try:
            with open(f"/proc/{process.pid}/status") as f:
                for line in f:
                    key, _, value = line.partition(":")
                    if key in ("VmRSS", "RssAnon"):
                        figures[key] = int(value.split()[0])
            if velto_mappings is not None:
                print_mapping_difference(config.name, velto_mappings,
                                         resident_mappings(process.pid), self.args.mappings)
        except OSError:
            pass
        process.kill()
        process.wait()
        return figures if len(figures) == 2 else None

    def conversation(self, config):
        """A peer that sends each line once the last one is in the log, then
        ten lines a second: messages a second and CPU per message."""
        velto = config.start("conversation", log=True)
        if not self.online(velto):
            return
        sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.join_peer(sock)
        self.await_idle(velto)
        count = 300
        with open(velto.log, "rb") as log:
            log.seek(0, os.SEEK_END)
            cpu = velto.cpu_ns()
            started = time.perf_counter()
            seen = b""
            for i in range(count):
                line = marker(f"c{i:04d}")
                sock.sendto(wire.build(wire.CMD_MESSAGE, 0, 0, PEER_NAME,
                                       f"c{i:04d} 会話の行"), self.target)
                end = time.perf_counter() + 5
                while line not in seen and time.perf_counter() < end:
                    seen = seen[-256:] + log.read()
            took = time.perf_counter() - started
            cpu = velto.cpu_ns() - cpu
        self.add("conversation, each line after the last is logged: messages a second",
                 config, count / took)
        self.add("  CPU per message (us)", config, cpu / 1000 / count)
        tag = "ten"
        cpu = velto.cpu_ns()
        sent, _ = send_paced(sock, self.target, tag, 10, self.args.chat_seconds)
        arrived = settle(velto, tag, sent)
        cpu = velto.cpu_ns() - cpu
        self.add("ten lines a second: CPU per line (us)", config, cpu / 1000 / max(arrived, 1))
        self.add("  lines lost (%)", config, 100 * (sent - arrived) / max(sent, 1))
        velto.stop()
        sock.close()

    def turnarounds(self, targets, count, warm=5):
        """Medians of query to reply, in microseconds, for each target. A
        person's query comes alone, and velto answers any one host's queries
        eight at once and then four a second: the figure asks no faster, one
        round each QUERY_PACE_S, so that each query is answered and each is
        one query's turn-around on a settled instance. The targets take turns
        within a round, so that drift of the machine (which CPU each side
        wakes on, other load) falls on all alike; the first rounds are left
        out while the code pages in."""
        query = wire.build(wire.CMD_INFO_QUERY, 0, 0, PEER_NAME)
        sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        sock.bind(("", 0))
        sock.settimeout(1)
        times = [[] for _ in targets]
        for i in range(count + warm):
            began = time.monotonic()
            for target, kept in zip(targets, times):
                started = time.perf_counter_ns()
                sock.sendto(query, target)
                try:
                    while True:
                        data, source = sock.recvfrom(65535)
                        # A late answer to an earlier round is not this one's.
                        if source == target and \
                                int.from_bytes(data[4:6], "little") == wire.CMD_INFO_REPLY:
                            break
                except socket.timeout:
                    continue
                if i >= warm:
                    kept.append((time.perf_counter_ns() - started) / 1000)
            time.sleep(max(0.0, QUERY_PACE_S - (time.monotonic() - began)))
        sock.close()
        return [statistics.median(kept) if kept else None for kept in times]

    @staticmethod
    def await_idle(velto, limit=5.0):
        """Waits until velto has finished its start (showing and painting the
        window), as a running instance is when somebody queries it."""
        end = time.monotonic() + limit
        last = velto.cpu_ns()
        while time.monotonic() < end:
            time.sleep(0.1)
            now = velto.cpu_ns()
            if now - last < 1_000_000:  # under 1 % of a CPU
                return
            last = now

    def queries(self, config):
        reflector = None
        if self.floor_binary:
            reflector = self.floor_process("answer", PORT + 1)
        velto = config.start("queries")
        if not self.online(velto):
            if reflector:
                reflector.kill()
                reflector.wait()
            return
        self.await_idle(velto)
        targets = [self.target] + ([(self.args.velto_address, PORT + 1)] if reflector else [])
        own, *floor = self.turnarounds(targets, self.args.queries)
        velto.stop()
        if reflector:
            reflector.kill()
            reflector.wait()
        self.add("CMD_INFO_QUERY to reply, four a second, median (us)", config, own)
        if own is not None and floor and floor[0] is not None:
            self.add("  C reflector on the same path (us)", config, floor[0])
            self.add("  velto's share over a C reflector (us)", config, own - floor[0])

    def flood(self, config, rate):
        label = "unpaced" if rate is None else f"{rate:,}/s"
        velto = config.start(f"flood{rate}", log=True)
        if not self.online(velto):
            return
        sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.join_peer(sock)
        time.sleep(0.3)
        watch = typed = None
        window = None
        if config.x and rate == 50000:
            window = xwatch.find_window(self.args.velto_netns, config.x.display, "ポルカミン")
            if window:
                watch = xwatch.DamageCounter(self.args.velto_netns, config.x.display, window)
        tag = f"f{rate}"
        cpu = velto.cpu_ns()
        began = time.monotonic()
        if watch:
            stop = threading.Event()
            result = {}
            sender = threading.Thread(target=lambda: result.update(
                zip(("sent", "pace"), send_paced(sock, self.target, tag, rate,
                                                 self.args.seconds, stop))))
            sender.start()
            time.sleep(self.args.seconds / 2)
            typed = self.typed_line(config, window)
            sender.join()
            sent, pace = result["sent"], result["pace"]
        else:
            sent, pace = send_paced(sock, self.target, tag, rate, self.args.seconds)
        ended = time.monotonic()
        arrived = settle(velto, tag, sent)
        cpu = velto.cpu_ns() - cpu
        if watch:
            watch.close()  # before the window it watches goes away
        velto.stop()
        sock.close()
        self.add(f"flood {label}: lost (%)", config, 100 * (sent - arrived) / max(sent, 1))
        self.add(f"flood {label}: CPU per delivered line (us)", config,
                 cpu / 1000 / max(arrived, 1))
        self.notes[f"flood {label}"] = f"offered {pace:,.0f}/s"
        if watch:
            self.add("50,000/s flood: frames drawn a second", config,
                     watch.frames_between(began, ended) / (ended - began))
            self.add("50,000/s flood: longest time without a frame (ms)", config,
                     1000 * watch.longest_gap(began + 0.5, ended))
        if typed is not None:
            self.add("50,000/s flood: typed line to the peer (ms)", config, typed)

    def typed_line(self, config, window):
        """Milliseconds from the Return key to the typed line on the wire."""
        listener = wire.Peer(PORT).sock
        text = f"typed {time.monotonic_ns() % 100000}"
        pressed = xwatch.type_line(self.args.velto_netns, config.x.display, window, text)
        deadline = pressed + 10
        listener.settimeout(0.5)
        while time.monotonic() < deadline:
            try:
                data, (address, _) = listener.recvfrom(65535)
            except socket.timeout:
                continue
            if address == self.args.velto_address and text.encode() in data:
                listener.close()
                return (time.monotonic() - pressed) * 1000
        listener.close()
        return None

    def floor(self, config):
        if not self.floor_binary:
            return
        for rate in (1000, 5000, 20000, 50000):
            sink = self.floor_process("sink", PORT + 2)
            time.sleep(0.2)
            cpu = sum(int(open(f"/proc/{sink.pid}/task/{t}/schedstat").read().split()[0])
                      for t in os.listdir(f"/proc/{sink.pid}/task"))
            sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            sent, _ = send_paced(sock, (self.args.velto_address, PORT + 2), "floor", rate, 2)
            time.sleep(0.2)
            cpu = sum(int(open(f"/proc/{sink.pid}/task/{t}/schedstat").read().split()[0])
                      for t in os.listdir(f"/proc/{sink.pid}/task")) - cpu
            sink.kill()
            sink.wait()
            sock.close()
            self.add(f"  floor: a bare C receiver at {rate:,}/s (us)", config, cpu / 1000 / sent)
        if self.painting_binary and config.x:
            self.painting_floor(config)

    def painting_floor(self, config):
        """CPU per line of the bare window that paints each line as it comes,
        ten lines a second, as velto's ten lines a second are measured. It
        sends its frames as velto does under X (not through shared memory)."""
        size = self.velto_window_size(config) or (600, 300)
        port = PORT + 3
        process = subprocess.Popen(
            ["ip", "netns", "exec", self.args.velto_netns, "env", "QT_QPA_PLATFORM=xcb",
             f"DISPLAY={config.x.display}", "DBUS_SESSION_BUS_ADDRESS=disabled:",
             "QT_XCB_NO_MITSHM=1", self.painting_binary, str(port)] + [str(n) for n in size],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(2)  # shown and painted
        def cpu():
            return sum(int(open(f"/proc/{process.pid}/task/{t}/schedstat").read().split()[0])
                       for t in os.listdir(f"/proc/{process.pid}/task"))
        try:
            before = cpu()
            sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            sent, _ = send_paced(sock, (self.args.velto_address, port), "paint", 10,
                                 self.args.chat_seconds)
            time.sleep(0.2)
            used = cpu() - before
            sock.close()
            self.add("  floor: a bare Qt window painting each line, ten a second (us)", config,
                     used / 1000 / max(sent, 1))
        except OSError:
            pass
        process.kill()
        process.wait()

    def load(self, config):
        if config.platform != "offscreen":
            return
        run = load.Scenarios(self.args)
        after_joins, after_leaves, _ = run.many_joins(5000)
        self.add("5,000 joins, then a query answered after (s)", config, after_joins)
        self.add("5,000 leaves, then a query answered after (s)", config, after_leaves)
        took, _, _ = run.sigterm_mid_flood(6)
        self.add("SIGTERM mid-flood to the leave (ms)", config, took)

    def run(self, config):
        wanted = self.args.figures.split(",")
        for name in ("starts", "memory", "queries", "conversation", "floods", "floor", "load"):
            if "all" not in wanted and name not in wanted:
                continue
            if name == "floods":
                for rate in PACES:
                    self.flood(config, rate)
            else:
                getattr(self, name)(config)

    # ---- the table ---------------------------------------------------------

    def print_table(self, configs):
        order = []
        for figure, _ in self.figures:
            if figure not in order:
                order.append(figure)
        cells = {}
        for (figure, config), values in self.figures.items():
            median = statistics.median(values)
            spread = f" [{min(values):.4g}-{max(values):.4g}]" if len(values) > 1 else ""
            cells[(figure, config)] = f"{median:.4g}{spread}"
        width = max(len(f) for f in order + ["figure"])
        columns = [max([len(c)] + [len(cells.get((f, c), "")) for f in order]) for c in configs]
        print(f"{'figure':<{width}}  " + "  ".join(f"{c:<{w}}" for c, w in zip(configs, columns)))
        for figure in order:
            row = "  ".join(f"{cells.get((figure, c), '-'):<{w}}" for c, w in zip(configs, columns))
            print(f"{figure:<{width}}  {row}")
        print(f"(median of {self.args.runs} runs [lowest-highest]; "
              + "; ".join(f"{k}: {v}" for k, v in self.notes.items()) + ")")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    launch.add_target_arguments(parser)
    parser.add_argument("--configs", default="offscreen,xcb,xcb+openbox")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=5, help="of each flood")
    parser.add_argument("--chat-seconds", type=float, default=20,
                        help="of the ten lines a second")
    parser.add_argument("--starts", type=int, default=10)
    parser.add_argument("--queries", type=int, default=200,
                        help="information queries, four a second")
    parser.add_argument("--env", action="append", default=[], metavar="NAME=VALUE",
                        help="more environment for velto, to compare a setting")
    parser.add_argument("--mappings", type=int, default=0, metavar="N",
                        help="with the memory figure: print the N mappings in which velto's "
                        "resident memory differs most from the bare window's")
    parser.add_argument("--figures", default="all",
                        help="starts,memory,queries,conversation,floods,floor,load or all")
    args = parser.parse_args()
    if not launch.in_private_namespace():
        sys.exit("measure.py: not inside a private test namespace; run it through "
                 "tests/perf/run-perf.sh")
    measure = Measure(args)
    configs = args.configs.split(",")
    for run in range(args.runs):
        for name in configs:
            print(f"-- run {run + 1} of {args.runs}: {name}", flush=True)
            with Config(name, args) as config:
                measure.run(config)
    measure.print_table(configs)
    return 0


if __name__ == "__main__":
    sys.exit(main())
