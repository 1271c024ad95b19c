# Sourced by play.sh and test.sh: installs the Debian packages Quintavo needs, but only those
# that are missing (with sudo when not root).

QUINTAVO_PACKAGES=(
    build-essential cmake pkg-config
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
    libgles-dev libegl-dev zlib1g-dev
    # Mesa's EGL vendor and its DRI drivers: llvmpipe draws headless runs and tests.
    libegl-mesa0 libgl1-mesa-dri
    libgtest-dev libgmock-dev libbenchmark-dev
    # stb_image: the PNG decoder of the desktop and the web build (checked against SDL2_image).
    libstb-dev
    openjdk-17-jdk-headless
    # The score server and the game's client of it: HTTP (cpp-httplib), JSON, the server's two
    # databases' client libraries, SHA-256 (libcrypto).
    libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libpq-dev libssl-dev
)
# The score server's tests on PostgreSQL start a throw-away cluster (scripts/pg-cluster.sh).
QUINTAVO_SERVER_TEST_PACKAGES=(postgresql)
# The web page (scripts/web.sh): emscripten's compiler needs node-acorn; stb_image decodes the
# pictures; brotli writes the .br copies the page is served as; chromium runs the page's tests.
QUINTAVO_WEB_PACKAGES=(emscripten node-acorn libstb-dev brotli nodejs chromium)
# The fuzz targets (scripts/fuzz.sh): clang and its libFuzzer runtime.
QUINTAVO_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# Extra package names given as arguments are installed too (test.sh adds the asset generators').
install_missing_packages() {
    local missing=() pkg
    for pkg in "${QUINTAVO_PACKAGES[@]}" "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    if [ "${#missing[@]}" -eq 0 ]; then
        return 0
    fi
    echo "Installing missing Debian packages: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "error: not root and sudo is missing; install as root: apt-get install ${missing[*]}" >&2
            return 1
        fi
        sudo=(sudo)
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q &&
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}
