#!/usr/bin/env bash
# Builds Release (build-release/) and prints one table of Quintavo's performance figures, each
# measured in this run; rows with a peer are measured side by side. Takes a few minutes.
#
#   bash scripts/bench.sh
#
# Rows that cannot be measured on this machine (no Xvfb, no heaptrack, no bench/GameBench) say so.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/deps.sh
install_missing_packages python3 xvfb xauth heaptrack util-linux time libsfml-dev || exit 1

cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DQUINTAVO_TESTS=OFF >/dev/null &&
    cmake --build build-release -j"$(nproc)" >/dev/null || {
    echo "bench: the Release build failed" >&2
    exit 1
}
exe=$root/build-release/quintavo
work=$(mktemp -d /tmp/quintavo-bench-XXXXXX)
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
rows=$work/rows.txt
: >"$rows"
row() { printf '%s\t%s\t%s\n' "$1" "$2" "$3" >>"$rows"; }

# Renderer: sprites per second, the engine, SDL_Renderer and SFML's sf::VertexArray on the same
# workload (bench/SpriteWorkload.h), every frame finished by a one-pixel read-back. The engine
# and SDL_Renderer draw offscreen (EGL), SFML in a window under Xvfb (GLX); all three through
# Mesa's llvmpipe. A machine's speed can drift by far more than the differences measured here
# within seconds, so each figure is the median of interleaved runs: five repetitions of each
# benchmark in random order, and three rounds of the SFML program's cases.
: >"$work/sfml.txt"
if [ -x build-release/SfmlSprites ] && command -v xvfb-run >/dev/null; then
    for round in 1 2 3; do
        # A count of 0 is the floor: a frame of nothing but the clear and the read-back.
        for n in 0 1000 10000 50000; do
            for size in 8 32; do
                [ "$n" = 0 ] && [ "$size" = 32 ] && continue
                timeout 120 xvfb-run -a -s "-screen 0 720x1280x24" \
                    build-release/SfmlSprites "$n" "$size" 2 2>/dev/null | grep '^sfml ' >>"$work/sfml.txt"
            done
        done
    done
fi
if build-release/RendererBench --benchmark_filter='Sprites' --benchmark_format=json \
        --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
        --benchmark_min_time=0.3 >"$work/renderer.json" 2>/dev/null; then
    python3 - "$work/renderer.json" "$work/sfml.txt" >>"$rows" <<'EOF'
import json, sys
import statistics
runs = {}
floors = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") != "median":
        continue
    side, n, size = b["name"].split("/")[:3]
    runs[(int(size), int(n), side)] = b["fps"] * int(n)
    if int(n) == 0:
        floors[side] = 1000.0 / b["fps"]
sfml = {}
for line in open(sys.argv[2]):
    _, n, size, fps, _ = line.split()
    sfml.setdefault((int(float(size)), int(n)), []).append(float(fps))
for (size, n), rounds in sfml.items():
    fps = statistics.median(rounds)
    runs[(size, n, "sfml")] = fps * n
    if n == 0:
        floors["sfml"] = 1000.0 / fps
print("renderer floor, no sprites (clear + one-pixel read-back): ms per frame engine vs SDL_Renderer vs SFML\t"
      "%.3f vs %.3f vs %s ms\t" % (floors.get("BM_EngineSprites", 0), floors.get("BM_SdlRendererSprites", 0),
                                  "%.3f" % floors["sfml"] if "sfml" in floors else "(no SFML peer)"))
for size in (8, 32):
    for n in (1000, 10000, 50000):
        engine = runs.get((size, n, "BM_EngineSprites"), 0)
        sdl = runs.get((size, n, "BM_SdlRendererSprites"), 0)
        sfml = runs.get((size, n, "sfml"), 0)
        peers = "%.2fM vs %s" % (sdl / 1e6, "%.2fM" % (sfml / 1e6) if sfml else "(no SFML peer)")
        ratios = "%.2fx / %s" % (engine / sdl if sdl else 0, "%.2fx" % (engine / sfml) if sfml else "-")
        print("renderer, %d px sprites, %dk: sprites/s engine vs SDL_Renderer vs SFML\t%.2fM vs %s (engine %s)\t>= 1.5x both" %
              (size, n // 1000, engine / 1e6, peers, ratios))
EOF
else
    row "renderer sprites per second" "not measured (RendererBench failed)" ""
fi

# The heaviest game frames.
if [ -x build-release/GameBench ]; then
    build-release/GameBench --benchmark_format=json >"$work/game.json" 2>/dev/null
    python3 - "$work/game.json" >>"$rows" <<'EOF'
import json, sys
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if "mean_frame_us" not in b:
        continue
    name = b["name"].split("/")[0].replace("BM_GameFrame_", "")
    kind = "wall with the driver" if name.endswith("Drawn") else "CPU without the driver"
    print("GameBench %s (%s): frame mean / worst\t%.0f us / %.0f us\t" %
          (name, kind, b["mean_frame_us"], b["worst_frame_us"]))
EOF
else
    row "heaviest game frames (bench/GameBench)" "not measured: no GameBench in this tree" ""
fi

# A 100-second autoplayed game in --fast on one core, and the start-up alone.
median_of() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
for i in 1 2 3 4 5; do
    /usr/bin/time -f %e -o "$work/t" taskset -c 0 "$exe" --headless --mute --frames 1 \
        --data-dir "$work/start-$i" >/dev/null 2>&1
    cat "$work/t"
done | median_of >"$work/start"
start=$(cat "$work/start")
for i in 1 2 3; do
    /usr/bin/time -f '%e %U %S' -o "$work/t" taskset -c 0 \
        "$exe" --headless --mute --fast --autoplay --scene game --frames 6000 --time 2024-05-05T05:05 \
        --data-dir "$work/fast-$i" >/dev/null 2>&1
    tail -n 1 "$work/t"
done | sort -n | sed -n 2p >"$work/fast"
read -r fast user sys <"$work/fast"
row "100 s autoplayed game, --fast, one core: simulated s per real s" \
    "$(awk -v f="$fast" -v s="$start" -v c="$(awk -v u="$user" -v y="$sys" 'BEGIN { print u + y }')" 'BEGIN { printf "%.0fx wall (run %.2f s, %.0fx without start-up and exit); %.0fx on CPU time (%.2f s)", 100 / f, f, (f > s ? 100 / (f - s) : 0), (c > 0 ? 100 / c : 0), c }')" \
    ">= 1000x"
row "start to first drawn frame (whole run of --frames 1, exit included)" \
    "$(awk -v s="$start" 'BEGIN { printf "%.0f ms", s * 1000 }')" "<= 100 ms"

# The same kind of game played in one process, without start-up and exit (bench/AutoplayGameBench).
if [ -x build-release/AutoplayGameBench ] &&
    taskset -c 0 build-release/AutoplayGameBench --benchmark_format=json >"$work/autoplay.json" 2>/dev/null; then
    python3 - "$work/autoplay.json" >>"$rows" <<'EOF2'
import json, sys
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    print("autoplayed game in one process (AutoplayGameBench), one core: frames per second\t"
          "%.0f frames/s, %.0fx real time (%.0f ms a game)\t>= 1000x" %
          (b["fps"], b["x_real_time"], b["real_time"]))
EOF2
else
    row "autoplayed game in one process" "not measured: no AutoplayGameBench" ""
fi

# Peak resident memory: after the first frame, a full drawn game, ten games in a row.
rss() {
    /usr/bin/time -f %M -o "$work/m" "$exe" --headless --mute --scene game --time 2024-05-05T05:05 \
        --data-dir "$work/rss-$RANDOM$RANDOM" "$@" >/dev/null 2>&1
    echo $(($(tail -n 1 "$work/m") / 1024))
}
first=$(rss --frames 2)
one=$(rss --frames 6600 --autoplay)
ten=$(rss --frames 66000 --autoplay --fast)
row "peak resident memory: first frame / one full game / ten games (--fast)" \
    "$first / $one / $ten MB" "within 10 % of the first frame"

# The heap: peak of a full game, and allocations per steady frame (no input, board at rest).
if command -v heaptrack >/dev/null && command -v heaptrack_print >/dev/null; then
    heap_of() {
        heaptrack -o "$work/heap-$1" "${@:2}" >/dev/null 2>&1
        heaptrack_print "$work/heap-$1".zst 2>/dev/null >"$work/heap-$1.txt" ||
            heaptrack_print "$work/heap-$1".gz 2>/dev/null >"$work/heap-$1.txt"
    }
    heap_of game "$exe" --headless --mute --scene game --time 2024-05-05T05:05 --frames 6600 --autoplay \
        --data-dir "$work/heap-data"
    heap_of fastgame "$exe" --headless --mute --scene game --time 2024-05-05T05:05 --frames 6600 --autoplay \
        --fast --data-dir "$work/heap-data2"
    peak=$(sed -n 's/^peak heap memory consumption: *//p' "$work/heap-game.txt")
    peakfast=$(sed -n 's/^peak heap memory consumption: *//p' "$work/heap-fastgame.txt")
    row "peak heap of a full game: drawn / --fast (GL driver mostly idle)" "${peak:-?} / ${peakfast:-?}" \
        "game and engine < 20 MB"
else
    row "peak heap of a full game" "not measured: no heaptrack" ""
fi
if [ -x build-release/GameCountsBench ]; then
    build-release/GameCountsBench >"$work/counts.txt" 2>/dev/null
    awk '/^at rest: / { sub(/^at rest: /, ""); print "per game frame, board at rest (clock running)\t" $0 "\t0 allocations, <= 16 draw calls" }
         /^autoplay: / { sub(/^autoplay: /, ""); print "per game frame while the bot plays (chains, supers, fever)\t" $0 "\t0 allocations, <= 16 draw calls, fill median <= 3.5 screens" }' \
        "$work/counts.txt" >>"$rows"
fi

# Frame times of an autoplayed game in a real window under Xvfb, pinned to 2 cores.
if command -v xvfb-run >/dev/null; then
    SDL_VIDEODRIVER=x11 timeout 300 xvfb-run -a -s "-screen 0 720x1280x24" taskset -c 0,1 \
        "$exe" --mute --autoplay --scene game --size 540x960 --frames 3600 --time 2024-05-05T05:05 \
        --data-dir "$work/window" --frame-times "$work/frames.txt" >/dev/null 2>&1
    if [ -s "$work/frames.txt" ]; then
        row "windowed autoplay under Xvfb, 2 cores, 60 s: frame time median / 99th percentile" \
            "$(tail -n +61 "$work/frames.txt" | sort -n |
                awk '{ a[NR] = $1 } END { printf "%.1f / %.1f ms (max %.1f)", a[int(NR / 2)], a[int(NR * 0.99)], a[NR] }')" \
            "99th <= 16.7 ms"
    else
        row "windowed frame times under Xvfb" "not measured: the windowed run failed" ""
    fi
else
    row "windowed frame times under Xvfb" "not measured: no Xvfb" ""
fi

# The web page: what a visitor downloads (each file as the server sends it: its .br copy where
# the build wrote one, else the file), and its rows measured in headless Chromium against this
# build (tests/web/bench.js).
if bash scripts/web.sh build >/dev/null 2>&1; then
    dist=build-web/dist
    sent() {
        local total=0 f
        for f in "$@"; do
            if [ -f "$f.br" ]; then f="$f.br"; fi
            total=$((total + $(wc -c <"$f")))
        done
        echo "$total"
    }
    row "web: bytes before the first frame (page, code, the splash's pack and logo, brotli where worth it)" \
        "$(awk -v b="$(sent $dist/index.html $dist/loading.js $dist/page.js $dist/quintavo.*.js $dist/quintavo.*.wasm $dist/quintavo-splash.*.pack $dist/phon.*.png $dist/icons/icon-32.png)" 'BEGIN { printf "%.0f KB", b / 1024 }')" \
        "<= 800 KB"
    row "web: the menu's and the game's packs (behind the first frame)" \
        "$(awk -v m="$(sent $dist/quintavo-menu.*.pack)" -v g="$(sent $dist/quintavo-game.*.pack)" 'BEGIN { printf "%.0f KB + %.2f MB", m / 1024, g / 1048576 }')" \
        ""
    if (cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null 2>&1); then
        QUINTAVO_EXE=$exe node tests/web/bench.js >>"$rows" 2>/dev/null
    else
        row "web rows in headless Chromium" "not measured: npm ci failed in tests/web" ""
    fi
else
    row "web page" "not measured: bash scripts/web.sh build failed" ""
fi

echo
echo "Quintavo benchmarks, $(date -u +%Y-%m-%d), $(nproc) cores: $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)"
echo
echo "| measure | result | target |"
echo "| --- | --- | --- |"
awk -F'\t' '{ printf "| %s | %s | %s |\n", $1, $2, $3 }' "$rows"
rm -rf "$work"
