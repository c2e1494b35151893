"""The demo's mail servers (Dovecot POP3 and the local SMTP server on 127.0.0.1, through
tools/mailservers/demo.sh) and a picture server that counts every request it gets."""
import base64
import os
import shutil
import subprocess
import tempfile
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

# A 1x1 transparent PNG.
PICTURE = base64.b64decode(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==")


class DemoMailServers:
    """POP3 and SMTP for demo@mail.localhost (password "demo"); demo.sh adds the account."""

    def __init__(self, source_dir, cli):
        self.script = os.path.join(source_dir, "tools", "mailservers", "demo.sh")
        # Dovecot keeps its sockets here: the path must stay short.
        self.dir = tempfile.mkdtemp(prefix="orv-jrn.", dir="/tmp")
        self.cli = cli

    def start(self, env):
        subprocess.run([self.script, "start", self.dir, self.cli], check=True, env=env,
                       timeout=120)

    def stop(self):
        subprocess.run([self.script, "stop", self.dir], timeout=60)
        shutil.rmtree(self.dir, ignore_errors=True)

    @property
    def maildir(self):
        return os.path.join(self.dir, "mail", "demo", "Maildir")

    def deliver(self, name, data):
        """Puts a message into the POP3 mailbox, owned as Dovecot's mail user needs it."""
        path = os.path.join(self.maildir, "new", name)
        with open(path, "wb") as f:
            f.write(data)
        if os.geteuid() == 0:
            shutil.chown(path, "mail", "mail")

    def pop3_sessions(self):
        """How many POP3 sessions have ended so far."""
        try:
            with open(os.path.join(self.dir, "log", "dovecot.log"), encoding="utf-8",
                      errors="replace") as f:
                return sum(1 for line in f if "pop3(" in line and "Disconnected" in line)
        except FileNotFoundError:
            return 0

    def smtp_commands(self):
        """Every command line the SMTP server received so far."""
        try:
            with open(os.path.join(self.dir, "smtpd.transcript"), encoding="utf-8") as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []


class PictureServer:
    """HTTP on 127.0.0.1: /pixel.png is a picture; every request is counted, whatever its path."""

    def __init__(self):
        self.requests = []
        lock = threading.Lock()
        requests = self.requests

        class Handler(BaseHTTPRequestHandler):
            def do_GET(self):
                with lock:
                    requests.append(self.path)
                if self.path == "/pixel.png":
                    self.send_response(200)
                    self.send_header("Content-Type", "image/png")
                    self.send_header("Content-Length", str(len(PICTURE)))
                    self.end_headers()
                    self.wfile.write(PICTURE)
                else:
                    self.send_error(404)

            do_HEAD = do_GET
            do_POST = do_GET

            def log_message(self, *args):
                pass

        self.server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.port = self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.server.shutdown()
        self.server.server_close()
