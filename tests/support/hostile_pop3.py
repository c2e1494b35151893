#!/usr/bin/python3
"""A POP3 server on 127.0.0.1 that misbehaves as a test tells it to.

The mailbox is the files of DIR/mail, in the order of their names; a message's unique id is
its file name. Deletions become final with QUIT, as RFC 1939 says: a connection that ends
otherwise leaves the mailbox as it was. Connections are served one after the other. The
port goes to DIR/pop3.port once the server listens.
"""

import argparse
import os
import socket
import time

CRLF = b"\r\n"


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--user", default="bob")
    parser.add_argument("--password", default="pw")
    parser.add_argument("--stat-count", type=int, help="the count STAT gives instead")
    parser.add_argument("--refuse-retr", action="store_true", help="-ERR to every RETR")
    parser.add_argument("--refuse-pass", help="-ERR with this text to every PASS")
    parser.add_argument("--list-size", action="append", default=[],
                        help="N=TEXT: the LIST line of message N gives TEXT as its size")
    parser.add_argument("--grow", action="append", default=[],
                        help="N=BYTES: message N arrives BYTES longer than listed")
    parser.add_argument("--capa", default="USER,UIDL,TOP,PIPELINING",
                        help="capabilities before the login (after it UIDL is always there)")
    parser.add_argument("--cuts", default="",
                        help="a,b,...: connection k is cut after the server sent cut k bytes")
    return parser.parse_args()


def pairs(items):
    result = {}
    for item in items:
        number, value = item.split("=", 1)
        result[int(number)] = value
    return result


class Cut(Exception):
    pass


class Connection:
    def __init__(self, sock, cut_after):
        self.sock = sock
        self.reader = sock.makefile("rb")
        self.cut_after = cut_after
        self.sent = 0

    def send(self, data):
        if self.cut_after is not None and self.sent + len(data) >= self.cut_after:
            self.sock.sendall(data[: self.cut_after - self.sent])
            raise Cut()
        self.sock.sendall(data)
        self.sent += len(data)

    def line(self, text):
        self.send(text.encode("latin-1") + CRLF)

    def block(self, data, trickle=False):
        """Sends data dot-stuffed with the end line; trickled: in pieces with pauses, so the
        client sees it grow before the end line comes."""
        lines = data.split(CRLF)
        if lines and lines[-1] == b"":
            lines.pop()
        stuffed = [b"." + l if l.startswith(b".") else l for l in lines]
        text = b"".join(l + CRLF for l in stuffed) + b"." + CRLF
        piece = 16384 if trickle else len(text)
        for start in range(0, len(text), piece):
            self.send(text[start:start + piece])
            if trickle:
                time.sleep(0.01)

    def read_command(self):
        raw = self.reader.readline(1000)
        if not raw:
            return None
        return raw.rstrip(b"\r\n").decode("latin-1")


class Mailbox:
    def __init__(self, folder):
        self.folder = folder
        self.names = sorted(os.listdir(folder))

    def data(self, number):
        with open(os.path.join(self.folder, self.names[number - 1]), "rb") as f:
            return f.read()


def listing(mailbox, deleted, field):
    text = b""
    for n in range(1, len(mailbox.names) + 1):
        if n not in deleted:
            text += ("%d %s" % (n, field(n))).encode() + CRLF
    return text + b"." + CRLF


def serve(conn, options, mailbox):
    sizes = pairs(options.list_size)
    grow = {n: int(v) for n, v in pairs(options.grow).items()}
    deleted = set()
    logged_in = False
    count = len(mailbox.names)

    def number_of(argument):
        try:
            n = int(argument)
        except ValueError:
            return None
        return n if 1 <= n <= count and n not in deleted else None

    conn.line("+OK hostile POP3 ready")
    while True:
        command = conn.read_command()
        if command is None:
            return
        word, _, argument = command.partition(" ")
        word = word.upper()
        if word == "CAPA":
            names = options.capa.split(",") if options.capa else []
            if logged_in and "UIDL" not in names:
                names.append("UIDL")
            conn.line("+OK")
            conn.send(b"".join(n.encode() + CRLF for n in names) + b"." + CRLF)
        elif word == "USER":
            conn.line("+OK" if argument == options.user else "-ERR unknown user")
        elif word == "PASS" and options.refuse_pass:
            conn.line("-ERR " + options.refuse_pass)
        elif word == "PASS":
            logged_in = argument == options.password
            conn.line("+OK logged in" if logged_in else "-ERR [AUTH] wrong password")
        elif word == "STAT":
            total = sum(len(mailbox.data(n)) for n in range(1, count + 1))
            shown = options.stat_count if options.stat_count is not None else count
            conn.line("+OK %d %d" % (shown, total))
        elif word == "LIST":
            conn.line("+OK")
            conn.send(listing(mailbox, deleted,
                              lambda n: sizes.get(n, str(len(mailbox.data(n))))))
        elif word == "UIDL":
            conn.line("+OK")
            conn.send(listing(mailbox, deleted, lambda n: mailbox.names[n - 1]))
        elif word in ("RETR", "TOP"):
            n = number_of(argument.split(" ")[0])
            if n is None or (word == "RETR" and options.refuse_retr):
                conn.line("-ERR no such message")
                continue
            data = mailbox.data(n)
            if word == "TOP":
                data = data.split(CRLF + CRLF)[0] + CRLF
            elif n in grow:
                data += (b"x" * 76 + CRLF) * (grow[n] // 78 + 1)
            conn.line("+OK")
            conn.block(data, trickle=n in grow)
        elif word == "DELE":
            n = number_of(argument)
            if n is None:
                conn.line("-ERR no such message")
            else:
                deleted.add(n)
                conn.line("+OK deleted")
        elif word == "QUIT":
            for n in deleted:
                os.remove(os.path.join(mailbox.folder, mailbox.names[n - 1]))
            conn.line("+OK bye")
            return
        else:
            conn.line("-ERR unknown command")


def main():
    options = parse_arguments()
    cuts = [int(c) for c in options.cuts.split(",") if c]
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    port_file = os.path.join(options.dir, "pop3.port")
    with open(port_file + ".new", "w") as f:
        f.write(str(listener.getsockname()[1]))
    os.rename(port_file + ".new", port_file)
    connections = 0
    while True:
        sock, _ = listener.accept()
        cut_after = cuts[connections] if connections < len(cuts) else None
        connections += 1
        conn = Connection(sock, cut_after)
        try:
            serve(conn, options, Mailbox(os.path.join(options.dir, "mail")))
        except (Cut, OSError):
            pass
        finally:
            try:
                sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            sock.close()


if __name__ == "__main__":
    main()
