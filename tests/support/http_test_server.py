#!/usr/bin/python3
"""A small HTTP(S) server on 127.0.0.1 for the HTTP client's tests.

    http_test_server.py --dir DIR [--cert PEM --key PEM]

Takes a free port and writes it to DIR/http.port once it listens; every request line it
receives is appended to DIR/requests.log. SIGTERM stops it. What it answers:

  /hop/N          302 to /hop/N-1 until N is 0, then 200 "arrived"
  /goto?URL       302 to URL
  /nolength       200, a body without Content-Length that ends when the connection closes
  /lf             200, a body with bare LF line ends
  /slow           200 headers, then one byte a second for a minute
  /big, /bignolength   200 with 10 MB, with and without Content-Length
  /echo           200, the request line, the header lines and the body as the body
  http://...      (a proxy request) like /echo
  anything else   the file DIR/files/<path>, or 404
"""
import argparse
import os
import signal
import ssl
import sys
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

BIG = 10 * 1024 * 1024


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def answer(self, status, body, headers=(), length=True):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        if length:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def record(self):
        with open(os.path.join(self.server.folder, "requests.log"), "a") as log:
            log.write(self.requestline + "\n")

    def echo(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length) if length else b""
        text = self.requestline + "\n" + str(self.headers) + body.decode("latin-1")
        self.answer(200, text.encode("latin-1"))

    def slow(self):
        self.send_response(200)
        self.end_headers()
        for _ in range(60):
            self.wfile.write(b".")
            self.wfile.flush()
            time.sleep(1)

    def serve_file(self):
        name = self.path.lstrip("/").split("?")[0]
        path = os.path.join(self.server.folder, "files", name)
        if "/.." in "/" + name or not os.path.isfile(path):
            self.answer(404, b"not found")
            return
        with open(path, "rb") as f:
            self.answer(200, f.read())

    def route(self):
        self.record()
        path = self.path
        if path.startswith("http://") or path == "/echo":
            self.echo()
        elif path.startswith("/hop/"):
            left = int(path[len("/hop/"):])
            if left > 0:
                self.answer(302, b"", [("Location", "/hop/%d" % (left - 1))])
            else:
                self.answer(200, b"arrived")
        elif path.startswith("/goto?"):
            self.answer(302, b"", [("Location", path[len("/goto?"):])])
        elif path == "/nolength":
            self.answer(200, b"line one\r\nline two\r\n", length=False)
        elif path == "/lf":
            self.answer(200, b"one\ntwo\n")
        elif path == "/slow":
            self.slow()
        elif path in ("/big", "/bignolength"):
            self.answer(200, b"x" * BIG, length=(path == "/big"))
        else:
            self.serve_file()

    def do_GET(self):
        self.route()

    def do_POST(self):
        self.route()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.folder = args.dir
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    port_file = os.path.join(args.dir, "http.port")
    with open(port_file + ".new", "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(port_file + ".new", port_file)
    try:
        server.serve_forever()
    except (BrokenPipeError, ConnectionResetError):
        pass


if __name__ == "__main__":
    main()
