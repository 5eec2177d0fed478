#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz": clang with the address and undefined-behaviour
# sanitizers) and runs every target at once, each on a copy of its seed corpus in fuzz/corpus
# for a bounded time. A crash, a leak, a slow input or an allocation past the limits fails the
# run; the input that did it is kept in build/fuzz/artifacts.
#   scripts/fuzz.sh [seconds per target]   (default 25; JOBS=n limits the build jobs)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-25}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --parallel "${JOBS:-$(nproc)}"

bin=build/fuzz/bin
artifacts=build/fuzz/artifacts
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$artifacts"
mkdir -p "$artifacts"

export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen

# Limits: no input may take more than 10 s, one allocation more than 256 MiB or the process
# more than 2 GiB; the targets' inputs are a few kilobytes.
names=()
for seeds in fuzz/corpus/*/; do
    name=$(basename "$seeds")
    names+=("$name")
    mkdir -p "$work/$name"
    (
        start=$(date +%s%N)
        status=0
        "$bin/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
            -malloc_limit_mb=256 -print_final_stats=1 -artifact_prefix="$artifacts/$name-" \
            "$work/$name" "$seeds" >"$work/$name.log" 2>&1 || status=$?
        end=$(date +%s%N)
        echo "$status $(((end - start) / 1000000))" >"$work/$name.result"
    ) &
done
wait

failed=0
for name in "${names[@]}"; do
    read -r status ms <"$work/$name.result"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log")
    if [ "$status" -eq 0 ]; then
        printf 'fuzz: %-18s %6d.%03d s  %8s runs  ok\n' "$name" $((ms / 1000)) $((ms % 1000)) "${runs:-?}"
    else
        printf 'fuzz: %-18s %6d.%03d s  %8s runs  FAILED\n' "$name" $((ms / 1000)) $((ms % 1000)) "${runs:-?}"
        tail -n 60 "$work/$name.log"
        failed=1
    fi
done
if [ "$failed" -ne 0 ]; then
    echo "fuzz: failing inputs are in $artifacts" >&2
    exit 1
fi
