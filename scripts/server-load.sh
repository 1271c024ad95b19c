#!/usr/bin/env bash
# The score server held to account on the loopback: players submitting and readers reading a
# board at once, then every accepted game must be verified, none lost and none taken twice; and
# kill -9 of the server in the middle of that load, after which a restarted server must verify
# every game it had accepted. Each run on SQLite, then on a throw-away PostgreSQL cluster.
#
#   bash scripts/server-load.sh [short|full|kill] [GAME REPLAY CLAIM]
#
#   short   10 s: 100 players (a game every 2 s each), 500 readers (a read every 0.5 s) -- CI
#   full    60 s: 100 players (a game a second each), 500 readers (a read every 0.1 s)
#   kill    the full load's players and readers for 20 s, kill -9 after 10 s, then a restart
#
# GAME REPLAY CLAIM: the verifying executable, a ranked replay and its score (default: the
# tests' fake game and a replay it scores 500). Bounded: every run ends within its seconds plus
# the queue's drain (at most 600 s). Exits 1 when a game was lost or taken twice.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
mode=${1:-full}
game=${2:-}
replay=${3:-}
claim=${4:-500}
case $mode in
    short) load=(--players 100 --readers 500 --seconds 10 --submit-every 2000 --read-every 500) ;;
    full) load=(--players 100 --readers 500 --seconds 60 --submit-every 1000 --read-every 100) ;;
    kill) load=(--players 100 --readers 500 --seconds 20 --submit-every 1000 --read-every 100) ;;
    *) echo "usage: server-load.sh [short|full|kill] [GAME REPLAY CLAIM]" >&2; exit 2 ;;
esac
for exe in build/quintavo-server build/quintavo-server-load; do
    if [ ! -x "$exe" ]; then
        cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
            cmake --build build -j"$(nproc)" --target quintavo-server quintavo-server-load >/dev/null || exit 1
    fi
done
source scripts/server-common.sh
server_work server-load
if [ -z "$game" ]; then
    # A copy a root server's verifier (nobody) may run wherever the checkout is.
    cp tests/server/fake_game.sh "$work/fake_game.sh"
    chmod 755 "$work/fake_game.sh"
    game=$work/fake_game.sh
fi
if [ -z "$replay" ]; then
    replay=$work/replay.txt
    printf 'quintavo-replay 1\nsize 540 960\ntime 3 10 0 2027 1 4\nscene daily:2027-01-04\nseeds 1440 7\n# fake: score %s\n0 dt 0.016666\n1 dt 0.016666\n' \
        "$claim" >"$replay"
fi
board=$(sed -n 's/^scene //p' "$replay" | head -n 1 | sed 's|:|/|')

# The processes still alive whose command line names TEXT, after at most 10 s for the kernel to
# end them; none: true.
no_survivors() {
    local left=
    # From a file, so that grep's own command line does not name it.
    printf '%s\n' "$1" >"$work/survivor.pattern"
    for _ in $(seq 100); do
        left=$(grep -lsF -f "$work/survivor.pattern" /proc/[0-9]*/cmdline | cut -d/ -f3 || true)
        [ -z "$left" ] && return 0
        sleep 0.1
    done
    echo "server-load: processes outlived the killed server:" >&2
    for pid in $left; do
        echo "  $pid $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)" >&2
    done
    return 1
}

# One back end: the load (or the kill run) and the check of every accepted game.
run_one() {
    local name=$1 db=$2
    echo "== $name: $mode"
    start_server "$db" "$game" --verify-seconds 20 || return 1
    if [ "$mode" != kill ]; then
        build/quintavo-server-load --url "$url" --replay "$replay" --claim "$claim" --board "$board" \
            --drain 600 --db "$db" "${load[@]}"
        local status=$?
        stop_server
        return $status
    fi
    local ids=$work/$name.ids
    : >"$ids"
    build/quintavo-server-load --url "$url" --replay "$replay" --claim "$claim" --board "$board" \
        --drain 0 --ids "$ids" "${load[@]}" >"$work/$name.before" &
    local client=$!
    sleep 10
    kill -9 "$server_pid"; wait "$server_pid" 2>/dev/null
    echo "killed the server (kill -9) with the load running"
    # Nothing it started may outlive it: a verifier's child not yet the game (a copy of the
    # server, its command line naming this database) or a game it was playing.
    if ! no_survivors "$db"; then
        return 1
    fi
    start_server "$db" "$game" --verify-seconds 20 || return 1
    wait "$client"
    cat "$work/$name.before"
    # A game in flight at the kill was taken again by the restarted server: its attempts are
    # 2, which is no second verdict; the check of "taken once" is the load runs'.
    build/quintavo-server-load --url "$url" --check "$ids" --drain 600
    local status=$?
    stop_server
    return $status
}

failed=0
run_one sqlite "sqlite:$work/scores.db" || failed=1
bash scripts/pg-cluster.sh start "$work/pg"
if [ -f "$work/pg/url" ]; then
    run_one postgresql "$(cat "$work/pg/url")" || failed=1
fi
if [ "$failed" -ne 0 ]; then
    echo "server-load: FAILED (the server's log: kept in $work.log)" >&2
    cp "$work/server.log" "$work.log"
    exit 1
fi
echo "server-load: $mode passed: every accepted game verified"
