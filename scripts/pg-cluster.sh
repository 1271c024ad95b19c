#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the server's tests, from Debian's postgresql package: it
# listens on a Unix socket in DIR only (no TCP port to collide with anyone's), runs as the
# unprivileged `postgres` user when started by root, and trusts local connections.
#
#   bash scripts/pg-cluster.sh start DIR    starts it; DIR/url holds the connection URL
#   bash scripts/pg-cluster.sh stop DIR     stops it and removes DIR
#
# Without PostgreSQL's server programs it says so in one line, writes no url and exits 0: the
# tests that need it then skip.
set -uo pipefail
action=${1:-}
dir=${2:-}
if [ -z "$action" ] || [ -z "$dir" ]; then
    echo "usage: pg-cluster.sh start|stop DIR" >&2
    exit 2
fi
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
as_owner=()
if [ "$(id -u)" -eq 0 ]; then
    as_owner=(runuser -u postgres --)
fi
case $action in
    start)
        rm -rf "$dir"
        mkdir -p "$dir"
        if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
            echo "postgresql: no server programs (apt-get install postgresql): its tests skip"
            exit 0
        fi
        if [ "${#as_owner[@]}" -gt 0 ]; then
            if ! id postgres >/dev/null 2>&1; then
                echo "postgresql: no 'postgres' user to run the cluster as: its tests skip"
                exit 0
            fi
            chown postgres: "$dir"
        fi
        if ! "${as_owner[@]}" "$bindir/initdb" -D "$dir/data" -A trust -U postgres --no-sync \
                >"$dir/initdb.log" 2>&1; then
            echo "postgresql: initdb failed ($dir/initdb.log): its tests skip"
            exit 0
        fi
        # Durability is not what these tests measure: fsync off keeps them fast.
        if ! "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/log" -w -t 60 \
                -o "-k $dir -c listen_addresses= -c fsync=off -c max_connections=300" start >/dev/null; then
            echo "postgresql: the cluster would not start ($dir/log): its tests skip"
            exit 0
        fi
        echo "postgresql:///postgres?host=$dir&user=postgres" >"$dir/url"
        echo "postgresql: a throw-away cluster in $dir"
        ;;
    stop)
        if [ -d "$dir/data" ] && [ -n "$bindir" ]; then
            "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1
        fi
        rm -rf "$dir"
        ;;
    *)
        echo "usage: pg-cluster.sh start|stop DIR" >&2
        exit 2
        ;;
esac
