#!/bin/bash
# Runs fuzz targets of a fuzz build folder, two at a time at low priority, each for a given
# time with inputs up to 1 MB and a memory limit, and prints each target's executions and
# findings from libFuzzer's final statistics. Corpora and findings stay in the work folder,
# outside the repository.
#   fuzz/run_targets.sh BUILD_FOLDER WORK_FOLDER SECONDS [TARGET...]   (default: every target)
set -euo pipefail

build=$(realpath "$1")
work=$(realpath -m "$2")
seconds=$3
shift 3
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    mapfile -t targets < <(find "$build/fuzz" -maxdepth 1 -name 'fuzz_*' -type f -executable \
        -printf '%f\n' | sort)
fi
fixtures=$(dirname "$(realpath "$0")")/../tests/fixtures

run_one() {
    local target=$1 corpus="$work/corpus/$1" findings="$work/findings/$1/"
    mkdir -p "$corpus" "$findings"
    [ -n "$(ls -A "$corpus")" ] || find "$fixtures" -type f -exec cp {} "$corpus/" \;
    nice -n 19 "$build/fuzz/$target" "$corpus" -max_len=1048576 -rss_limit_mb=2048 \
        -timeout=120 -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$findings" >"$work/$target.log" 2>&1 || true
    local runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target.log")
    echo "$target | ${runs:-?} executions | $(ls "$findings" | wc -l) findings"
}
export -f run_one
export build work seconds fixtures
printf '%s\n' "${targets[@]}" | xargs -P 2 -I{} bash -c 'run_one {}'
