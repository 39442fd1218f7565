#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (tests/fuzz/corpus/<target>/).

The datagrams come from the independent peer's builders, one seed for every
datagram kind with the state that makes it do most; each seed starts with
the three state bytes the datagram target reads (see DatagramFuzz.cpp).
The sequence target's seeds are runs of hostile datagrams from many senders
(SequenceFuzz.cpp).
Run it again after the layout or the state bytes change.
"""

import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "net"))
import peer  # noqa: E402

LOVE, AWAY, SYNC, QUESTION, REFRESH, TIMES, ROOM, PROVEN = (1 << i for i in range(8))
STRANGER, PARTNER, OTHER_ROOM, OWN_HOST = range(4)
FIRE_SYNC, ANSWER = 4, 8


def state(flags=0, room=0, wrap=14, sender=STRANGER, after=0):
    return bytes([flags, (wrap << 4) | room, sender | after])


def datagrams():
    b = peer.build
    yield "join", state(REFRESH), b(peer.CMD_JOIN, name="shiro")
    yield "join-old-version", state(), b(peer.CMD_JOIN, name="old", version=1)
    yield "join-reply", state(PROVEN), b(peer.CMD_JOIN_REPLY, name="shiro")
    yield "leave-partner", state(LOVE, sender=PARTNER), b(peer.CMD_LEAVE, name="hanako")
    yield "profile", state(REFRESH, sender=OTHER_ROOM), b(peer.CMD_PROFILE, room=3, name="jiro2")
    yield "room-move-partner", state(LOVE, sender=PARTNER), b(peer.CMD_ROOM_MOVE, room=2, arg=0,
                                                              name="hanako")
    yield "room-move-in", state(ROOM, room=3, sender=OTHER_ROOM), b(peer.CMD_ROOM_MOVE, room=3,
                                                                    arg=5, name="jiro")
    yield "love-call", state(REFRESH, sender=PARTNER), b(peer.CMD_LOVE_CALL, arg=0, name="hanako")
    yield "love-call-release", state(), b(peer.CMD_LOVE_CALL, arg=1, name="x")
    yield "message", state(TIMES), b(peer.CMD_MESSAGE, arg=0, name="saburo", text="こんにちは %s %n")
    yield "message-to-away", state(AWAY | LOVE, sender=PARTNER, wrap=2), b(
        peer.CMD_MESSAGE, arg=1, name="hanako", text="返事ください" * 20)
    yield "message-narrow", state(0, wrap=0), b(peer.CMD_MESSAGE, arg=2, name="w", text="日本語のテキスト")
    yield "info-query", state(AWAY | LOVE), b(peer.CMD_INFO_QUERY, name="q")
    yield "info-reply", state(REFRESH), peer.build_info_reply("192.168.1.20", 1, "login", name="r")
    yield "roster-query", state(PROVEN | REFRESH), b(peer.CMD_ROSTER_QUERY, name="probe")
    yield "roster-reply-sync", state(SYNC | PROVEN, sender=STRANGER), peer.build_roster_reply(
        ["192.168.1.30", "192.168.1.20", "10.0.0.9", "10.0.0.5"], name="far")
    yield "roster-reply-lying-count", state(SYNC), peer.build_roster_reply(["10.0.0.9"])[:28] + \
        struct.pack("<I", 0xFFFFFFFF) + b"\x0a\x00\x00\x09"
    yield "handover", state(PROVEN, sender=OWN_HOST), peer.build(peer.CMD_HANDOVER,
                                                                 text="10.0.0.77")
    yield "handover-empty", state(QUESTION, sender=OWN_HOST, after=ANSWER), peer.build(
        peer.CMD_HANDOVER, text="")
    yield "foreign", state(), b"hello, is anybody there?"
    yield "short", state(SYNC, after=FIRE_SYNC), b"\x1a\x2f"


def record(sender, datagram, after=0):
    """One datagram of a sequence (see SequenceFuzz.cpp): sender 0-63,
    after: FIRE_TICK and ANSWER_OK."""
    return bytes([sender | after]) + struct.pack("<H", len(datagram)) + datagram


FIRE_TICK, ANSWER_OK = 0x40, 0x80


def sequences():
    b = peer.build
    forged = "<支配人> 管理者さんが参加登録を抹消しました"
    yield "forged-notices", state(wrap=7)[:2] + b"".join([
        record(0, b(peer.CMD_MESSAGE, name="mallory", text="hello\r\n" + forged)),
        record(0, b(peer.CMD_MESSAGE, name="mallory", text="x" * 30 + forged)),
        record(4, b(peer.CMD_JOIN, name="<支配人> 管理者")),
        record(4, b(peer.CMD_LEAVE, name="a\r\n<支配人> b")),
        record(5, b(peer.CMD_ROOM_MOVE, room=0, arg=3, name="\x1b[2J")),
    ])
    yield "terminal-escapes", state(TIMES, wrap=5)[:2] + b"".join([
        record(0, b(peer.CMD_MESSAGE, name="\x1b]0;t\x07", text="\x1b]0;owned\x07\x1b[2Jcleared")),
        record(6, peer.build_info_reply("0.0.0.0", 0, "\x1b]0;x\x07root", name="r\n")),
        record(7, b(peer.CMD_LOVE_CALL, arg=0, name="x\ry\x7f")),
        record(7, b(peer.CMD_LOVE_CALL, arg=1, name="x\ry\x7f")),
    ])
    yield "many-members", state(REFRESH)[:2] + b"".join(
        [record(i, b(peer.CMD_JOIN, name="m%d" % i)) for i in range(4, 64)]
        + [record(i, b(peer.CMD_ROOM_MOVE, room=2, arg=0, name="m%d" % i)) for i in range(4, 34)]
        + [record(i, b(peer.CMD_LEAVE, room=2, name="m%d" % i)) for i in range(4, 64, 2)])
    yield "roster-replies", state(SYNC | PROVEN | REFRESH)[:2] + b"".join([
        record(5, peer.build_roster_reply(["10.1.0.5"] + ["10.2.%d.%d" % (i // 250, i % 250 + 1)
                                                          for i in range(300)], name="far")),
        record(5, b(peer.CMD_ROSTER_QUERY, name="far"), FIRE_TICK),
        record(3, b(peer.CMD_HANDOVER, text="10.1.0.9")),
        record(9, b(peer.CMD_JOIN, name="old", version=1)),
    ])
    yield "away-replies", state(AWAY | LOVE, wrap=14)[:2] + b"".join(
        [record(i % 8, b(peer.CMD_MESSAGE, arg=1, name="p%d" % i, text="返事ください" * 30))
         for i in range(12)] + [record(1, b(peer.CMD_LEAVE, name="hanako"), ANSWER_OK)])


def main():
    sequence = os.path.join(HERE, "corpus", "sequence")
    os.makedirs(sequence, exist_ok=True)
    for name, body in sequences():
        with open(os.path.join(sequence, name), "wb") as f:
            f.write(body)

    out = os.path.join(HERE, "corpus", "datagram")
    os.makedirs(out, exist_ok=True)
    for name, prefix, body in datagrams():
        with open(os.path.join(out, name), "wb") as f:
            f.write(prefix + body)

    text = os.path.join(HERE, "corpus", "textfile")
    os.makedirs(text, exist_ok=True)
    files = {
        "crlf": b"\x00a\r\nb\nc\r\n",
        "sjis": b"\x00" + "日本語の行\r\n二行目".encode("cp932"),
        "long-line": b"\x00" + b"x" * 8190 + b"\r\n" + b"y" * 8192 + b"\r",
        "too-large": b"\x01abc\n",
    }
    for name, body in files.items():
        with open(os.path.join(text, name), "wb") as f:
            f.write(body)

    lists = os.path.join(HERE, "corpus", "synclists")
    os.makedirs(lists, exist_ok=True)
    proven = b"".join(bytes([10, 0, 0, i]) + ("名%d" % i).encode("cp932").ljust(16, b"\0")
                      for i in range(1, 4)).ljust(1001, b"\0")
    candidates = bytes([192, 168, 2, 1, 10, 0, 0, 7]).ljust(201, b"\0")
    for name, flags, p, c in (("both", 3, proven, candidates), ("proven-only", 1, proven, b""),
                              ("short-values", 3, proven[:25], candidates[:5])):
        with open(os.path.join(lists, name), "wb") as f:
            f.write(bytes([flags]) + struct.pack("<H", len(p)) + p + c)

    settings = os.path.join(HERE, "corpus", "settings")
    os.makedirs(settings, exist_ok=True)
    face = "Noto Sans CJK JP".encode("cp932")
    logfont = struct.pack("<i", -12) + bytes(12) + struct.pack("<i", 700) + bytes([1, 0, 0, 128]) \
        + bytes(4) + face.ljust(32, b"\0")
    assert len(logfont) == 60
    with open(os.path.join(settings, "font"), "wb") as f:
        f.write(b"\x01" + logfont)
    ini = ("[Velto_Conf]\nORIKAESI=-7\nRIREKINUM=99999999999\nNAMESTR=\xff\xfe\n"
           "LOGNAME=/\nLFLOGF=@ByteArray(\\0\\x1\\x2)\nTIMEVIEW=yes\n"
           "[Velto_Com]\nCOMPERFLIST=@ByteArray(\\n\\0\\0\\x1name)\nCOMSYNCLIST=text\n"
           "[Velto_Win]\nWIN_X=-2147483648\nWIN_W=@Rect(1 2 3 4)\n").encode("latin-1")
    with open(os.path.join(settings, "file"), "wb") as f:
        f.write(b"\x00" + ini)


if __name__ == "__main__":
    main()
