#!/usr/bin/env bash
# Builds what the benchmarks need (in build-bench, beside build) and prints every speed figure
# of the program as one table with its goal: the store at its limits (list, import), the fetch
# against a bare socket and poplib, the main window on a full data folder, and the earlier
# benchmarks (display, rules, address completion, addresses, search, store), and the click to the
# shown compose window with animations off.
#
#   bench/run.sh [--quick]      --quick leaves out the search benchmark (a 300 MB folder)
#
# Figures are taken on a shared machine: run it when the machine is quiet, and more than once.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD="$ROOT/build-bench"
QUICK=${1:-}
GOOGLE_BENCHES=(display_bench rules_bench address_completion_bench address_bench store_bench
    compose_open_bench)
[ "$QUICK" = --quick ] || GOOGLE_BENCHES+=(search_bench)

[ -f "$BUILD/build.ninja" ] || cmake -S "$ROOT" -B "$BUILD" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_WARNINGS_AS_ERRORS=ON -DORV_BUILD_BENCH=ON >/dev/null
flock /tmp/orv-build.lock cmake --build "$BUILD" -j2 --target orvmail-cli bench_fill window_bench \
    "${GOOGLE_BENCHES[@]}" >/dev/null

ROWS=$(mktemp)
JSON=$(mktemp -d)
trap 'rm -rf "$ROWS" "$JSON"' EXIT

python3 "$ROOT/bench/limits_bench.py" --build "$BUILD" >>"$ROWS"
"$ROOT/bench/fetch_socket_bench.sh" "$BUILD" >>"$ROWS"
QT_QPA_PLATFORM=offscreen "$BUILD/bench/window_bench" 2>/dev/null >>"$ROWS"
for bench in "${GOOGLE_BENCHES[@]}"; do
    QT_QPA_PLATFORM=offscreen "$BUILD/bench/$bench" --benchmark_format=json --benchmark_out="$JSON/$bench.json" \
        --benchmark_out_format=json >/dev/null 2>&1
done

python3 - "$ROWS" "$JSON" <<'PY'
import json, os, sys

rows = [line.rstrip("\n").split("\t") for line in open(sys.argv[1]) if line.strip()]
goals = {
    "search_bench/BM_SearchBody": "search / grep -c <= 2x",
    "address_bench/BM_BareAddressOfWords": "linear in the size",
    "address_bench/BM_RealNameOfWords": "linear in the size",
    "compose_open_bench/BM_NewMsgToCompose": "<= 150 ms (animations off)",
    "compose_open_bench/BM_ReplyToCompose": "<= 150 ms (animations off)",
    "compose_open_bench/BM_ForwardToCompose": "<= 150 ms (animations off)",
}
times = {}
for name in sorted(os.listdir(sys.argv[2])):
    bench = name[:-len(".json")]
    for b in json.load(open(os.path.join(sys.argv[2], name)))["benchmarks"]:
        key = f"{bench}/{b['name']}"
        times[key] = b["real_time"]
        base = key.split("/")[0] + "/" + key.split("/")[1]
        rows.append([key, f"{b['real_time']:.2f} {b['time_unit']}", goals.get(base, "reported")])
search = [t for k, t in times.items() if k.startswith("search_bench/BM_SearchBody")]
grep = [t for k, t in times.items() if k.startswith("search_bench/BM_GrepCount")]
if search and grep:
    rows.append(["search body / grep -c on the data file", f"{search[0] / grep[0]:.2f}x", "<= 2x"])
width = max(len(r[0]) for r in rows)
value = max(len(r[1]) for r in rows)
print(f"{'figure':<{width}}  {'measured':>{value}}  goal")
for name, measured, goal in rows:
    print(f"{name:<{width}}  {measured:>{value}}  {goal}")
PY
