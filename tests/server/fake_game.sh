#!/bin/sh
# A stand-in for the game in the server's tests: called as the verifier calls the game
# (--headless --fast --replay FILE --trace FILE --data-dir DIR), it does what the replay's
# "# fake: MODE [ARG]" line asks, for the board its "scene" line names.
while [ $# -gt 0 ]; do
    case $1 in
        --replay) replay=$2; shift ;;
        --trace) trace=$2; shift ;;
    esac
    shift
done
[ -r "$replay" ] || { echo "fake game: no replay" >&2; exit 2; }
set -- $(sed -n 's/^# fake: //p' "$replay" | head -n 1)
board=$(sed -n 's/^scene //p' "$replay" | head -n 1 | sed 's|:|/|')
ranked() {
    echo "{\"frame\":${2:-9},\"event\":\"ranked\",\"board\":\"$board\",\"score\":$1}" >>"$trace"
}
echo '{"frame":0,"event":"start"}' >"$trace"
case ${1:-} in
    score) ranked "$2" ;;
    twice) ranked "$2"; ranked "$2" 20 ;;
    board) board=$2; ranked "$3" ;;
    noend) ;;
    refuse) echo "replay:3: 'dt' needs the frame's time" >&2; exit 2 ;;
    crash) kill -SEGV $$ ;;
    sleep) sleep 600 ;;
    spin) while :; do :; done ;;
    memory) exec tail -n 1 </dev/zero ;;
    # 1 when the descriptor named is open here (the server's own must not be), else 0.
    fd) if [ -e "/proc/$$/fd/$2" ]; then ranked 1; else ranked 0; fi ;;
    user) ranked "$(id -u)" ;;
    *) echo "fake game: no '# fake:' line" >&2; exit 1 ;;
esac
