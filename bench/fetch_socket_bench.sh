#!/usr/bin/env bash
# Times `orvmail-cli fetch` against a bare pipelined socket (popfetch.py --raw of the shared
# mailbench harness) and against Python's poplib reading into memory, on the same Dovecot
# mailbox on 127.0.0.1: 1,000 messages of the mailbench mix, about 45 MB. Each run fetches the
# whole mailbox into a fresh data folder, leaving the mail on the server. Prints the medians
# of the per-run ratios: NAME<TAB>VALUE<TAB>GOAL.
#
#   bench/fetch_socket_bench.sh [BUILD_DIR]     (default: ./build-bench)
#
# MAILBENCH (default /work/shared/mailbench) names the harness; BENCH_N (1000), BENCH_RUNS (5)
# and BENCH_SEED (1) set the mailbox and the runs.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build-bench}" && pwd)
MAILBENCH=${MAILBENCH:-/work/shared/mailbench}
CLI="$BUILD/src/cli/orvmail-cli"
N=${BENCH_N:-1000}
RUNS=${BENCH_RUNS:-5}

[ -x "$MAILBENCH/start.sh" ] || {
    echo "fetch_socket_bench.sh: no mailbench harness in $MAILBENCH" >&2
    exit 1
}
[ -x "$CLI" ] || {
    echo "fetch_socket_bench.sh: $CLI is missing; build the orvmail-cli target first" >&2
    exit 1
}

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
export POP3_PORT=$(free_port) POP3S_PORT=$(free_port) SMTP_PORT=$(free_port)

# Short: Dovecot's sockets live in this folder.
DIR=$(mktemp -d /tmp/orvbench.XXXX)
trap '"$MAILBENCH/stop.sh" "$DIR" >/dev/null 2>&1 || true; rm -rf "$DIR"' EXIT
"$MAILBENCH/start.sh" "$DIR" >/dev/null
"$MAILBENCH/fill.py" "$DIR" alice "$N" --seed "${BENCH_SEED:-1}" >/dev/null

seconds() { python3 "$MAILBENCH/popfetch.py" --port "$POP3_PORT" "$@" alice secret | sed 's/.*seconds=//'; }
client() {
    local home
    home=$(mktemp -d "$DIR/client.XXXX")
    printf 'secret' | "$CLI" --home "$home" accounts add --name Bench --address alice@example.com \
        --pop3 "127.0.0.1:$POP3_PORT" --user alice --keep --password-stdin >/dev/null 2>&1
    local t0=$EPOCHREALTIME
    "$CLI" --home "$home" fetch >/dev/null 2>&1
    local t1=$EPOCHREALTIME
    [ "$(ls "$home" | grep -c '^Inbox.idx$')" = 1 ] || { echo "fetch stored nothing" >&2; exit 1; }
    rm -rf "$home"
    python3 -c "import sys; print(float(sys.argv[2]) - float(sys.argv[1]))" "$t0" "$t1"
}

seconds --raw >/dev/null  # Dovecot moves the mail to cur/ and builds its index; the cache fills
client >/dev/null
to_raw=() to_poplib=()
for _ in $(seq 1 "$RUNS"); do
    r=$(seconds --raw)
    p=$(seconds)
    c=$(client)
    [ -n "${BENCH_VERBOSE:-}" ] && echo "raw $r poplib $p client $c" >&2
    to_raw+=("$(python3 -c "import sys; print(float(sys.argv[1]) / float(sys.argv[2]))" "$c" "$r")")
    to_poplib+=("$(python3 -c "import sys; print(float(sys.argv[1]) / float(sys.argv[2]))" "$c" "$p")")
done
median() { python3 -c 'import statistics, sys; print("%.2fx" % statistics.median(map(float, sys.argv[1:])))' "$@"; }
printf 'fetch 1,000 messages / bare pipelined socket\t%s\t<= 1.5x\n' "$(median "${to_raw[@]}")"
printf 'fetch 1,000 messages / poplib into memory\t%s\t<= 1x\n' "$(median "${to_poplib[@]}")"
