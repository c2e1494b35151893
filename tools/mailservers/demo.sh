#!/usr/bin/env bash
# The demo's mail servers: a private Dovecot POP3 server and a local SMTP server on 127.0.0.1,
# both in DIR, sharing one mailbox (demo@mail.localhost, password "demo"): what is sent to it
# through SMTP is fetched back over POP3. The sample messages of assets/demo/pop3 wait in the
# mailbox, and orvmail-cli creates the account that talks to both over STARTTLS.
#
#   demo.sh start DIR CLI     starts both, fills the mailbox, adds the account with CLI
#   demo.sh stop DIR          stops what start started
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
samples="$here/../../assets/demo/pop3"

start() {
    local dir="$1" cli="$2"
    "$here/dovecot.sh" start "$dir" --user demo:demo >/dev/null
    # shellcheck disable=SC1091
    source "$dir/ports.env"
    local maildir="$dir/mail/demo/Maildir"
    local n=0
    for message in "$samples"/*.eml; do
        n=$((n + 1))
        cp "$message" "$maildir/new/$(date +%s).demo$n.localhost"
    done
    [ "$(id -u)" -ne 0 ] || chown -R mail:mail "$maildir"

    /usr/bin/python3 "$here/smtp_server.py" --dir "$dir" --security starttls \
        --cert "$dir/ssl/cert.pem" --key "$dir/ssl/key.pem" --auth-required \
        >"$dir/log/smtpd.log" 2>&1 &
    echo $! >"$dir/run/smtpd.pid"
    for _ in $(seq 100); do
        [ -s "$dir/smtpd.port" ] && break
        sleep 0.1
    done
    [ -s "$dir/smtpd.port" ] || { echo "demo.sh: the SMTP server did not start" >&2; exit 1; }

    printf 'demo\n' | "$cli" accounts add --name "Demo account" --address demo@mail.localhost \
        --pop3 "127.0.0.1:$POP3_PORT" --pop3-security starttls --user demo \
        --smtp "127.0.0.1:$(cat "$dir/smtpd.port")" --smtp-security starttls --smtp-auth \
        --ca-file "$dir/ssl/cert.pem" --password-stdin >/dev/null
}

stop() {
    local dir="$1"
    if [ -f "$dir/run/smtpd.pid" ]; then
        kill "$(cat "$dir/run/smtpd.pid")" 2>/dev/null || true
    fi
    "$here/dovecot.sh" stop "$dir" >/dev/null 2>&1 || true
}

case "${1:-}" in
    start) start "$2" "$3" ;;
    stop) stop "$2" ;;
    *) echo "usage: demo.sh start DIR CLI | stop DIR" >&2; exit 2 ;;
esac
