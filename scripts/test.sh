#!/usr/bin/env bash
# Installs what is missing, then builds and tests Quintavo twice -- a normal build (build/) and
# one with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/) -- with the web page and
# its tests in headless Chromium between them (the fuzz tree builds behind those), runs a
# headless smoke run of the game that checks its screenshot, compares the builds' output, and
# finishes with short fuzzing, soak and kill runs and a short load of the score server. Exits
# non-zero on any failure.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/deps.sh
# The asset generators' tools too, so the test that regenerates the assets and compares them
# byte for byte runs instead of being skipped.
mapfile -t asset_tools < <(grep -v '^[[:space:]]*\(#\|$\)' tools/assets/packages.txt)
# The validators of the desktop entry and the AppStream metadata, and the package checker.
packaging_tools=(desktop-file-utils appstream lintian)
# A window under Xvfb driven by X pointer and key events, for the recorded-game test.
window_tools=(xvfb xauth xdotool)
# The web page's and the fuzz targets' packages too (web.sh and fuzz.sh would install them
# later): a fresh machine updates the package lists once and installs everything in one go.
web_tools=("${QUINTAVO_WEB_PACKAGES[@]}")
command -v npm >/dev/null || web_tools+=(npm)
install_missing_packages "${asset_tools[@]}" "${packaging_tools[@]}" "${window_tools[@]}" \
    "${web_tools[@]}" "${QUINTAVO_FUZZ_PACKAGES[@]}" "${QUINTAVO_SERVER_TEST_PACKAGES[@]}" || exit 1

jobs=$(nproc)
failures=()
started=$SECONDS

step() {
    echo
    echo "==== $* ($((SECONDS - started)) s)"
}

run_tests() {
    local dir=$1
    (cd "$dir" && ctest --output-on-failure --timeout 900 -j"$jobs")
}

# A failed sanitizer test runs once more, alone, and is named, so that a failure that depends on
# load shows as such; a real finding fails again.
run_sanitizer_tests() {
    # The same tests as the normal build's: with their times from there, CTest starts the
    # longest first instead of ending on one long test while the other cores wait.
    local costs=Testing/Temporary/CTestCostData.txt
    if [ ! -f "build-asan/$costs" ] && [ -f "build/$costs" ]; then
        mkdir -p build-asan/Testing/Temporary && cp "build/$costs" "build-asan/$costs"
    fi
    run_tests build-asan && return 0
    local failed=build-asan/Testing/Temporary/LastTestsFailed.log
    [ -s "$failed" ] || return 1
    echo
    echo "Running the failed tests of the sanitizer build once more:"
    sed 's/^/    /' "$failed"
    (cd build-asan && ctest --rerun-failed --output-on-failure --timeout 900) || return 1
    echo "WARNING: these tests failed in the first sanitizer run and passed when run again."
}

step "normal build in build/"
if cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo && cmake --build build -j"$jobs"; then
    step "tests of the normal build"
    run_tests build || failures+=("tests of the normal build")
else
    failures+=("normal build")
fi

# The web page: built with emscripten and played in headless Chromium. The tests compare it with
# build/quintavo (traces, screenshots), so they run after the normal build.
step "web build in build-web/"
web_built=0
if WEB_JOBS=$jobs bash scripts/web.sh build; then
    web_built=1
else
    failures+=("web build")
fi

# The browser leaves a core idle much of the time, so the fuzz tree is built behind the page's
# tests, at the lowest priority (the tests take longer while it builds, so it is only this short
# build; the sanitizer tree's would slow them for minutes). Its output is shown once they end.
step "the page's tests in headless Chromium, the fuzz build (build-fuzz/) behind them"
behind=$(mktemp -d)
(
    renice -n 19 -p "$BASHPID" >/dev/null
    bash scripts/fuzz.sh build >"$behind/fuzz.log" 2>&1 && touch "$behind/fuzz.built"
    echo "$SECONDS" >"$behind/fuzz.seconds"
) &
fuzz_build=$!
if [ "$web_built" -eq 1 ]; then
    if [ -x build/quintavo ]; then
        (cd tests/web && npm ci --no-audit --no-fund --loglevel=error && npm test) ||
            failures+=("web tests")
    else
        failures+=("web tests (no desktop build to compare with)")
    fi
fi
wait "$fuzz_build"
if [ -f "$behind/fuzz.built" ]; then
    echo "fuzz build: built in build-fuzz/ by $(($(cat "$behind/fuzz.seconds") - started)) s"
else
    cat "$behind/fuzz.log"
    tail -n 40 build-fuzz/build.log 2>/dev/null
fi

step "sanitizer build in build-asan/"
# The board's invariant checks stay off here: unit tests lay out board states by hand (a
# selected item with no chain) that the checks would abort on. The soak below has them on.
if cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUINTAVO_SANITIZE=ON \
        -DQUINTAVO_GAME_CHECKS=OFF -DQUINTAVO_BENCHMARKS=OFF && cmake --build build-asan -j"$jobs"; then
    step "tests of the sanitizer build"
    # The runtime's record of dynamically loaded thread-local blocks goes wrong for the GL
    # driver's (bogus ranges, and the leak checker's tracer crashes at exit scanning them), so
    # it is not kept: those blocks are heap memory the thread's own table points to, and the
    # checker still reaches them through it.
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0 \
    LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        run_sanitizer_tests || failures+=("tests of the sanitizer build")
else
    failures+=("sanitizer build")
fi

# Width and height from a PNG's header, or nothing when the file is no PNG.
png_size() {
    local signature
    signature=$(od -An -tx1 -N8 "$1" 2>/dev/null | tr -d ' \n')
    [ "$signature" = "89504e470d0a1a0a" ] || return 1
    [ "$(od -An -c -j12 -N4 "$1" | tr -d ' \n')" = "IHDR" ] || return 1
    echo "$((16#$(od -An -tx1 -j16 -N4 "$1" | tr -d ' \n')))x$((16#$(od -An -tx1 -j20 -N4 "$1" | tr -d ' \n')))"
}

step "headless smoke run"
if [ -x build/quintavo ]; then
    smoke=$(mktemp -d)
    if ./build/quintavo --headless --size 540x960 --frames 120 --time 2024-03-01T10:30 \
            --screenshot 119:"$smoke/smoke.png" --trace "$smoke/trace.jsonl" \
            --data-dir "$smoke/data" --mute; then
        size=$(png_size "$smoke/smoke.png" || true)
        if [ "$size" = "540x960" ] && grep -q '"event":"start"' "$smoke/trace.jsonl"; then
            echo "smoke run: 120 frames drawn, $smoke/smoke.png is a valid $size PNG"
        else
            echo "smoke run: expected a 540x960 PNG and a start event, got '${size:-no PNG}'" >&2
            failures+=("smoke run")
        fi
    else
        failures+=("smoke run (exit status)")
    fi
else
    failures+=("smoke run (no executable)")
fi

# An autoplayed game gives the same trace and screenshot byte for byte in the normal and the
# sanitizer build, drawn every frame or fast.
step "determinism across builds"
if [ -x build/quintavo ] && [ -x build-asan/quintavo ]; then
    same=$(mktemp -d)
    # The runs are independent, $jobs at a time, each in a folder of its own that it works in (the
    # screenshot's path, in the trace, is the same for all); the first is the one the others must
    # match.
    variants=(build:--fast build-asan:--fast build:--mute)
    for i in "${!variants[@]}"; do
        while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
        variant=${variants[$i]}
        mkdir "$same/$i"
        (cd "$same/$i" &&
            ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 \
            LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0 \
            "$root/${variant%%:*}/quintavo" --headless --mute --autoplay --scene game --frames 2400 \
                --seed-bot 3 --time 2024-05-05T05:05 --size 270x480 "${variant#*:}" --data-dir data \
                --trace trace.jsonl --screenshot 2399:shot.png 2>/dev/null && touch ran) &
    done
    wait
    for i in "${!variants[@]}"; do
        variant=${variants[$i]}
        if [ ! -f "$same/$i/ran" ]; then
            failures+=("determinism run $variant")
        elif [ "$i" -gt 0 ]; then
            cmp -s "$same/0/trace.jsonl" "$same/$i/trace.jsonl" && cmp -s "$same/0/shot.png" "$same/$i/shot.png" ||
                failures+=("determinism: $variant differs from ${variants[0]}")
        fi
    done
    echo "determinism: the same trace and screenshot from the normal and the sanitizer build, fast and drawn"
fi

# A short fuzzing run of each target, a short soak and a few dozen kills. The fuzz tree is a
# sanitizer build with the board checks, so its quintavo also plays the soak's games (one
# sanitizer build fewer); soak.sh alone builds its own tree, build-soak/.
step "fuzzing: 10 s per target (build-fuzz/)"
soak_build=()
if bash scripts/fuzz.sh 10 "$jobs"; then
    soak_build=(QUINTAVO_SOAK_BUILD=build-fuzz)
else
    failures+=("fuzzing")
fi
step "soak: three autoplayed games in a sanitizer build with the board checks"
env "${soak_build[@]}" bash scripts/soak.sh 3 "$jobs" || failures+=("soak")
step "kill test: 36 kills"
bash scripts/killtest.sh 36 2 || failures+=("kill test")
# The score server under a short load (its kill -9 runs are tests of the builds above).
step "score server: a short load"
bash scripts/server-load.sh short || failures+=("score server load")

step "done"
if [ "${#failures[@]}" -ne 0 ]; then
    printf 'FAILED: %s\n' "${failures[@]}" >&2
    exit 1
fi
echo "All builds, tests and the smoke run passed in $((SECONDS - started)) s."
