#!/usr/bin/env bash
# Installs what is missing, builds the game and the score server (build/) and runs the server:
# SQLite in the XDG data folder, the web build's page at / when it has been built
# (bash scripts/web.sh build), on http://127.0.0.1:8090/. Options go to the server, e.g.
#   bash scripts/server.sh --listen 127.0.0.1:9000 --db postgresql:///scores
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
install_missing_packages
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target quintavo quintavo-server
exec ./build/quintavo-server "$@"
