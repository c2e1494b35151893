#!/usr/bin/env bash
# Times `orvmail-cli fetch` against fetchmail and Python's poplib on the same Dovecot mailbox
# on 127.0.0.1 (1,000 messages, about 45 MB), with the shared mailbench harness, and prints
# the ratios. The goal: no slower than poplib reading the mailbox into memory, and at most
# half of fetchmail's time with an MDA.
#
#   bench/pop3_fetch_bench.sh [BUILD_DIR]     (default: ./build)
#
# MAILBENCH (default /work/shared/mailbench) names the harness; BENCH_N, BENCH_RUNS and
# BENCH_SEED pass through to it.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
MAILBENCH=${MAILBENCH:-/work/shared/mailbench}
CLI="$BUILD/src/cli/orvmail-cli"

[ -x "$MAILBENCH/bench_fetch.sh" ] || {
    echo "pop3_fetch_bench.sh: no mailbench harness in $MAILBENCH" >&2
    exit 1
}
[ -x "$CLI" ] || {
    echo "pop3_fetch_bench.sh: $CLI is missing; build the orvmail-cli target first" >&2
    exit 1
}

# Each timed run sets up an account in its fresh folder and fetches the whole mailbox,
# leaving the mail on the server (--keep) for the next run.
export BENCH_CLIENT="printf '%s' \"\$PASS\" | '$CLI' --home \"\$FRESH\" accounts add --name Bench \
--address \"\$USER@example.com\" --pop3 \"\$HOST:\$PORT\" --user \"\$USER\" --keep --password-stdin \
&& '$CLI' --home \"\$FRESH\" fetch"

# Short: Dovecot's sockets live in this folder.
DIR=$(mktemp -d /tmp/orvbench.XXXX)
trap '"$MAILBENCH/stop.sh" "$DIR" >/dev/null 2>&1 || true; rm -rf "$DIR"' EXIT
"$MAILBENCH/bench_fetch.sh" "$DIR"
