#!/usr/bin/env bash
# Installs what is missing, builds Quintavo (build/) and starts it in a window. Options are
# passed on to the game, e.g.: bash scripts/play.sh --size 450x800 --mute
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
install_missing_packages
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target quintavo
exec ./build/quintavo "$@"
