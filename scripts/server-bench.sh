#!/usr/bin/env bash
# The score server's benchmarks, one table (a few minutes; pinned to CORES, default 9,10):
#   1. games verified per core-second: a recorded 100 s game replayed by the game's executable
#      as the verifier runs it, RUNS times, two at a time on the cores;
#   2. POST /api/games and board reads answered (p50/p99) under 100 players submitting and 500
#      readers reading for 30 s, the server on the cores, on SQLite and on PostgreSQL;
#   3. a board read (p50/p99) with 100,000 players on the board, 500 readers for 20 s.
# The load client runs beside, unpinned, or pinned to CLIENT_CORES when given; the script prints
# the machine's load average with the table. Loopback only.
#
#   bash scripts/server-bench.sh [CORES] [RUNS] [CLIENT_CORES]
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
cores=${1:-9,10}
runs=${2:-20}
client_cores=${3:-}
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
    cmake --build build -j4 --target quintavo quintavo-server quintavo-server-load >/dev/null || exit 1
source scripts/server-common.sh
load_start=$(cut -d' ' -f1-3 /proc/loadavg)
server_work server-bench
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# 1. A 100 s game: a ranked one where the game has them, else a normal autoplayed one (the same
# frames to play).
scene=daily:2027-01-04
if ! ./build/quintavo --headless --fast --autoplay --scene "$scene" --frames 1 --data-dir "$work/probe" \
        >/dev/null 2>&1; then
    scene=game
fi
./build/quintavo --headless --fast --autoplay --scene "$scene" --frames 6600 --time 2027-01-04T10:00 \
    --data-dir "$work/rec" --record "$work/game.txt" >/dev/null 2>&1 || { echo "recording failed" >&2; exit 1; }
# A ranked run also writes the ranked game's own replay, the one a player submits.
[ -f "$work/game.ranked-1.txt" ] && mv "$work/game.ranked-1.txt" "$work/game.txt"
replay_bytes=$(stat -c %s "$work/game.txt")
replay_gz=$(gzip -9 -c "$work/game.txt" | wc -c)
before=$(cat /proc/$$/stat | awk '{print $16 + $17}')
wall_start=$(date +%s.%N)
for i in $(seq "$runs"); do
    while [ "$(jobs -rp | wc -l)" -ge 2 ]; do wait -n; done
    taskset -c "$cores" ./build/quintavo --headless --fast --replay "$work/game.txt" --trace /dev/null \
        --data-dir "$work/v$i" >/dev/null 2>&1 &
done
wait
wall=$(echo "$(date +%s.%N) - $wall_start" | bc)
after=$(cat /proc/$$/stat | awk '{print $16 + $17}')
ticks=$(getconf CLK_TCK)
cpu=$(echo "scale=3; ($after - $before) / $ticks" | bc)
per_core_second=$(echo "scale=2; $runs / $cpu" | bc)
per_game=$(echo "scale=3; $cpu / $runs" | bc)

cp tests/server/fake_game.sh "$work/fake_game.sh"
chmod 755 "$work/fake_game.sh"
fake_replay=$work/fake.txt
printf 'quintavo-replay 1\nsize 540 960\ntime 3 10 0 2027 1 4\nscene daily:2027-01-04\nseeds 1440 7\n# fake: score 500\n0 dt 0.016666\n' >"$fake_replay"

# The server on the measured cores, two workers.
SERVER_PREFIX="taskset -c $cores"
CLIENT_PREFIX=${client_cores:+taskset -c $client_cores}
client_where=unpinned
[ -n "$client_cores" ] && client_where="pinned to cores $client_cores"
field() { sed -n "s/^$1 answered: [0-9]*, p50 \([0-9.]*\) ms, p99 \([0-9.]*\) ms.*/\1 \/ \2/p" "$2"; }

bash scripts/pg-cluster.sh start "$work/pg" >/dev/null
declare -A rows
for backend in sqlite postgresql; do
    if [ "$backend" = sqlite ]; then
        db_load="sqlite:$work/load.db"
        db_board="sqlite:$work/board.db"
    else
        [ -f "$work/pg/url" ] || continue
        psql "$(cat "$work/pg/url")" -qc 'CREATE DATABASE load' -c 'CREATE DATABASE board' >/dev/null
        db_load=$(sed 's|///postgres|///load|' "$work/pg/url")
        db_board=$(sed 's|///postgres|///board|' "$work/pg/url")
    fi
    # 2. The load: the fake game verifies (the real one would need 20 cores for 100 games a second).
    start_server "$db_load" "$work/fake_game.sh" --workers 2
    $CLIENT_PREFIX build/quintavo-server-load --url "$url" --replay "$fake_replay" --claim 500 --players 100 --readers 500 \
        --seconds 30 --submit-every 1000 --read-every 100 --drain 300 >"$work/load-$backend.txt"
    stop_server
    rows[$backend.post]=$(field submissions "$work/load-$backend.txt")
    rows[$backend.read]=$(field "board reads" "$work/load-$backend.txt")
    # 3. 100,000 players on one board, read by 500 readers.
    build/quintavo-server-load --seed-board 100000 --db "$db_board" --board daily/2027-01-04 >/dev/null
    start_server "$db_board" "$work/fake_game.sh" --workers 2
    $CLIENT_PREFIX build/quintavo-server-load --url "$url" --players 0 --readers 500 --seconds 20 --read-every 100 \
        --board daily/2027-01-04 >"$work/board-$backend.txt"
    stop_server
    rows[$backend.board]=$(field "board reads" "$work/board-$backend.txt")
    rows[$backend.bytes]=$(du -sb "${db_board#sqlite:}" 2>/dev/null | cut -f1)
done

echo
echo "Score server benchmarks, server pinned to cores $cores, client $client_where; load average $load_start at the start, $(cut -d' ' -f1-3 /proc/loadavg) at the end"
echo
echo "| measure | SQLite | PostgreSQL |"
echo "|---|---|---|"
echo "| games verified per core-second (a 100 s game, $scene, $runs runs; ${per_game} s CPU each; replay $replay_bytes B, $replay_gz B gzip) | $per_core_second | (the same) |"
echo "| POST /api/games p50 / p99 (ms), 100 players + 500 readers | ${rows[sqlite.post]:--} | ${rows[postgresql.post]:--} |"
echo "| board read p50 / p99 (ms) under that load | ${rows[sqlite.read]:--} | ${rows[postgresql.read]:--} |"
echo "| board read p50 / p99 (ms), 100,000 players on the board, 500 readers | ${rows[sqlite.board]:--} | ${rows[postgresql.board]:--} |"
echo
for f in "$work"/load-*.txt "$work"/board-*.txt; do
    echo "$(basename "$f"):"; sed 's/^/    /' "$f"
done
