#!/bin/sh
# Measures the game's sound mix: one whole autoplayed game in a window under Xvfb, in real time,
# its output written by SDL's disk audio driver, then sox's statistics of the recording and the
# share of the time the output limiter turned the gain down.
#
# Usage: scripts/mix.sh [EXECUTABLE] [SECONDS]   (defaults: build/quintavo, 112)
# With MIX_EFFECTS=off in the environment the game's sound switch is off: the music alone.
# Needs xvfb (xvfb-run) and sox.
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
EXE=${1:-$HERE/../build/quintavo}
SECONDS_RUN=${2:-112}
for tool in xvfb-run sox; do
    command -v "$tool" >/dev/null 2>&1 || { echo "mix.sh: missing $tool" >&2; exit 1; }
done
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT INT TERM
if [ "${MIX_EFFECTS:-on}" = off ]; then
    mkdir -p "$TMP/data"
    printf '# Quintavo settings, version 1\nSOUND_STATE_KEY bool false\n' > "$TMP/data/settings.txt"
fi
# The run ends on SIGINT (a quit request), so the audio device closes and the report is written.
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$TMP/mix.raw" QUINTAVO_MIX_REPORT=1 \
    xvfb-run -a -s "-screen 0 720x1280x24" timeout -s INT "$SECONDS_RUN" \
    "$EXE" --assets "$HERE/../Resources" --autoplay --scene game --time 2024-03-01T10:30 \
    --seed-bot 7 --data-dir "$TMP/data" --trace "$TMP/trace.jsonl" 2> "$TMP/log" || true
grep "limiter reduced" "$TMP/log" || echo "mix.sh: no limiter report (did the run end cleanly?)" >&2
echo "sounds started: $(grep -c '"event":"sound"' "$TMP/trace.jsonl" || true)"
sox -t raw -r 44100 -e signed -b 16 -c 2 "$TMP/mix.raw" -n stats 2>&1 |
    grep -E "^(Pk lev dB|RMS lev dB|RMS Pk dB|Length s|Flat factor|Pk count)"
