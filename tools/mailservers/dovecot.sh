#!/usr/bin/env bash
# A private Dovecot POP3 server on 127.0.0.1 for tests and the demo: everything it needs
# (configuration, certificate, users, Maildirs, sockets, logs) lives in one folder, and
# nothing under /etc/dovecot is read.
#
#   dovecot.sh start DIR [options]   starts it; prints and writes DIR/ports.env
#       --pop3-port P      plain POP3 with STLS (default: a free port)
#       --pop3s-port P     POP3 over TLS (default: a free port)
#       --user NAME:PASS   a mailbox user (repeatable; default alice:secret)
#       --cert FILE --key FILE   the server certificate and key (PEM); default: a
#                          self-signed certificate for 127.0.0.1 and localhost
#       --no-tls           no TLS at all: no POP3S port, STLS refused
#       --oauth2 URL       also sign in with OAUTHBEARER and XOAUTH2, the access token
#                          checked at the RFC 7662 introspection URL (an http:// address)
#   dovecot.sh stop DIR              stops the server started for DIR
#
# Mail of user NAME lies in DIR/mail/NAME/Maildir. As root, Dovecot refuses uid 0 for mail:
# the mail then belongs to the `mail` user, and DIR is made traversable for it. DIR must be
# short (Dovecot's sockets live in it; a socket path has at most 107 bytes).
set -euo pipefail

die() {
    echo "dovecot.sh: $*" >&2
    exit 1
}

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

alive() { [ -f "$1" ] && kill -0 "$(cat "$1")" 2>/dev/null; }

# Waits until the port greets with "+OK", at most 20 seconds.
wait_for_greeting() {
    python3 - "$1" <<'PY'
import socket, sys, time
deadline = time.time() + 20
while True:
    try:
        with socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=2) as s:
            if s.makefile("rb").readline().startswith(b"+OK"):
                sys.exit(0)
    except OSError:
        pass
    if time.time() > deadline:
        sys.exit(1)
    time.sleep(0.05)
PY
}

write_config() {
    local ssl=yes
    [ "$TLS" = 1 ] || ssl=no
    local mechanisms="plain login"
    [ -z "$OAUTH2_URL" ] || mechanisms+=" oauthbearer xoauth2"
    cat <<CONF
# Written by dovecot.sh: complete in itself.
instance_name = orvan-$(printf %s "$DIR" | md5sum | cut -c1-8)
base_dir = $DIR/run
state_dir = $DIR/state
log_path = $DIR/log/dovecot.log
info_log_path = $DIR/log/dovecot.log
protocols = pop3
listen = 127.0.0.1
shutdown_clients = yes
ssl = $ssl
disable_plaintext_auth = no
auth_mechanisms = $mechanisms
auth_verbose = yes
first_valid_uid = $MAIL_UID
last_valid_uid = $MAIL_UID
first_valid_gid = $MAIL_GID
mail_location = maildir:$DIR/mail/%n/Maildir
pop3_uidl_format = %08Xu%08Xv
mail_max_userip_connections = 50
passdb {
  driver = passwd-file
  args = scheme=PLAIN username_format=%n $DIR/users
  mechanisms = plain login
}
CONF
    if [ -n "$OAUTH2_URL" ]; then
        cat <<CONF
passdb {
  driver = oauth2
  mechanisms = oauthbearer xoauth2
  args = $DIR/oauth2.conf
}
CONF
    fi
    cat <<CONF
userdb {
  driver = static
  args = uid=$MAIL_UID gid=$MAIL_GID home=$DIR/mail/%n
}
service pop3-login {
  inet_listener pop3 {
    address = 127.0.0.1
    port = $POP3_PORT
  }
  inet_listener pop3s {
    address = 127.0.0.1
    port = $POP3S_PORT
    ssl = yes
  }
}
CONF
    if [ "$TLS" = 1 ]; then
        printf 'ssl_cert = <%s\nssl_key = <%s\n' "$DIR/ssl/cert.pem" "$DIR/ssl/key.pem"
    fi
    if [ "$(id -u)" -ne 0 ]; then
        # Unprivileged: every process runs as the calling user, without chroot.
        cat <<CONF
default_login_user = $MAIL_USER
default_internal_user = $MAIL_USER
default_internal_group = $(id -gn)
service anvil {
  chroot =
}
service pop3-login {
  chroot =
}
CONF
    fi
}

start() {
    POP3_PORT="" POP3S_PORT="" CERT="" KEY="" TLS=1 OAUTH2_URL=""
    local users=()
    while [ $# -gt 0 ]; do
        case "$1" in
            --pop3-port) POP3_PORT=$2; shift 2 ;;
            --pop3s-port) POP3S_PORT=$2; shift 2 ;;
            --user) users+=("$2"); shift 2 ;;
            --cert) CERT=$2; shift 2 ;;
            --key) KEY=$2; shift 2 ;;
            --no-tls) TLS=0; shift ;;
            --oauth2) OAUTH2_URL=$2; shift 2 ;;
            *) die "unknown option $1" ;;
        esac
    done
    [ ${#users[@]} -gt 0 ] || users=(alice:secret)
    [ -n "$POP3_PORT" ] || POP3_PORT=$(free_port)
    [ -n "$POP3S_PORT" ] || POP3S_PORT=$(free_port)
    command -v dovecot >/dev/null || die "dovecot missing (Debian package dovecot-pop3d)"
    alive "$DIR/run/master.pid" && die "already running for $DIR"

    if [ "$(id -u)" -eq 0 ]; then MAIL_USER=mail; else MAIL_USER=$(id -un); fi
    MAIL_UID=$(id -u "$MAIL_USER")
    MAIL_GID=$(id -g "$MAIL_USER")

    mkdir -p "$DIR"/{run,state,log,ssl,mail}
    chmod 755 "$DIR" "$DIR/run" "$DIR/state" "$DIR/mail"
    : >"$DIR/users"
    local entry name
    for entry in "${users[@]}"; do
        name=${entry%%:*}
        printf '%s:{PLAIN}%s\n' "$name" "${entry#*:}" >>"$DIR/users"
        mkdir -p "$DIR/mail/$name/Maildir"/{cur,new,tmp}
    done
    chmod 644 "$DIR/users"
    [ "$(id -u)" -ne 0 ] || chown -R "$MAIL_UID:$MAIL_GID" "$DIR/mail"

    if [ "$TLS" = 1 ]; then
        if [ -n "$CERT" ]; then
            cp "$CERT" "$DIR/ssl/cert.pem"
            cp "$KEY" "$DIR/ssl/key.pem"
        elif [ ! -s "$DIR/ssl/cert.pem" ]; then
            command -v openssl >/dev/null || die "openssl missing"
            openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -subj "/CN=localhost" \
                -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" \
                -keyout "$DIR/ssl/key.pem" -out "$DIR/ssl/cert.pem" 2>"$DIR/log/openssl.log" ||
                die "openssl failed, see $DIR/log/openssl.log"
        fi
        chmod 600 "$DIR/ssl/key.pem"
    fi

    if [ -n "$OAUTH2_URL" ]; then
        printf '%s\n' "introspection_mode = post" "introspection_url = $OAUTH2_URL" \
            "force_introspection = yes" "username_attribute = username" \
            "active_attribute = active" "active_value = true" >"$DIR/oauth2.conf"
    fi
    write_config >"$DIR/dovecot.conf"
    # The daemon must not keep the caller's output open: a caller reading it to the end
    # would wait for as long as the server runs.
    dovecot -c "$DIR/dovecot.conf" </dev/null >>"$DIR/log/start.log" 2>&1 ||
        die "dovecot did not start, see $DIR/log/dovecot.log"
    if ! wait_for_greeting "$POP3_PORT"; then
        stop
        die "no greeting on port $POP3_PORT, see $DIR/log/dovecot.log"
    fi
    printf 'POP3_PORT=%s\nPOP3S_PORT=%s\nMAIL_USER=%s\n' "$POP3_PORT" "$POP3S_PORT" "$MAIL_USER" |
        tee "$DIR/ports.env"
}

stop() {
    local pidfile="$DIR/run/master.pid" pid i
    alive "$pidfile" || return 0
    pid=$(cat "$pidfile")
    # Only the master started for this folder: its command line names our configuration.
    tr '\0' ' ' <"/proc/$pid/cmdline" | grep -qF "$DIR/dovecot.conf" || die "pid $pid is not ours"
    kill -TERM "$pid"
    for i in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null || true
}

[ $# -ge 2 ] || die "usage: dovecot.sh start|stop DIR [options]"
command=$1
mkdir -p "$2"
DIR=$(cd "$2" && pwd)
shift 2
[ ${#DIR} -le 70 ] || die "folder path too long for Dovecot's sockets: $DIR"
case "$command" in
    start) start "$@" ;;
    stop) stop ;;
    *) die "unknown command $command" ;;
esac
