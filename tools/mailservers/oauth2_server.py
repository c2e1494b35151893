#!/usr/bin/python3
"""A small OAuth2 authorization server for the tests of ORVAN Mail (127.0.0.1 only).

    oauth2_server.py --dir DIR [--user NAME] [--expires-in SECONDS]

GET  /authorize   approves at once: answers 302 to redirect_uri with code and state
                  (response_type=code, PKCE with code_challenge_method=S256 required).
POST /token       grant_type=authorization_code (checks client_id, redirect_uri and the
                  PKCE verifier against the challenge) or grant_type=refresh_token.
POST /introspect  RFC 7662: {"active": true, "username": NAME} for a live access token.

--port 0 (the default) takes a free port; once listening, the port is written to DIR/port.
A file DIR/revoke makes every refresh token invalid (invalid_grant); a file DIR/expire makes
every access token issued so far inactive. Every request is appended to DIR/requests.log
(method, path and grant type; never a token).
"""
import argparse
import base64
import hashlib
import http.server
import json
import os
import secrets
import signal
import socket
import threading
import time
import urllib.parse


class State:
    def __init__(self, root, user, expires_in):
        self.root = root
        self.user = user
        self.expires_in = expires_in
        self.lock = threading.Lock()
        self.codes = {}  # code -> (client_id, redirect_uri, challenge)
        self.refresh_tokens = set()
        self.access_tokens = {}  # token -> (issued, expires)

    def flag(self, name):
        return os.path.exists(os.path.join(self.root, name))

    def log(self, line):
        with open(os.path.join(self.root, "requests.log"), "a", encoding="utf-8") as f:
            f.write(line + "\n")

    def issue(self, with_refresh):
        access = secrets.token_urlsafe(24)
        now = time.time()
        self.access_tokens[access] = (now, now + self.expires_in)
        answer = {"access_token": access, "token_type": "Bearer", "expires_in": self.expires_in}
        if with_refresh:
            refresh = secrets.token_urlsafe(24)
            self.refresh_tokens.add(refresh)
            answer["refresh_token"] = refresh
        return answer

    def active(self, token):
        issued = self.access_tokens.get(token)
        if issued is None or time.time() >= issued[1]:
            return False
        expire_file = os.path.join(self.root, "expire")
        return not (os.path.exists(expire_file) and issued[0] <= os.path.getmtime(expire_file))


def s256(verifier):
    digest = hashlib.sha256(verifier.encode("ascii")).digest()
    return base64.urlsafe_b64encode(digest).rstrip(b"=").decode("ascii")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    @property
    def state(self):
        return self.server.state

    def send_json(self, status, body):
        data = json.dumps(body).encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path != "/authorize":
            self.send_json(404, {"error": "not_found"})
            return
        query = dict(urllib.parse.parse_qsl(url.query))
        self.state.log("GET /authorize")
        redirect = query.get("redirect_uri", "")
        if (query.get("response_type") != "code" or query.get("code_challenge_method") != "S256"
                or not query.get("code_challenge") or not redirect.startswith("http://127.0.0.1:")):
            self.send_json(400, {"error": "invalid_request"})
            return
        code = secrets.token_urlsafe(16)
        with self.state.lock:
            self.state.codes[code] = (query.get("client_id"), redirect, query["code_challenge"])
        target = redirect + "?" + urllib.parse.urlencode({"code": code, "state": query.get("state", "")})
        self.send_response(302)
        self.send_header("Location", target)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def read_form(self):
        length = int(self.headers.get("Content-Length", "0"))
        return dict(urllib.parse.parse_qsl(self.rfile.read(length).decode("utf-8")))

    def do_POST(self):
        path = urllib.parse.urlsplit(self.path).path
        form = self.read_form()
        if path == "/token":
            self.state.log("POST /token " + form.get("grant_type", ""))
            status, body = self.token(form)
            self.send_json(status, body)
        elif path == "/introspect":
            self.state.log("POST /introspect")
            with self.state.lock:
                active = self.state.active(form.get("token", ""))
            self.send_json(200, {"active": True, "username": self.state.user} if active
                           else {"active": False})
        else:
            self.send_json(404, {"error": "not_found"})

    def token(self, form):
        grant = form.get("grant_type")
        with self.state.lock:
            if grant == "authorization_code":
                entry = self.state.codes.pop(form.get("code", ""), None)
                if entry is None:
                    return 400, {"error": "invalid_grant"}
                client_id, redirect, challenge = entry
                if (form.get("client_id") != client_id or form.get("redirect_uri") != redirect
                        or s256(form.get("code_verifier", "")) != challenge):
                    return 400, {"error": "invalid_grant", "error_description": "PKCE check failed"}
                return 200, self.state.issue(with_refresh=True)
            if grant == "refresh_token":
                if self.state.flag("revoke") or form.get("refresh_token") not in self.state.refresh_tokens:
                    return 400, {"error": "invalid_grant", "error_description": "Token revoked"}
                return 200, self.state.issue(with_refresh=False)
        return 400, {"error": "unsupported_grant_type"}


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dir", required=True)
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--user", default="alice")
    ap.add_argument("--expires-in", type=int, default=3600)
    args = ap.parse_args()
    root = os.path.abspath(args.dir)
    os.makedirs(root, exist_ok=True)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port or free_port()), Handler)
    server.state = State(root, args.user, args.expires_in)
    signal.signal(signal.SIGTERM, lambda *_: threading.Thread(target=server.shutdown).start())
    port_file = os.path.join(root, "port")
    with open(port_file + ".tmp", "w") as f:
        f.write("%d\n" % server.server_address[1])
    os.rename(port_file + ".tmp", port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
