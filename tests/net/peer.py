#!/usr/bin/env python3
"""An independent chat participant for end-to-end tests.

It speaks the datagram layout on its own (a 28-byte little-endian header,
cp932 texts) so that a test can check what the real program puts on the wire
and feed it datagrams of its choice.

Command line:
  peer.py listen --port 30001 [--timeout 10] [--count 1] [--command 16] [--source 10.77.0.1]
                 [--orders FIFO]
      joins the group, prints {"event": "ready"} and then one JSON line per
      datagram; with --count it exits 0 after that many matching datagrams and
      1 if the timeout comes first. With --orders it also reads lines from
      that FIFO, each the arguments of a send (without --source-port)
      separated by tabs, and sends them from its own socket, printing
      {"event": "sent"} for each.
  peer.py send --to group|ADDRESS --port 30001 --command 64 [--room 0] [--arg 0]
               [--name NICK] [--text TEXT] [--roster A,B] [--hex BYTES] [--source-port P]

Library: build(), build_roster_reply(), build_info_reply(), parse() and Peer.
"""

import argparse
import json
import os
import select
import socket
import struct
import sys
import time

GROUP = "224.0.0.199"
MAGIC = 12058
VERSION = 12889
HEADER = struct.Struct("<HHHHHH16s")  # magic version command room arg reserved name
assert HEADER.size == 28

CMD_JOIN = 16
CMD_JOIN_REPLY = 17
CMD_LEAVE = 32
CMD_PROFILE = 49
CMD_ROOM_MOVE = 50
CMD_LOVE_CALL = 51
CMD_MESSAGE = 64
CMD_INFO_QUERY = 80
CMD_INFO_REPLY = 81
CMD_ROSTER_QUERY = 256
CMD_ROSTER_REPLY = 257
CMD_HANDOVER = 4097

COMMAND_NAMES = {
    CMD_JOIN: "JOIN",
    CMD_JOIN_REPLY: "JOIN_REPLY",
    CMD_LEAVE: "LEAVE",
    CMD_PROFILE: "PROFILE",
    CMD_ROOM_MOVE: "ROOM_MOVE",
    CMD_LOVE_CALL: "LOVE_CALL",
    CMD_MESSAGE: "MESSAGE",
    CMD_INFO_QUERY: "INFO_QUERY",
    CMD_INFO_REPLY: "INFO_REPLY",
    CMD_ROSTER_QUERY: "ROSTER_QUERY",
    CMD_ROSTER_REPLY: "ROSTER_REPLY",
    CMD_HANDOVER: "HANDOVER",
}
TEXT_COMMANDS = (CMD_MESSAGE, CMD_HANDOVER)


def encode(text):
    return text.encode("cp932")


def decode(raw):
    return raw.decode("cp932", errors="replace")


def until_nul(raw):
    end = raw.find(b"\0")
    return raw if end < 0 else raw[:end]


def name_field(name):
    raw = encode(name) if isinstance(name, str) else bytes(name)
    return raw[:15].ljust(16, b"\0")


def build(command, room=0, arg=0, name="", text=None, payload=None, version=VERSION):
    """A datagram: header, then the text with its NUL and the spare byte, or
    the given payload, or (neither) the two zero bytes of a control datagram."""
    header = HEADER.pack(MAGIC, version, command, room, arg, 0, name_field(name))
    if text is not None:
        body = (encode(text) if isinstance(text, str) else bytes(text)) + b"\0\0"
    elif payload is not None:
        body = bytes(payload)
    else:
        body = b"\0\0"
    return header + body


def build_roster_reply(addresses, room=0, name=""):
    """addresses: dotted texts, the sender's own first."""
    body = struct.pack("<I", len(addresses))
    body += b"".join(socket.inet_aton(a) for a in addresses)
    return build(CMD_ROSTER_REPLY, room, 0, name, payload=body + b"\0\0")


def build_info_reply(partner="0.0.0.0", away=0, login="", room=0, name=""):
    body = socket.inet_aton(partner) + struct.pack("<HH", away, 0)
    body += until_nul(encode(login))[:15].ljust(82, b"\0")
    return build(CMD_INFO_REPLY, room, 0, name, payload=body)


def parse(data):
    """A dict describing one received datagram; every field of the layout
    that the datagram holds, texts decoded from cp932."""
    out = {"length": len(data), "hex": data.hex()}
    if len(data) < 2 or struct.unpack_from("<H", data)[0] != MAGIC:
        out["legacy"] = True
        out["title"] = decode(until_nul(data[:32]))
        out["text"] = decode(until_nul(data[32:]))
        return out
    if len(data) < HEADER.size:
        out["short"] = True
        return out
    magic, version, command, room, arg, reserved, name = HEADER.unpack_from(data)
    out.update(
        magic=magic,
        version=version,
        command=command,
        command_name=COMMAND_NAMES.get(command, "UNKNOWN"),
        room=room,
        arg=arg,
        reserved=reserved,
        name=decode(until_nul(name)),
        name_hex=name.hex(),
    )
    payload = data[HEADER.size:]
    if command in TEXT_COMMANDS:
        out["text"] = decode(until_nul(payload))
    elif command == CMD_ROSTER_REPLY and len(payload) >= 4:
        count = struct.unpack_from("<I", payload)[0]
        complete = min(count, (len(payload) - 4) // 4)
        out["count"] = count
        out["addresses"] = [
            socket.inet_ntoa(payload[4 + 4 * i:8 + 4 * i]) for i in range(complete)
        ]
    elif command == CMD_INFO_REPLY and len(payload) >= 8:
        out["partner"] = socket.inet_ntoa(payload[0:4])
        out["away"] = struct.unpack_from("<H", payload, 4)[0]
        out["login"] = decode(until_nul(payload[8:]))
    return out


class Peer:
    """One UDP endpoint: bound to a port, optionally in the group."""

    def __init__(self, port, group=GROUP, bind_address=""):
        self.group = group
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind((bind_address, port))
        self.port = self.sock.getsockname()[1]
        if group:
            membership = socket.inet_aton(group) + socket.inet_aton("0.0.0.0")
            self.sock.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP, membership)
            self.sock.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_TTL, 7)

    def send(self, data, address, port):
        return self.sock.sendto(data, (self.group if address == "group" else address, port))

    def receive(self, timeout):
        """(data, (address, port), receipt time) or None when the timeout passes."""
        ready, _, _ = select.select([self.sock], [], [], timeout)
        if not ready:
            return None
        data, source = self.sock.recvfrom(65535)
        return data, source, time.time()

    def close(self):
        self.sock.close()


def emit(record):
    sys.stdout.write(json.dumps(record, ensure_ascii=False) + "\n")
    sys.stdout.flush()


class Orders:
    """Send orders, one line of tab-separated arguments each, from a FIFO
    that the listener holds open for writing too, so that it never reads an
    end of file between two writers."""

    def __init__(self, path, parser):
        self.fd = os.open(path, os.O_RDWR | os.O_NONBLOCK)
        self.parser = parser
        self.pending = b""

    def take(self):
        """The parsed orders that have come in whole."""
        self.pending += os.read(self.fd, 65536)
        *lines, self.pending = self.pending.split(b"\n")
        return [self.parser.parse_args(line.decode("utf-8").split("\t")) for line in lines if line]


def listen(args):
    peer = Peer(args.port, None if args.group == "none" else args.group)
    # A peer answers to the port it sent from; a second socket bound to the
    # same port would take those answers for as long as it is open. So what
    # the listener is told to send leaves from its own socket, as a real
    # peer's questions do.
    orders = None if args.orders is None else Orders(args.orders, args.send_parser)
    emit({"event": "ready", "port": peer.port, "t": time.time()})
    deadline = None if args.timeout is None else time.monotonic() + args.timeout
    matched = 0
    while args.count is None or matched < args.count:
        remaining = None if deadline is None else deadline - time.monotonic()
        if remaining is not None and remaining <= 0:
            break
        if orders is not None:
            ready, _, _ = select.select([peer.sock, orders.fd], [], [], remaining)
            if not ready:
                break
            if orders.fd in ready:
                for order in orders.take():
                    send_from(peer, order)
            if peer.sock not in ready:
                continue
        got = peer.receive(remaining)
        if got is None:
            break
        data, (address, port), when = got
        record = {"event": "datagram", "t": when, "from": address, "port": port}
        record.update(parse(data))
        if args.command is not None and record.get("command") != args.command:
            continue
        if args.source is not None and address != args.source:
            continue
        emit(record)
        matched += 1
    peer.close()
    if args.count is not None and matched < args.count:
        emit({"event": "timeout", "matched": matched, "t": time.time()})
        return 1
    return 0


def send_from(peer, args):
    if args.hex is not None:
        data = bytes.fromhex(args.hex)
    elif args.roster is not None:
        data = build_roster_reply(args.roster.split(","), args.room, args.name)
    else:
        data = build(args.command, args.room, args.arg, args.name, args.text)
    sent = peer.send(data, args.to, args.port)
    emit({"event": "sent", "to": args.to, "port": args.port, "from_port": peer.port,
          "bytes": sent, "t": time.time()})


def send(args):
    peer = Peer(args.source_port, GROUP if args.to == "group" else None)
    send_from(peer, args)
    peer.close()
    return 0


def add_send_arguments(p):
    p.add_argument("--to", required=True, help='"group" or an address')
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--command", type=int, default=CMD_JOIN)
    p.add_argument("--room", type=int, default=0)
    p.add_argument("--arg", type=int, default=0)
    p.add_argument("--name", default="")
    p.add_argument("--text")
    p.add_argument("--roster", help="comma-separated addresses for a roster reply")
    p.add_argument("--hex", help="raw datagram bytes instead of a built one")


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = parser.add_subparsers(dest="action", required=True)

    p = sub.add_parser("listen", help="print received datagrams as JSON lines")
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--group", default=GROUP, help='group to join, or "none"')
    p.add_argument("--timeout", type=float, help="seconds in all")
    p.add_argument("--count", type=int, help="exit after this many matching datagrams")
    p.add_argument("--command", type=int, help="only this command code")
    p.add_argument("--source", help="only datagrams from this address")
    p.add_argument("--orders", help="a FIFO of send orders, sent from the listening socket")
    order_parser = argparse.ArgumentParser(prog="order")
    add_send_arguments(order_parser)
    p.set_defaults(run=listen, send_parser=order_parser)

    p = sub.add_parser("send", help="send one datagram")
    add_send_arguments(p)
    p.add_argument("--source-port", type=int, default=0)
    p.set_defaults(run=send)

    args = parser.parse_args(argv)
    return args.run(args)


if __name__ == "__main__":
    sys.exit(main())
