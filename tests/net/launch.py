"""Starting a real velto for the namespace tests and the performance figures.

The caller runs inside the peer's namespace; velto starts in the other one
through `ip netns exec`, with a fresh home, configuration and runtime folder
of its own, so that no setting of the machine or of an earlier run counts.
"""

import os
import subprocess
import sys
import time

LAUNCHER = (
    "import os, sys, time\n"
    "open(sys.argv[1], 'w').write(repr(time.time()))\n"
    "os.execv(sys.argv[2], sys.argv[2:])\n"
)


class Velto:
    """One velto process in the other namespace.

    settings: text of velto.conf's [Velto_Conf] section lines ("KEY=value"),
    com_settings: those of its [Velto_Com] section;
    log=True adds a conversation log (LOGFLAG=1) whose lines log_lines counts;
    platform/display: the Qt platform and, for xcb, the X display.
    """

    def __init__(self, velto, netns, work, name, port, log=False, settings=(),
                 platform="offscreen", display=None, extra_env=(), com_settings=()):
        self.dir = os.path.join(work, name)
        config = os.path.join(self.dir, "config", "Nubelic SOFT")
        runtime = os.path.join(self.dir, "runtime")
        os.makedirs(config)
        os.makedirs(os.path.join(self.dir, "home"))
        os.makedirs(runtime, mode=0o700)
        self.log = os.path.join(self.dir, "chat.log") if log else None
        lines = list(settings)
        if log:
            lines += ["LOGFLAG=1", f"LOGNAME={self.log}"]
        sections = [(name, rows) for name, rows in
                    (("Velto_Conf", lines), ("Velto_Com", list(com_settings))) if rows]
        if sections:
            with open(os.path.join(config, "velto.conf"), "w", encoding="utf-8") as f:
                for section, rows in sections:
                    f.write(f"[{section}]\n" + "".join(row + "\n" for row in rows))
        self.exec_time_file = os.path.join(self.dir, "exec-time")
        env = [
            "env", "-i", "PATH=/usr/bin:/bin", "LANG=C.UTF-8",
            f"HOME={self.dir}/home", f"XDG_CONFIG_HOME={self.dir}/config",
            f"XDG_RUNTIME_DIR={runtime}", f"QT_QPA_PLATFORM={platform}",
            "DBUS_SESSION_BUS_ADDRESS=disabled:",
        ]
        if display:
            env.append(f"DISPLAY={display}")
        env += list(extra_env)
        self.output = open(os.path.join(self.dir, "output.log"), "wb")
        # ip and env exec in place, so the PID is velto's own.
        self.process = subprocess.Popen(
            ["ip", "netns", "exec", netns] + env
            + [sys.executable, "-c", LAUNCHER, self.exec_time_file, velto, f"-p{port}"],
            stdout=self.output, stderr=subprocess.STDOUT)
        self.pid = self.process.pid

    def exec_time(self):
        for _ in range(1000):
            try:
                with open(self.exec_time_file) as f:
                    text = f.read()
                if text:
                    return float(text)
            except FileNotFoundError:
                pass
            time.sleep(0.001)
        raise RuntimeError("velto was not started")

    def terminate(self):
        if self.process.poll() is None:
            self.process.terminate()

    def wait(self, limit):
        """The exit status, or None if velto still runs after limit seconds."""
        try:
            return self.process.wait(limit)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        self.terminate()
        if self.wait(10) is None:
            self.process.kill()
            self.process.wait()
        self.output.close()

    def status(self, key):
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith(key + ":"):
                    return int(line.split()[1])
        raise KeyError(key)

    def rss_kib(self):
        return self.status("VmRSS")

    def context_switches(self):
        total = 0
        for task in os.listdir(f"/proc/{self.pid}/task"):
            with open(f"/proc/{self.pid}/task/{task}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        return total

    def threads(self):
        return len(os.listdir(f"/proc/{self.pid}/task"))

    def cpu_ticks(self):
        """utime + stime of the whole process, in clock ticks."""
        with open(f"/proc/{self.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])

    def cpu_ns(self):
        """Time on a CPU of all threads, in nanoseconds (finer than the ticks)."""
        total = 0
        for task in os.listdir(f"/proc/{self.pid}/task"):
            with open(f"/proc/{self.pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        return total

    def udp_drops(self):
        """Datagrams the kernel of velto's namespace dropped for a full queue."""
        with open(f"/proc/{self.pid}/net/snmp") as f:
            rows = [line.split() for line in f if line.startswith("Udp:")]
        return int(dict(zip(rows[0], rows[1]))["RcvbufErrors"])

    def log_lines(self, marker):
        if not self.log or not os.path.exists(self.log):
            return 0
        with open(self.log, "rb") as f:
            return f.read().count(marker)


def in_private_namespace():
    """True inside a host made by netns.sh: loopback and one veth end only."""
    import socket
    return sorted(name for _, name in socket.if_nameindex()) == ["lo", "vlt0"]


def add_target_arguments(parser):
    """The options naming the velto to start and where: its binary, its
    namespace and address, and a scratch folder."""
    parser.add_argument("--velto", required=True)
    parser.add_argument("--velto-netns", required=True)
    parser.add_argument("--velto-address", required=True)
    parser.add_argument("--work", required=True)


class XServer:
    """An Xvfb inside velto's namespace, reachable only there (the abstract
    socket belongs to the namespace), with a window manager if one is named."""

    def __init__(self, netns, work, window_manager=None):
        read_end, write_end = os.pipe()
        self.log = open(os.path.join(work, f"xvfb-{os.getpid()}-{id(self)}.log"), "wb")
        self.server = subprocess.Popen(
            ["ip", "netns", "exec", netns, "Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp",
             "-nolisten", "unix", "-screen", "0", "1024x768x24"],
            pass_fds=(write_end,), stdout=self.log, stderr=subprocess.STDOUT)
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip():
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number.decode().strip()
        self.manager = None
        if window_manager:
            self.manager = subprocess.Popen(
                ["ip", "netns", "exec", netns, "env", f"DISPLAY={self.display}", window_manager],
                stdout=self.log, stderr=subprocess.STDOUT)
            time.sleep(0.5)  # it takes the root window's redirection before velto maps

    def close(self):
        for process in (self.manager, self.server):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.log.close()
