#!/usr/bin/env bash
# Crash safety of the settings: runs autoplayed games (fast, game after game) on one data folder
# and kills the process with SIGKILL at a random moment -- while it starts, during play when new
# best scores are being written, on the end screen -- KILLS times. After every kill:
#   - settings.txt parses (every line "KEY int N" or "KEY bool true|false") and no
#     settings.txt.corrupt-N was made;
#   - the stored best score is not below any best score the traces reported as written in a
#     frame that had ended before the kill (a later line in the trace shows it ended).
#
#   bash scripts/killtest.sh [KILLS] [JOBS]   defaults: 30 kills, 1 job (each job has its own folder)
#
# Uses build/ (built when missing). Prints one summary line; exits 1 on any failure.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
kills=${1:-30}
jobs=${2:-1}
case "$kills$jobs" in
    *[!0-9]*) echo "usage: killtest.sh [KILLS] [JOBS]" >&2; exit 2 ;;
esac
[ "$jobs" -ge 1 ] || jobs=1

build=${QUINTAVO_KILL_BUILD:-build}
if [ ! -x "$build/quintavo" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
        cmake --build "$build" -j"$(nproc)" --target quintavo >/dev/null || exit 1
fi
exe=$(cd "$build" && pwd)/quintavo
work=$(mktemp -d /tmp/quintavo-kill-XXXXXX)

# The settings file is well formed.
settings_parse() {
    awk 'NF == 0 || /^#/ { next }
         NF != 3 || $1 !~ /^[A-Za-z0-9_]+$/ { bad = 1 }
         $2 == "int" && $3 !~ /^-?[0-9]+$/ { bad = 1 }
         $2 == "bool" && $3 != "true" && $3 != "false" { bad = 1 }
         $2 != "int" && $2 != "bool" { bad = 1 }
         END { exit bad }' "$1"
}

# The best score a trace shows as written in a frame that ended (0 if none).
confirmed_best() {
    awk 'match($0, /"frame":[0-9]+/) { f = substr($0, RSTART + 8, RLENGTH - 8) + 0; if (f > last) last = f }
         /"event":"setting"/ && /"HIGH_SCORE_KEY"/ {
             v = $0; sub(/.*"value":/, "", v); sub(/[^0-9-].*/, "", v)
             frames[++n] = f; values[n] = v + 0 }
         END { best = 0
               for (i = 1; i <= n; i++) if (frames[i] < last && values[i] > best) best = values[i]
               print best }' "$1"
}
export -f settings_parse confirmed_best

kill_job() {
    local job=$1 count=$2 exe=$3 work=$4
    local data=$work/data-$job
    local expected=0 failures=0 k
    mkdir -p "$data"
    for ((k = 0; k < count; k++)); do
        local n=$((job * 100000 + k))
        local trace=$work/trace-$job.jsonl
        local minute=$((n * 7919 % 525600))
        local when
        when=$(date -u -d "@$((1704067200 + minute * 60))" +%Y-%m-%dT%H:%M)
        # Up to 1.2 s: a fast game lasts about half a second, so kills land in start-up, play,
        # the end screen and the next game.
        local delay
        delay=$(printf '0.%03d' $((RANDOM % 1000)))
        [ $((RANDOM % 5)) -eq 0 ] && delay=1.$((RANDOM % 2))$((RANDOM % 10))
        "$exe" --headless --fast --mute --autoplay --scene game --time "$when" --seed-bot "$n" \
            --data-dir "$data" --trace "$trace" >/dev/null 2>"$work/stderr-$job.txt" &
        local pid=$!
        sleep "$delay"
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        local why=""
        if ls "$data"/settings.txt.corrupt-* >/dev/null 2>&1; then
            why="a corrupt settings file was set aside"
        elif grep -qi corrupt "$work/stderr-$job.txt"; then
            why="the game reported a corrupt settings file"
        elif [ -e "$data/settings.txt" ] && ! settings_parse "$data/settings.txt"; then
            why="settings.txt does not parse"
        else
            local reported stored
            reported=$(confirmed_best "$trace")
            [ "$reported" -gt "$expected" ] && expected=$reported
            stored=$(awk '$1 == "HIGH_SCORE_KEY" { print $3 }' "$data/settings.txt" 2>/dev/null)
            if [ "${stored:-0}" -lt "$expected" ]; then
                why="stored best ${stored:-none} below the written $expected"
            fi
        fi
        if [ -n "$why" ]; then
            failures=$((failures + 1))
            echo "  failed: kill $n after ${delay}s (--time $when --seed-bot $n): $why" >>"$work/failures.txt"
            mkdir -p "$work/kept-$n" && cp -r "$data" "$trace" "$work/kept-$n/"
            rm -f "$data"/settings.txt.corrupt-*
        fi
    done
    echo "$count $failures $expected" >"$work/job-$job.result"
}
export -f kill_job

started=$SECONDS
per=$((kills / jobs))
extra=$((kills % jobs))
for ((j = 0; j < jobs; j++)); do
    kill_job "$j" $((per + (j < extra ? 1 : 0))) "$exe" "$work" &
done
wait

cat "$work"/job-*.result | awk -v seconds="$((SECONDS - started))" '
    { kills += $1; failed += $2; if ($3 > best) best = $3 }
    END { printf "killtest: %d kills, %d failures, highest best score written %d (%d s)\n",
                 kills, failed, best, seconds; exit failed > 0 }'
status=$?
[ -f "$work/failures.txt" ] && cat "$work/failures.txt"
[ "$status" -eq 0 ] && rm -rf "$work"
exit "$status"
