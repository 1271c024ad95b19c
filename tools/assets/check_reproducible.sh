#!/bin/sh
# Regenerates the assets into a temporary folder and compares them byte for
# byte with the committed Resources/, desktop icon (packaging/linux/icons/), the web page's
# maskable icons (web/icons/) and the page's sounds (web/sounds/).
# Exit 0: identical; 1: a file differs or is missing; 77: the generator's tools
# are not installed (skip).
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
RES=${1:-$HERE/../../Resources}
ICONS=${2:-$HERE/../../packaging/linux/icons}
WEB_ICONS=${3:-$HERE/../../web/icons}
WEB_SOUNDS=${4:-$HERE/../../web/sounds}
for tool in /usr/bin/python3 lame oggenc; do
    command -v "$tool" >/dev/null 2>&1 || { echo "check_reproducible: $tool not installed, skipped"; exit 77; }
done
/usr/bin/python3 -c "import cairo, numpy, scipy, PIL" 2>/dev/null || { echo "check_reproducible: python3 modules missing, skipped"; exit 77; }
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT INT TERM
"$HERE/generate.sh" "$TMP/res" "$TMP/icons" "$TMP/web-icons" "$TMP/sounds" >/dev/null || { echo "check_reproducible: generator failed"; exit 1; }
status=0
# A picture may come out a rounding step apart on another processor (the maths libraries pick
# their vector code by CPU): its pixels are then compared, and a handful of values one or two
# steps apart still count as the same picture.
same_picture() {
    /usr/bin/python3 - "$1" "$2" <<'PY'
import sys
import numpy as np
from PIL import Image
a = np.asarray(Image.open(sys.argv[1]).convert("RGBA"), dtype=np.int16)
b = np.asarray(Image.open(sys.argv[2]).convert("RGBA"), dtype=np.int16)
if a.shape != b.shape:
    sys.exit(1)
d = np.abs(a - b)
sys.exit(0 if d.max() <= 2 and np.count_nonzero(d) <= max(8, d.size // 100000) else 1)
PY
}
# compare GENERATED COMMITTED LABEL
compare() {
    for f in $(cd "$1" && find . -type f | sort); do
        if ! cmp -s "$1/$f" "$2/$f"; then
            case "$f" in
                *.png|*.jpg)
                    if same_picture "$1/$f" "$2/$f"; then
                        echo "rounding apart: $3${f#./}"
                        continue
                    fi ;;
            esac
            echo "differs: $3${f#./}"
            status=1
        fi
    done
    for f in $(cd "$2" && find . -type f | sort); do
        [ -f "$1/$f" ] || { echo "not generated: $3${f#./}"; status=1; }
    done
}
compare "$TMP/res" "$RES" ""
compare "$TMP/icons" "$ICONS" "icons/"
compare "$TMP/web-icons" "$WEB_ICONS" "web/icons/"
compare "$TMP/sounds" "$WEB_SOUNDS" "web/sounds/"
exit $status
