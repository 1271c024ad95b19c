#!/usr/bin/env bash
# Times the start to the first drawn frame: `quintavo --headless --mute --frames 1` as a whole
# process with a fresh data folder each run, beside the floor of the platform (bench/peers/
# BareGlStart: SDL2's offscreen driver, a GLES 2 context, one clear and a one-pixel read-back).
# The two run in turn, so a drift in the machine's speed reaches both alike.
#   bash scripts/startup.sh BUILD_DIR [RUNS] [CORE]    # defaults: 20 runs on core 0
# Prints the mean, median and spread in ms of each, and the game's lead over the floor.
set -euo pipefail

build=$(realpath "$1")
runs=${2:-20}
core=${3:-0}
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$build" "$runs" "$core" "$work" <<'EOF'
import os, statistics, subprocess, sys, time

build, runs, core, work = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
env = dict(os.environ)
env.pop("SDL_AUDIODRIVER", None)
sides = {
    "quintavo": lambda i: [f"{build}/quintavo", "--headless", "--mute", "--frames", "1",
                           "--data-dir", f"{work}/data-{i}"],
    "bare": lambda i: [f"{build}/BareGlStart"],
}
times = {name: [] for name in sides}
for i in range(runs + 1):
    for name, command in sides.items():
        start = time.perf_counter()
        done = subprocess.run(["taskset", "-c", core] + command(i), env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        elapsed = (time.perf_counter() - start) * 1000.0
        if done.returncode != 0:
            sys.exit(f"{name} failed with status {done.returncode}")
        if i > 0:  # the first round only warms the file cache
            times[name].append(elapsed)
for name, ms in times.items():
    print(f"{name:9s} mean {statistics.mean(ms):6.1f} ms  median {statistics.median(ms):6.1f}"
          f"  min {min(ms):6.1f}  max {max(ms):6.1f}  ({len(ms)} runs, core {core})")
print(f"game - floor: {statistics.mean(times['quintavo']) - statistics.mean(times['bare']):.1f} ms"
      " (means)")
EOF
