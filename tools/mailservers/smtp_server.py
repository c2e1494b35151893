#!/usr/bin/python3
"""A local SMTP server for the tests and the demo of ORVAN Mail (aiosmtpd, 127.0.0.1 only).

    smtp_server.py --dir DIR [--port N] [--security plain|starttls|tls --cert PEM --key PEM]
                   [--auth-required] [--auth-mechanisms LOGIN,PLAIN] [--refuse-starttls]
                   [--drop none|at-dot|after-accept] [--oauth2-introspect URL]

DIR/users holds the accounts, one "name:password" a line (a "{PLAIN}" scheme in front of the
password is allowed, so a Dovecot passwd-file serves both servers). AUTH PLAIN and LOGIN are
checked against it (--auth-mechanisms limits what the server offers). A recipient is accepted when its local part names a user; others are
refused at RCPT with 550. Each accepted message is stored exactly as received after DATA
(transparency dots removed, nothing added) as one file in DIR/mail/<user>/Maildir/new, so a
POP3 server can hand it out again.

--port 0 (the default) takes a free port. Once the server listens, its port is written to
DIR/smtpd.port; every command line it receives is appended to DIR/smtpd.transcript (secrets
of AUTH masked). SIGTERM or SIGINT stop it.

--oauth2-introspect adds AUTH OAUTHBEARER (RFC 7628) and XOAUTH2: the bearer token is checked
at that RFC 7662 introspection URL (http://127.0.0.1 only), whose "username" must be the user
the client names. A refused token is answered with the mechanism's error challenge, then 535.

--refuse-starttls offers STARTTLS but answers it with 454. --drop cuts the connection at the
end of a message: at-dot before any reply (the message is not stored), after-accept right
after the positive reply.
"""
import argparse
import asyncio
import base64
import binascii
import hmac
import itertools
import json
import logging
import os
import signal
import socket
import ssl
import sys
import threading
import time
import urllib.parse
import urllib.request
import warnings

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import MISSING, SMTP, AuthResult, LoginPassword

log = logging.getLogger("orvan.smtpd")
warnings.filterwarnings("ignore", message="Requiring AUTH while not requiring TLS")


def load_users(path):
    users = {}
    if not os.path.exists(path):
        return users
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if not line or line.startswith("#") or ":" not in line:
                continue
            name, password = line.split(":", 2)[:2]
            if password.startswith("{PLAIN}"):
                password = password[len("{PLAIN}"):]
            users[name.lower()] = password
    return users


def local_part(address):
    return address.rsplit("@", 1)[0].lower()


class MaildirHandler:
    def __init__(self, root, users, drop, bearer=None):
        if bearer is not None:
            self.auth_OAUTHBEARER = bearer.auth_OAUTHBEARER
            self.auth_XOAUTH2 = bearer.auth_XOAUTH2
        self.root = root
        self.users = users
        self.drop = drop
        self.seq = itertools.count(1)

    def maildir(self, user):
        path = os.path.join(self.root, user, "Maildir")
        for sub in ("tmp", "new", "cur"):
            os.makedirs(os.path.join(path, sub), exist_ok=True)
        return path

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if local_part(address) not in self.users:
            return "550 5.1.1 <%s>: Recipient address rejected: User unknown" % address
        envelope.rcpt_tos.append(address)
        return "250 2.1.5 OK"

    def deliver(self, user, data):
        folder = self.maildir(user)
        now = time.time()
        name = "%d.M%06dP%dQ%d.orvan" % (int(now), int(now % 1 * 1e6), os.getpid(),
                                          next(self.seq))
        temporary = os.path.join(folder, "tmp", name)
        with open(temporary, "wb") as f:
            f.write(data)
            f.flush()
            os.fsync(f.fileno())
        os.rename(temporary, os.path.join(folder, "new", "%s,S=%d" % (name, len(data))))

    async def handle_DATA(self, server, session, envelope):
        if self.drop == "at-dot":
            server.transport.abort()
            return "421 4.3.0 connection dropped"
        for user in sorted({local_part(rcpt) for rcpt in envelope.rcpt_tos}):
            self.deliver(user, envelope.original_content)
        if self.drop == "after-accept":
            asyncio.get_running_loop().call_soon(server.transport.close)
        return "250 2.0.0 OK: queued"


def introspect(url, token):
    """The user name the introspection endpoint gives for a live token, else None."""
    data = urllib.parse.urlencode({"token": token}).encode("ascii")
    with urllib.request.urlopen(url, data=data, timeout=10) as answer:
        result = json.load(answer)
    return result.get("username") if result.get("active") is True else None


def bearer_fields(mechanism, response):
    """(user, token) of an OAUTHBEARER or XOAUTH2 client response, or (None, None)."""
    text = response.decode("utf-8", "replace")
    fields = text.split("\x01")
    user = token = None
    if mechanism == "OAUTHBEARER":
        header = fields[0].split(",")
        if len(header) >= 2 and header[1].startswith("a="):
            user = header[1][2:].replace("=2C", ",").replace("=3D", "=")
    for field in fields[1:] if mechanism == "OAUTHBEARER" else fields:
        if field.startswith("user="):
            user = field[5:]
        elif field.startswith("auth=Bearer "):
            token = field[len("auth=Bearer "):]
    return user, token


class BearerAuth:
    """AUTH OAUTHBEARER and XOAUTH2 as handler hooks of aiosmtpd."""

    def __init__(self, introspection_url):
        self.url = introspection_url

    async def auth_OAUTHBEARER(self, server, args):
        return await self.bearer(server, args, "OAUTHBEARER")

    async def auth_XOAUTH2(self, server, args):
        return await self.bearer(server, args, "XOAUTH2")

    async def bearer(self, server, args, mechanism):
        if len(args) > 1:
            try:
                response = base64.b64decode(args[1], validate=True)
            except binascii.Error:
                return AuthResult(success=False, handled=False)
        else:
            response = await server.challenge_auth("")
            if response is MISSING:
                return AuthResult(success=False, handled=True)
        user, token = bearer_fields(mechanism, response)
        owner = introspect(self.url, token) if token else None
        ok = user is not None and owner is not None and owner.lower() == user.lower()
        log.info("AUTH %s user=%s %s", mechanism, user, "ok" if ok else "FAILED")
        if ok:
            return AuthResult(success=True, auth_data=LoginPassword(user.encode(), b""))
        error = ({"status": "invalid_token"} if mechanism == "OAUTHBEARER"
                 else {"status": "401", "schemes": "bearer"})
        await server.challenge_auth(json.dumps(error))
        return AuthResult(success=False, handled=False)


class RefusingStartTls(SMTP):
    async def smtp_STARTTLS(self, arg):
        await self.push("454 4.7.0 TLS not available due to local problem")


class ServerController(Controller):
    def __init__(self, handler, refuse_starttls, **kwargs):
        self.refuse_starttls = refuse_starttls
        super().__init__(handler, **kwargs)

    def factory(self):
        smtp_class = RefusingStartTls if self.refuse_starttls else SMTP
        return smtp_class(self.handler, **self.SMTP_kwargs)


class TranscriptHandler(logging.Handler):
    """Writes every command line aiosmtpd reads (its "peer >> line" records) to a file."""

    def __init__(self, path):
        super().__init__()
        self.path = path

    def emit(self, record):
        if record.msg != "%r >> %r" or len(record.args) != 2:
            return
        line = record.args[1]
        text = line.decode("utf-8", "replace") if isinstance(line, bytes) else str(line)
        with open(self.path, "a", encoding="utf-8") as f:
            f.write(text + "\n")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def tls_context(cert, key):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    return context


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dir", required=True)
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--security", choices=("plain", "starttls", "tls"), default="plain")
    ap.add_argument("--cert")
    ap.add_argument("--key")
    ap.add_argument("--auth-required", action="store_true")
    ap.add_argument("--auth-mechanisms", default="LOGIN,PLAIN")
    ap.add_argument("--refuse-starttls", action="store_true")
    ap.add_argument("--drop", choices=("none", "at-dot", "after-accept"), default="none")
    ap.add_argument("--oauth2-introspect")
    args = ap.parse_args()

    root = os.path.abspath(args.dir)
    logging.basicConfig(level=logging.INFO, stream=sys.stderr,
                        format="%(asctime)s %(name)s %(levelname)s %(message)s")
    aiosmtpd_log = logging.getLogger("mail.log")
    aiosmtpd_log.setLevel(logging.INFO)
    aiosmtpd_log.propagate = False
    aiosmtpd_log.addHandler(TranscriptHandler(os.path.join(root, "smtpd.transcript")))

    users = load_users(os.path.join(root, "users"))

    def authenticator(server, session, envelope, mechanism, auth_data):
        if not isinstance(auth_data, LoginPassword):
            return AuthResult(success=False, handled=False)
        user = auth_data.login.decode("utf-8", "replace").lower()
        password = auth_data.password.decode("utf-8", "replace")
        ok = user in users and hmac.compare_digest(users[user].encode(), password.encode())
        log.info("AUTH %s user=%s %s", mechanism, user, "ok" if ok else "FAILED")
        return AuthResult(success=ok, handled=False)

    bearer = BearerAuth(args.oauth2_introspect) if args.oauth2_introspect else None
    offered = set(args.auth_mechanisms.upper().split(","))
    context = tls_context(args.cert, args.key) if args.security != "plain" else None
    port = args.port or free_port()
    controller = ServerController(
        MaildirHandler(os.path.join(root, "mail"), users, args.drop, bearer),
        args.refuse_starttls,
        hostname="127.0.0.1", port=port, server_hostname="localhost",
        ident="ORVAN Mail test SMTP server",
        ssl_context=context if args.security == "tls" else None,
        tls_context=context if args.security == "starttls" else None,
        authenticator=authenticator, auth_required=args.auth_required,
        auth_exclude_mechanism={"LOGIN", "PLAIN", "OAUTHBEARER", "XOAUTH2"} - offered,
        auth_require_tls=False, data_size_limit=64 * 1024 * 1024)

    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    controller.start()
    port_file = os.path.join(root, "smtpd.port")
    with open(port_file + ".tmp", "w") as f:
        f.write("%d\n" % port)
    os.rename(port_file + ".tmp", port_file)
    log.info("listening on 127.0.0.1:%d (%s)", port, args.security)
    while not stop.wait(3600):
        pass
    controller.stop()


if __name__ == "__main__":
    main()
