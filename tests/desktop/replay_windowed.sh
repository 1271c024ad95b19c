#!/usr/bin/env bash
# A game in a real window under Xvfb, played with real X pointer and key events (xdotool) and
# recorded, then replayed headless and in a window (where the pointer is moved and clicked
# again, and must change nothing): the three traces and the three last frames must be the same
# bytes.
#
#   replay_windowed.sh QUINTAVO_EXECUTABLE
#
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -uo pipefail
exe=$1
for tool in xvfb-run Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is missing (apt-get install xvfb xdotool)"
        exit 77
    fi
done
if [ -z "${QUINTAVO_UNDER_XVFB:-}" ]; then
    QUINTAVO_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x1280x24" bash "$0" "$@"
fi

work=$(mktemp -d /tmp/quintavo-replay-XXXXXX)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# Two traces are the same but for the screenshots' paths.
same_trace() {
    cmp <(sed 's/"path":"[^"]*"/"path":""/' "$1") <(sed 's/"path":"[^"]*"/"path":""/' "$2")
}
time=2024-03-01T10:30
frames=600
last=$((frames - 1))
export SDL_AUDIODRIVER=dummy

# Where a chain is on this board at rest: the bot's first drag in a headless run of the same
# game, in design units (y up), turned into window pixels (y down; the window is 540 x 960).
"$exe" --headless --fast --autoplay --scene game --time "$time" --frames 400 \
    --data-dir "$work/bot" --record "$work/bot.txt" >/dev/null 2>&1 || fail "the headless bot run"
mapfile -t drag < <(awk '$2 == "autoplay" { on = 1; next }
    on && ($2 == "began" || $2 == "moved" || $2 == "ended") && $3 == 0 {
        print int($4 + 0.5), int(960 - $5 + 0.5); if ($2 == "ended") exit }' "$work/bot.txt")
[ "${#drag[@]}" -ge 3 ] || fail "no chain found in the bot's run"

# Waits for the game's window and prints its top-left corner on the screen.
window_origin() {
    local id
    id=$(xdotool search --sync --onlyvisible --name '^Quintavo$' | head -n 1)
    xdotool getwindowgeometry --shell "$id" | awk -F= '$1 == "X" { x = $2 } $1 == "Y" { y = $2 }
        END { print x, y }'
}

# Waits until the recording being written has finished frame $2 (it writes each frame as it
# ends), so the board has come to rest however slowly the machine runs.
wait_for_frame() {
    local tries=0
    until grep -q "^$2 dt " "$1" 2>/dev/null; do
        tries=$((tries + 1))
        [ "$tries" -lt 600 ] || fail "frame $2 never ended"
        sleep 0.05
    done
}

# Moves the keyboard focus away from the game's window and back, then unmaps and maps it
# again (as minimising and restoring it does): the game pauses and goes to the background.
leave_and_return() {
    local id root
    id=$(xdotool search --onlyvisible --name '^Quintavo$' | head -n 1)
    root=$(xdotool search --maxdepth 0 --name '' | head -n 1)
    xdotool windowfocus --sync "$id"
    sleep 0.3
    xdotool windowfocus "$root"
    sleep 0.5
    xdotool windowfocus --sync "$id"
    sleep 0.3
    xdotool windowunmap --sync "$id"
    sleep 0.3
    xdotool windowmap --sync "$id"
}

# The recorded run: a drag through the chain once the board is at rest, then the focus goes
# away and back (the pause dialog opens) and the back key closes the dialog; the window is
# minimised and restored, and the back key pauses once more.
"$exe" --size 540x960 --scene game --time "$time" --frames "$frames" --data-dir "$work/win" \
    --record "$work/win.txt" --trace "$work/win.jsonl" --screenshot "$last:$work/win.png" \
    >"$work/win.log" 2>&1 &
game=$!
read -r wx wy < <(window_origin)
wait_for_frame "$work/win.txt" $(awk '$2 == "autoplay" { print $1 + 10; exit }' "$work/bot.txt")
set -- ${drag[0]}
xdotool mousemove $((wx + $1)) $((wy + $2)) mousedown 1
for point in "${drag[@]:1}"; do
    set -- $point
    sleep 0.1
    xdotool mousemove $((wx + $1)) $((wy + $2))
done
sleep 0.1
xdotool mouseup 1
sleep 0.5
leave_and_return
sleep 0.5
xdotool key Escape
sleep 0.5
xdotool key Escape
wait "$game" || fail "the windowed run exited with $? ($(cat "$work/win.log"))"

grep -q '"event":"chain"' "$work/win.jsonl" || fail "the drag in the window ate no chain"
grep -Eq '^[0-9]+ began 0 ' "$work/win.txt" || fail "no mouse press in the recording"
grep -Eq '^[0-9]+ press 6$' "$work/win.txt" || fail "no back key in the recording"
for line in 'focus lost' 'focus gained' background foreground; do
    grep -Eq "^[0-9]+ $line\$" "$work/win.txt" || fail "no '$line' in the recording"
done
grep -q '"event":"pause","on":true' "$work/win.jsonl" || fail "the focus loss paused nothing"
[ "$(grep -c ' dt ' "$work/win.txt")" -eq "$frames" ] || fail "not one frame time per frame"

"$exe" --headless --replay "$work/win.txt" --data-dir "$work/headless" \
    --trace "$work/headless.jsonl" --screenshot "$last:$work/headless.png" \
    >"$work/headless.log" 2>&1 || fail "the headless replay ($(cat "$work/headless.log"))"
same_trace "$work/win.jsonl" "$work/headless.jsonl" || fail "the headless replay's trace differs"
cmp "$work/win.png" "$work/headless.png" || fail "the headless replay's last frame differs"

# Replayed in a window, with the pointer pressing and dragging over the board meanwhile, a
# key pressed and the focus and the window coming and going.
"$exe" --replay "$work/win.txt" --data-dir "$work/again" --trace "$work/again.jsonl" \
    --screenshot "$last:$work/again.png" >"$work/again.log" 2>&1 &
game=$!
read -r wx wy < <(window_origin)
sleep 3
set -- ${drag[0]}
xdotool mousemove $((wx + $1)) $((wy + $2)) mousedown 1 mousemove $((wx + $1)) $((wy + $2 + 140)) \
    mouseup 1 key Escape
leave_and_return
wait "$game" || fail "the windowed replay exited with $? ($(cat "$work/again.log"))"
same_trace "$work/win.jsonl" "$work/again.jsonl" || fail "the windowed replay's trace differs"
cmp "$work/win.png" "$work/again.png" || fail "the windowed replay's last frame differs"
# Unasked, a window keeps its last run's replay in its data folder (the rotation is the unit
# tests'); a headless run keeps none.
"$exe" --size 540x960 --scene menu --frames 20 --data-dir "$work/kept" >/dev/null 2>&1 ||
    fail "the short windowed run"
[ -s "$work/kept/replay-1.txt.gz" ] || fail "the window kept no replay ($(ls "$work/kept"))"
[ ! -e "$work/kept/replay-0.txt" ] || fail "the replay of a run that ended was not archived"
[ "$(zcat "$work/kept/replay-1.txt.gz" | grep -c ' dt ')" -eq 20 ] || fail "replay-1 is not that run"
"$exe" --headless --replay "$work/kept/replay-1.txt.gz" >/dev/null 2>&1 || fail "replay-1 does not play"
if ls "$work/headless" | grep -q replay; then
    fail "a headless run kept a replay"
fi
echo "ok: $(grep -c '"event":"chain"' "$work/win.jsonl") chain(s), traces and last frames equal"
