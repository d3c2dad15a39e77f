#!/usr/bin/env python3
"""xcount: counts what a client and the X server say to each other up to
the client's first drawing request.

    xcount.py DISPLAY_NUMBER PORT_DISPLAY OUT

It listens on TCP for display PORT_DISPLAY (port 6000 + PORT_DISPLAY), or
the first free one after it, which it writes on standard output ("ready N"),
passes one client's connection on to the local server DISPLAY_NUMBER, and
when the client sends its first drawing request (a PutImage, a fill, a
line, a copy, text) writes "round_trips R client_bytes C server_bytes S"
to OUT.  A round trip is a time the client sent something after the server
had answered it (the connection's set-up reply, a reply or an error): the
client waited for the answer before going on.  It then goes on passing
bytes until either side closes.
"""
import socket
import struct
import sys
import select

DRAWING = set(range(62, 73)) | {74, 75, 76, 77}


class Stream:
    """Splits one direction's bytes into the protocol's messages."""

    def __init__(self, first_size):
        self.buffer = b""
        self.first = first_size  # sizes the set-up message, then None
        self.order = "<"

    def messages(self, data):
        self.buffer += data
        out = []
        while True:
            size = self.size()
            if size is None or len(self.buffer) < size:
                return out
            out.append(self.buffer[:size])
            self.buffer = self.buffer[size:]

    def size(self):
        if self.first is not None:
            size = self.first(self)
            if size is not None:
                self.first = None
            return size
        return self.message_size()


def pad(n):
    return (n + 3) & ~3


class ClientStream(Stream):
    def __init__(self):
        super().__init__(ClientStream.setup_size)

    @staticmethod
    def setup_size(s):
        if len(s.buffer) < 12:
            return None
        s.order = "<" if s.buffer[0:1] == b"l" else ">"
        name, data = struct.unpack(s.order + "HH", s.buffer[6:10])
        return 12 + pad(name) + pad(data)

    def message_size(self):
        if len(self.buffer) < 4:
            return None
        (length,) = struct.unpack(self.order + "H", self.buffer[2:4])
        if length:
            return length * 4
        if len(self.buffer) < 8:  # BIG-REQUESTS: the length follows
            return None
        (length,) = struct.unpack(self.order + "I", self.buffer[4:8])
        return length * 4


class ServerStream(Stream):
    def __init__(self, order):
        super().__init__(ServerStream.setup_size)
        self.order = order

    @staticmethod
    def setup_size(s):
        if len(s.buffer) < 8:
            return None
        (length,) = struct.unpack(s.order + "H", s.buffer[6:8])
        return 8 + length * 4

    def message_size(self):
        if len(self.buffer) < 32:
            return None
        kind = self.buffer[0] & 0x7F
        if kind == 1 or kind == 35:  # a reply, a generic event
            (length,) = struct.unpack(self.order + "I", self.buffer[4:8])
            return 32 + length * 4
        return 32


def main():
    display, port_display, out_path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    # The first free display from PORT_DISPLAY on: another run may hold one.
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    for port_display in range(port_display, port_display + 100):
        try:
            listener.bind(("127.0.0.1", 6000 + port_display))
            break
        except OSError:
            continue
    listener.listen(1)
    print("ready %d" % port_display, flush=True)
    client, _ = listener.accept()
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.connect("/tmp/.X11-unix/X%d" % display)
    to_server, to_client = ClientStream(), None
    client_bytes = server_bytes = round_trips = 0
    answered = False
    counting = True
    server_messages = 0
    while True:
        ready, _, _ = select.select([client, server], [], [])
        for side in ready:
            data = side.recv(65536)
            if not data:
                return
            (server if side is client else client).sendall(data)
            if not counting:
                continue
            if side is client:
                for message in to_server.messages(data):
                    client_bytes += len(message)
                    if to_client is None:  # the set-up request
                        to_client = ServerStream(to_server.order)
                        continue
                    if answered:
                        round_trips += 1
                        answered = False
                    if message[0] in DRAWING:
                        counting = False
                        if server_messages == 0:
                            return  # the server's side never came through here
                        with open(out_path, "w") as out:
                            out.write("round_trips %d client_bytes %d server_bytes %d\n"
                                      % (round_trips, client_bytes, server_bytes))
                        break
            else:
                for message in to_client.messages(data):
                    server_bytes += len(message)
                    server_messages += 1
                    # The set-up reply, a reply or an error: an answer.
                    if server_messages == 1 or message[0] in (0, 1):
                        answered = True


if __name__ == "__main__":
    main()
