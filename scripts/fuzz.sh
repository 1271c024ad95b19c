#!/usr/bin/env bash
# Builds the libFuzzer targets (build-fuzz/, clang with AddressSanitizer, UndefinedBehaviorSanitizer
# and the board's invariant checks) and runs each for SECONDS (default 60), starting from its seed
# corpus in fuzz/corpus/<target>/ (read only: new inputs go to a temporary folder), JOBS targets
# at a time (each fuzzer is one thread, so a target has a core to itself when JOBS is at most the
# number of cores).
#
#   bash scripts/fuzz.sh [SECONDS] [JOBS]     defaults: 60 s, one target at a time
#   bash scripts/fuzz.sh build                only builds the targets
#
# Prints one line per target; a crash leaves its input in the folder named, and exits 1.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-60}
jobs=${2:-1}
build_only=0
if [ "$seconds" = build ] && [ $# -eq 1 ]; then
    build_only=1
    seconds=0
fi
case "$seconds:$jobs" in
    :* | *: | *[!0-9:]*) echo "usage: fuzz.sh [SECONDS] [JOBS]" >&2; exit 2 ;;
esac
[ "$jobs" -ge 1 ] || jobs=1
source scripts/deps.sh
install_missing_packages "${QUINTAVO_FUZZ_PACKAGES[@]}" || exit 1

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUINTAVO_FUZZ=ON \
    -DQUINTAVO_GAME_CHECKS=ON -DQUINTAVO_TESTS=OFF -DQUINTAVO_BENCHMARKS=OFF >/dev/null &&
    cmake --build build-fuzz -j"$(nproc)" >build-fuzz/build.log 2>&1 || {
    echo "fuzz: the fuzz build failed (build-fuzz/build.log)" >&2
    exit 1
}
[ "$build_only" -eq 1 ] && exit 0

export ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
work=$(mktemp -d /tmp/quintavo-fuzz-XXXXXX)

# One target: its summary goes to $work/<target>/result.txt, and "passed" to its status.txt when
# it ran to the end without a crash.
fuzz_one() {
    local target=$1 work=$2 seconds=$3
    local dir=$work/$target
    mkdir -p "$dir/corpus" "$dir/crashes"
    local log=$dir/log.txt
    if "build-fuzz/$target" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
            -artifact_prefix="$dir/crashes/" "$dir/corpus" "fuzz/corpus/$target" \
            >"$log" 2>&1; then
        local runs
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "fuzz: $target: ${runs:-?} runs in $seconds s, no crash" >"$dir/result.txt"
        echo passed >"$dir/status.txt"
    else
        {
            echo "fuzz: $target FAILED; input and log in $dir/"
            grep -m3 -E "ERROR|SUMMARY|abort" "$log"
        } >"$dir/result.txt"
    fi
}
export -f fuzz_one

targets=()
for src in fuzz/*Fuzzer.cpp; do
    targets+=("$(basename "$src" .cpp)")
done
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'fuzz_one "$@"' _ {} "$work" "$seconds"

failed=0
for target in "${targets[@]}"; do
    result=$work/$target/result.txt
    if [ "$(cat "$work/$target/status.txt" 2>/dev/null)" = passed ]; then
        cat "$result"
    else
        failed=1
        if [ -f "$result" ]; then cat "$result" >&2; else echo "fuzz: $target did not run" >&2; fi
    fi
done
[ "$failed" -eq 0 ] && rm -rf "$work"
exit "$failed"
