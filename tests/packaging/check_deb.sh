#!/usr/bin/env bash
# Makes the Debian package of a build tree (cpack -G DEB), unpacks it into a temporary root
# with dpkg -x, runs the unpacked executable headless from an unrelated working directory and
# compares its screenshot with the build tree's own, byte for byte (and that it reads its own
# resources); then checks the package's
# dependencies and, where lintian is installed, that it reports no errors.
# Usage: check_deb.sh BUILD_DIR. Exit 77 (skipped) without dpkg-deb or dpkg-shlibdeps.
set -u
build=$(cd "$1" && pwd)
for tool in cpack dpkg-deb dpkg-shlibdeps; do
    command -v "$tool" >/dev/null 2>&1 || { echo "check_deb: $tool not installed, skipped"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
fail() { echo "check_deb: $*" >&2; exit 1; }

# The package goes to the temporary folder, so a package made by hand in the build tree stays.
(cd "$build" && cpack -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/pkg/quintavo_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "cpack made no quintavo_*.deb"
echo "check_deb: made $(basename "$deb") ($(stat -c %s "$deb") bytes)"

dpkg-deb -x "$deb" "$work/root" || fail "dpkg -x failed"
for f in usr/bin/quintavo usr/share/quintavo/backgroundVer3.jpg \
         usr/share/applications/org.quintavo.Quintavo.desktop \
         usr/share/metainfo/org.quintavo.Quintavo.metainfo.xml \
         usr/share/icons/hicolor/48x48/apps/org.quintavo.Quintavo.png \
         usr/share/doc/quintavo/copyright usr/bin/quintavo-server \
         lib/systemd/system/quintavo-server.service; do
    [ -e "$work/root/$f" ] || fail "the package has no $f"
done

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libgles2 libstdc++6; do
    case ", $depends," in
        *", $lib "* | *", $lib,"*) ;;
        *) fail "Depends lacks $lib: $depends" ;;
    esac
done

# The same run from the build tree and from the unpacked package, each from another folder
# and with a fresh data folder: the pictures must be the same bytes.
run() {
    local exe=$1 name=$2
    mkdir -p "$work/$name-cwd"
    (cd "$work/$name-cwd" && SDL_AUDIODRIVER=dummy "$exe" --headless --frames 40 --mute \
        --time 2024-03-01T10:30 --scene menu --data-dir "$work/$name-data" \
        --screenshot 39:"$work/$name.png") || fail "$name: the run failed"
}
run "$work/root/usr/bin/quintavo" installed
run "$build/quintavo" built
cmp -s "$work/installed.png" "$work/built.png" ||
    fail "the unpacked executable drew another picture than the build tree's"
# The source tree's resources exist on this machine too; a changed picture in the unpacked
# tree shows that the unpacked game read its own.
cp "$work/root/usr/share/quintavo/ending.jpg" "$work/root/usr/share/quintavo/menu_bg_8.jpg"
run "$work/root/usr/bin/quintavo" changed
! cmp -s "$work/changed.png" "$work/built.png" ||
    fail "the unpacked executable did not draw its own share/quintavo pictures"
echo "check_deb: the unpacked game ran from $work/installed-cwd with its own resources"
"$work/root/usr/bin/quintavo-server" --version >/dev/null || fail "the unpacked quintavo-server does not run"
for lib in libsqlite3-0 libpq5; do
    case ", $depends," in
        *", $lib "* | *", $lib,"*) ;;
        *) fail "Depends lacks $lib (the server's): $depends" ;;
    esac
done

if command -v lintian >/dev/null 2>&1; then
    lintian "$deb" >"$work/lintian.log" 2>&1
    cat "$work/lintian.log"
    ! grep -q '^E:' "$work/lintian.log" || fail "lintian reports errors"
    echo "check_deb: lintian reports no errors"
else
    echo "check_deb: lintian not installed, not run"
fi
