#!/usr/bin/env bash
# Plays GAMES full autoplayed games in a sanitizer build of the executable (build-soak/,
# AddressSanitizer and UndefinedBehaviorSanitizer, the board's invariant checks on), JOBS at a time, each game with its
# own --time and --seed-bot, and checks every one: a clean exit (no sanitizer report, no broken
# board invariant, no leak), every eat adding n x 50 points (n x 100 in fever) to the score, the
# stored best score never below a score reached, and the game reaching its end.
#
#   bash scripts/soak.sh [GAMES] [JOBS]     defaults: 20 games, one job per core
#
# Prints one summary line: games, chains, super effects, fevers and failures, each failure with
# the options that reproduce it. Exits 1 when a game failed. QUINTAVO_SOAK_BUILD=DIR uses another
# build folder (it must already be built).
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
games=${1:-20}
jobs=${2:-$(nproc)}
case "$games$jobs" in
    *[!0-9]*) echo "usage: soak.sh [GAMES] [JOBS]" >&2; exit 2 ;;
esac
[ "$jobs" -ge 1 ] || jobs=1

build=${QUINTAVO_SOAK_BUILD:-build-soak}
if [ -z "${QUINTAVO_SOAK_BUILD:-}" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUINTAVO_SANITIZE=ON \
        -DQUINTAVO_GAME_CHECKS=ON -DQUINTAVO_TESTS=OFF -DQUINTAVO_BENCHMARKS=OFF >/dev/null &&
        cmake --build "$build" -j"$(nproc)" --target quintavo >"$build/build.log" 2>&1 || {
        echo "soak: the sanitizer build failed ($build/build.log)" >&2
        exit 1
    }
fi
case $build in
    /*) exe=$build/quintavo ;;
    *) exe=$root/$build/quintavo ;;
esac
work=$(mktemp -d /tmp/quintavo-soak-XXXXXX)

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# One game: 100 s of play plus the bot's pauses and the end screen fit in 7800 frames.
play_one() {
    local i=$1 exe=$2 work=$3
    local dir=$work/$i
    mkdir -p "$dir"
    # Game i starts on its own minute of the year (the board's seed follows the time).
    local minute=$((i * 7919 % 525600))
    local when
    when=$(date -u -d "@$((1704067200 + minute * 60))" +%Y-%m-%dT%H:%M)
    local seed=$((i + 1))
    local options="--time $when --seed-bot $seed"
    "$exe" --headless --fast --mute --autoplay --scene game --frames 7800 --dt 0.0166667 \
        $options --data-dir "$dir/data" --trace "$dir/trace.jsonl" >"$dir/out.txt" 2>&1
    local status=$?
    local stored
    stored=$(awk '$1 == "HIGH_SCORE_KEY" { print $3 }' "$dir/data/settings.txt" 2>/dev/null)
    awk -v status="$status" -v stored="${stored:-0}" -v options="$options" -v trace="$dir/trace.jsonl" '
        function num(name,    m) {
            if (match($0, "\"" name "\":-?[0-9]+")) {
                m = substr($0, RSTART, RLENGTH); sub(/.*:/, "", m); return m + 0
            }
            return -1
        }
        function fail(why) { if (reason == "") reason = why }
        # A tutorial game (after the bot left a game for the menu) keeps the best as it was.
        /"event":"game"/ { sum = 0; tutorial = /"tutorial":true/ }
        /"event":"chain"/ { chains++ }
        /"event":"super"/ { supers++ }
        /"event":"fever"/ { if (num("state") == 1) fevers++ }
        /"event":"setting"/ && /"HIGH_SCORE_KEY"/ { best = num("value") }
        /"event":"eat"/ {
            sum += num("n") * (/"fever":true/ ? 100 : 50)
            score = num("score")
            if (score != sum) fail("score " score " is not the sum of the eats " sum)
            if (!tutorial && score > reached) reached = score
            if (!tutorial && best < score) fail("stored best " best " below the score " score)
        }
        /"event":"end"/ {
            ends++
            if (num("score") != sum) fail("end score " num("score") " is not the sum of the eats " sum)
            if (num("best") < num("score")) fail("end best below its score")
        }
        END {
            if (status != 0) fail("exit status " status)
            if (ends < 1) fail("the game never reached its end")
            if (stored + 0 < reached) fail("settings file best " stored " below the score " reached)
            printf "%d %d %d %s\n", chains, supers, fevers, (reason == "" ? "ok" : options " (" reason ", " trace ")")
        }' "$dir/trace.jsonl" >"$dir/result.txt"
    # Passing games leave nothing behind.
    if grep -q ' ok$' "$dir/result.txt"; then
        mv "$dir/result.txt" "$work/$i.result"
        rm -rf "$dir"
    else
        cp "$dir/result.txt" "$work/$i.result"
    fi
}
export -f play_one

started=$SECONDS
seq 0 $((games - 1)) | xargs -P "$jobs" -I{} bash -c 'play_one "$@"' _ {} "$exe" "$work"

cat "$work"/*.result 2>/dev/null | awk -v games="$games" -v seconds="$((SECONDS - started))" '
    { chains += $1; supers += $2; fevers += $3; n++
      if ($4 != "ok") { failed++; $1 = $2 = $3 = ""; sub(/^ +/, ""); list = list "\n  failed: " $0 } }
    END {
        printf "soak: %d games played, %d chains, %d super effects, %d fevers, %d failures (%d s)%s\n",
               n, chains, supers, fevers, failed + (games - n), seconds, list
        exit (failed > 0 || n != games) ? 1 : 0
    }'
status=$?
[ "$status" -eq 0 ] && rm -rf "$work"
exit "$status"
