#!/usr/bin/env bash
# Records the traces and screenshots of a fixed set of headless runs, so that two builds (or a
# build before and after a change that must not show) can be compared byte for byte:
#   bash scripts/sameoutput.sh BIN OUTDIR        # record the runs of executable BIN in OUTDIR
#   bash scripts/sameoutput.sh --compare A B     # compare two recordings; exit 1 on a difference
# The runs: autoplayed games fast and drawn (with sound on and muted), the splash and menu, a
# tutorial, the end screen and a fever late in a game.
set -euo pipefail

if [[ ${1:-} == --compare ]]; then
    a=$2 b=$3 status=0
    for f in "$a"/*; do
        name=$(basename "$f")
        if ! cmp -s "$f" "$b/$name"; then
            echo "differs: $name"
            status=1
        fi
    done
    n=$(ls "$a" | wc -l)
    [[ $status == 0 ]] && echo "all $n files identical"
    exit $status
fi

bin=$(realpath "$1")
out=$2
mkdir -p "$out"
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clock=2024-03-01T10:30

# run NAME SHOTFRAMES OPTION...: a headless run with a fresh data folder; NAME.trace and
# NAME-FRAME.png for each frame of the comma-separated SHOTFRAMES.
run() {
    local name=$1 shots=$2
    shift 2
    local args=() frames=()
    [[ -n $shots ]] && IFS=, read -ra frames <<<"$shots"
    for f in "${frames[@]}"; do
        args+=(--screenshot "$f:$out/$name-$f.png")
    done
    rm -rf "$work/data"
    "$bin" --headless --data-dir "$work/data" --trace "$out/$name.trace" \
        ${args[@]+"${args[@]}"} "$@" >/dev/null
    # The captures' paths name the output folder: keep only the file names.
    sed -i "s|$out/||g" "$out/$name.trace"
}

run fastgame 480,520,600,3000,5600,6500 --fast --autoplay --scene game --time "$clock" --frames 6600 --mute
# Without screenshots a fast run draws nothing at all: its trace must be the drawn one's too.
run fastplain "" --fast --autoplay --scene game --time 2025-02-09T17:45 --seed-bot 11 --frames 13000 --mute
run fastgames 9000,19000 --fast --autoplay --scene game --time 2025-07-14T21:05 --seed-bot 7 --frames 20000 --mute
run soundgame 4000 --fast --autoplay --scene game --time 2024-11-02T08:15 --seed-bot 3 --frames 6700
run drawngame 900,1800,3300 --autoplay --scene game --time "$clock" --seed-bot 5 --frames 3400 --mute
run fever 1700,1750,1800,1850,1900 --scene game --time "$clock" --dt 0.05 --frames 1901 --mute
run splash 10,60,200 --time "$clock" --frames 201
run menu 100 --scene menu --time "$clock" --frames 101 --mute
run tutorial 300,900,1500,2400 --autoplay --scene tutorial --time "$clock" --frames 2500 --mute
run end 30,150 --scene end:48210:51380 --time "$clock" --frames 151
echo "recorded $(ls "$out" | wc -l) files in $out"
