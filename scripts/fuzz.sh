#!/usr/bin/env bash
# Builds the libFuzzer targets (build-fuzz/, clang with AddressSanitizer, UndefinedBehaviorSanitizer
# and the board's invariant checks) and runs each for SECONDS (default 60), starting from its seed
# corpus in fuzz/corpus/<target>/ (read only: new inputs go to a temporary folder).
#
#   bash scripts/fuzz.sh [SECONDS]
#
# Prints one line per target; a crash leaves its input in the folder named, and exits 1.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-60}
case "$seconds" in
    '' | *[!0-9]*) echo "usage: fuzz.sh [SECONDS]" >&2; exit 2 ;;
esac
source scripts/deps.sh
install_missing_packages clang libclang-rt-14-dev || exit 1

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUINTAVO_FUZZ=ON \
    -DQUINTAVO_GAME_CHECKS=ON -DQUINTAVO_TESTS=OFF -DQUINTAVO_BENCHMARKS=OFF >/dev/null &&
    cmake --build build-fuzz -j"$(nproc)" >build-fuzz/build.log 2>&1 || {
    echo "fuzz: the fuzz build failed (build-fuzz/build.log)" >&2
    exit 1
}

export ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
work=$(mktemp -d /tmp/quintavo-fuzz-XXXXXX)
failed=0
for src in fuzz/*Fuzzer.cpp; do
    target=$(basename "$src" .cpp)
    mkdir -p "$work/$target/corpus" "$work/$target/crashes"
    log=$work/$target/log.txt
    if "build-fuzz/$target" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
            -artifact_prefix="$work/$target/crashes/" "$work/$target/corpus" "fuzz/corpus/$target" \
            >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "fuzz: $target: ${runs:-?} runs in $seconds s, no crash"
    else
        failed=1
        echo "fuzz: $target FAILED; input and log in $work/$target/" >&2
        grep -m3 -E "ERROR|SUMMARY|abort" "$log" >&2
    fi
done
[ "$failed" -eq 0 ] && rm -rf "$work"
exit "$failed"
