#!/usr/bin/env bash
# Remakes the README's screenshots (docs/screenshots/*.png) from headless runs with a fixed
# clock, fixed input and a fresh data folder each, so the same tree always gives the same
# pictures. Builds build/ first if needed. Usage: bash scripts/screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target quintavo >/dev/null

out=docs/screenshots
# Two thirds of the design's pixels: sharp enough for a README, small enough to commit.
size=360x640
clock=2024-03-01T10:30
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shot NAME FRAME [OPTION...]: runs the game headless up to frame FRAME and saves that frame as
# docs/screenshots/NAME.png. The options pick the screen and the input (--scene, --input, ...).
shot() {
    local name=$1 frame=$2
    shift 2
    rm -rf "$work/data"
    ./build/quintavo --headless --size "$size" --time "$clock" --mute --data-dir "$work/data" \
        --frames "$((frame + 1))" --screenshot "$frame:$out/$name.png" "$@"
    echo "wrote $out/$name.png"
}

# One line per screenshot.
shot menu 100 --scene menu
shot board 206 --scene game --input docs/screenshots/board.txt
# The last hit's fever, 90 s into a game (frames of 0.05 s).
shot fever 1850 --scene game --dt 0.05
shot end 150 --scene end:48210:51380
# A daily game's end screen asking for the player's name (no server needs to answer for that).
printf '6250 text "Ann B"\n' >"$work/name.txt"
shot name 6280 --fast --scene daily:2024-03-01 --server http://127.0.0.1:9 --record "$work/name-run.txt" \
    --input "$work/name.txt"

# The page in a landscape browser window, when the web page has been built
# (bash scripts/web.sh build) and its tests' driver installed (npm ci in tests/web).
if [ -f build-web/dist/index.html ] && [ -d tests/web/node_modules ]; then
    node tests/web/screenshot.js
else
    echo "docs/screenshots/web.png left as it is: build the web page and run npm ci in tests/web first"
fi
