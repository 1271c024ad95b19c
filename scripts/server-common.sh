# Sourced by server-load.sh and server-bench.sh: a work folder (removed at exit, with the server
# and the PostgreSQL cluster they started), and one quintavo-server on a free loopback port.
#   server_work NAME                      makes $work
#   start_server DB GAME [OPTIONS...]     starts it (log in $work/server.log); sets server_pid, url
#   stop_server                           SIGTERM, and waits for it

server_work() {
    work=$(mktemp -d "/tmp/quintavo-$1-XXXXXX")
    # The verifier's unprivileged user reads the game and the replays below it.
    chmod 755 "$work"
    server_pid=
    trap server_cleanup EXIT
}

server_cleanup() {
    [ -n "$server_pid" ] && kill -9 "$server_pid" 2>/dev/null
    bash scripts/pg-cluster.sh stop "$work/pg" >/dev/null 2>&1
    rm -rf "$work"
}

start_server() {
    local db=$1 game=$2
    shift 2
    local log=$work/server.log.new
    : >"$log"
    ${SERVER_PREFIX:-} build/quintavo-server --listen 127.0.0.1:0 --db "$db" --game "$game" --rate 0 "$@" \
        2>>"$log" &
    server_pid=$!
    local port=
    for _ in $(seq 200); do
        port=$(sed -n 's|.*listening on http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$log" | head -n 1)
        [ -n "$port" ] && break
        sleep 0.05
    done
    cat "$log" >>"$work/server.log"
    if [ -z "$port" ]; then
        echo "the server did not start:" >&2
        cat "$log" >&2
        return 1
    fi
    url=http://127.0.0.1:$port
}

stop_server() {
    kill -TERM "$server_pid"
    wait "$server_pid"
    server_pid=
}
