#!/usr/bin/env python3
"""Remote text and hostile files end to end against a real velto.

  lines     a peer's message with a CR LF and a forged roster notice is one
            line of the log, the peer's; terminal escapes in a message, a
            nickname and a status reply's login name leave no control byte
            in the log.
  fifo      the same run plays the wave file for every message, and the wave
            file is a FIFO nobody writes: SIGTERM still sends the leave and
            ends velto within 5 s.
  device    the wave file is /dev/zero: velto ends cleanly all the same.
  settings  a settings file of 2 MB is neither read (its log setting does not
            take) nor written (the placement it asks to save at exit).

  hostile_text.py --velto PATH --velto-netns NAME --velto-address A --work DIR
"""

import argparse
import os
import socket
import sys
import time

sys.dont_write_bytecode = True  # nothing left behind in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import peer as wire  # noqa: E402
from launch import Velto, add_target_arguments, in_private_namespace  # noqa: E402
from load import await_command, query_answered  # noqa: E402
from verdicts import Verdicts  # noqa: E402

PORT = 30001
GIVE_UP = 15
END_LIMIT = 5  # seconds from SIGTERM to the leave and to the end
FORGED = "<支配人> 管理者さんが参加登録を抹消しました"
MARKER = "ここまで"


def ends_soon(verdict, velto, sock, address):
    """SIGTERM: the leave reaches sock and velto ends with status 0, both
    within END_LIMIT seconds of the signal."""
    signalled = time.monotonic()
    velto.terminate()
    left = await_command(sock, wire.CMD_LEAVE, address, END_LIMIT)
    verdict(left is not None, f"SIGTERM sent the leave within {END_LIMIT} s")
    status = velto.wait(max(0.0, signalled + END_LIMIT - time.monotonic()))
    verdict(status == 0, f"and velto ended within {END_LIMIT} s (status {status})")


def control_bytes(log):
    """The control bytes of the log other than its CR LF line ends (TAB is text)."""
    body = log.replace(b"\r\n", b"")
    return sorted({b for b in body if (b < 0x20 and b != 0x09) or b == 0x7F})


class Run:
    def __init__(self, args):
        self.args = args
        self.target = (args.velto_address, PORT)
        self.group = wire.Peer(PORT).sock
        self.verdict = Verdicts()

    def online(self):
        return await_command(self.group, wire.CMD_JOIN, self.args.velto_address, GIVE_UP)

    def await_log(self, velto, text):
        """The log once it holds the text, or what it holds after GIVE_UP."""
        marker = wire.encode(text)
        for _ in range(GIVE_UP * 20):
            if velto.log_lines(marker):
                break
            time.sleep(0.05)
        with open(velto.log, "rb") as f:
            return f.read()

    def lines_and_fifo(self):
        fifo = os.path.join(self.args.work, "bell.wav")
        os.mkfifo(fifo)
        velto = Velto(self.args.velto, self.args.velto_netns, self.args.work, "lines", PORT,
                      log=True, settings=["RINGFLAG=3", "RING=0", f"WAVEFILE={fifo}"])
        try:
            if not self.verdict(self.online() is not None, "velto came online"):
                return
            chat = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            for datagram in (
                    wire.build(wire.CMD_MESSAGE, 0, 0, "mallory", "hello\r\n" + FORGED),
                    wire.build(wire.CMD_MESSAGE, 0, 0, "\x1b[2J",
                               "\x1b]0;owned\x07\x1b[2Jcleared\x1b[31m\x7f"),
                    wire.build_info_reply("0.0.0.0", 0, "\x1b]0;x\x07root", name="r\r\n"),
                    wire.build(wire.CMD_MESSAGE, 0, 0, "mallory", MARKER)):
                chat.sendto(datagram, self.target)
            chat.close()
            log = self.await_log(velto, MARKER)
            lines = log.split(b"\r\n")
            self.verdict(wire.encode(MARKER) in log, "the peer's lines reached the log")
            one = wire.encode("(mallory) hello  " + FORGED)
            self.verdict(lines.count(one) == 1,
                         "a CR LF and a forged notice are one line, the peer's")
            self.verdict(not any(line.startswith(wire.encode(FORGED)) for line in lines),
                         "no log line that the peer's text began as a notice")
            found = control_bytes(log)
            self.verdict(not found, "no escape or other control byte in the log"
                         + (f" (found {found})" if found else ""))
            ends_soon(self.verdict, velto, self.group, self.args.velto_address)
        finally:
            velto.stop()

    def device_as_wave(self, device):
        """The wave file is a device that never ends: a message asks for the
        sound, and velto still ends cleanly (an ASan build reports what the
        sound's loader would leak as a failed exit)."""
        velto = Velto(self.args.velto, self.args.velto_netns, self.args.work, "device", PORT,
                      settings=["RINGFLAG=3", "RING=0", f"WAVEFILE={device}"])
        try:
            if not self.verdict(self.online() is not None, f"velto with {device} came online"):
                return
            chat = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            chat.sendto(wire.build(wire.CMD_MESSAGE, 0, 0, "mallory", "鳴るか"), self.target)
            chat.close()
            self.verdict(query_answered(self.target, GIVE_UP) is not None, "and answers")
            ends_soon(self.verdict, velto, self.group, self.args.velto_address)
        finally:
            velto.stop()

    def settings(self):
        config = os.path.join(self.args.work, "big-settings")
        os.makedirs(os.path.join(config, "Nubelic SOFT"))
        conf = os.path.join(config, "Nubelic SOFT", "velto.conf")
        log = os.path.join(self.args.work, "big-settings.log")
        text = ("[Velto_Conf]\nLOGFLAG=1\nLOGNAME=%s\nWINSAVE=1\nRESMESSAGE=%s\n"
                % (log, "x" * (2 * 1024 * 1024))).encode()
        with open(conf, "wb") as f:
            f.write(text)
        velto = Velto(self.args.velto, self.args.velto_netns, self.args.work, "settings", PORT,
                      extra_env=[f"XDG_CONFIG_HOME={config}"])
        try:
            if not self.verdict(self.online() is not None, "velto came online with them"):
                return
            self.verdict(query_answered(self.target, GIVE_UP) is not None, "and answers")
            self.verdict.ends_with_leave(velto, self.group, self.args.velto_address, GIVE_UP)
        finally:
            velto.stop()
        self.verdict(not os.path.exists(log), "a settings file of 2 MB is not read")
        with open(conf, "rb") as f:
            self.verdict(f.read() == text, "nor written at the end")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    add_target_arguments(parser)
    args = parser.parse_args()
    if not in_private_namespace():
        print("SKIPPED: hostile_text.py runs only inside a private namespace made by netns.sh")
        return 1
    run = Run(args)
    run.lines_and_fifo()
    run.device_as_wave("/dev/zero")
    run.settings()
    return 1 if run.verdict.failures else 0


if __name__ == "__main__":
    sys.exit(main())
