#!/usr/bin/env bash
# Builds the web page into build-web/dist/ (Release, with emscripten) and serves it on
# http://127.0.0.1:8080/ until stopped. `bash scripts/web.sh build` only builds.
# Installs the Debian packages it needs when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
install_missing_packages "${QUINTAVO_WEB_PACKAGES[@]}"
# The page's tests install puppeteer-core with npm (shipped inside some Node.js packages, a
# package of its own in Debian's).
if ! command -v npm >/dev/null; then
    install_missing_packages npm
fi
export NODE_PATH=/usr/share/nodejs

mode=${1:-serve}
jobs=${WEB_JOBS:-$(nproc)}
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DQUINTAVO_TESTS=OFF \
    -DQUINTAVO_BENCHMARKS=OFF >/dev/null
cmake --build build-web -j"$jobs"
echo "The page is in build-web/dist/"
if [ "$mode" = build ]; then
    exit 0
fi
echo "Serving it on http://127.0.0.1:8080/ (Ctrl+C stops)"
exec /usr/bin/python3 scripts/webserve.py build-web/dist 127.0.0.1 8080
