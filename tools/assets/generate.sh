#!/bin/sh
# Regenerates every asset of the game into Resources/ (or into the folder
# given as the first argument), the desktop icon into packaging/linux/icons/
# (or the second argument), the web page's maskable icons into web/icons/ (or
# the third) and the page's MP3 copies of the WAV and Ogg sounds into
# web/sounds/ (or the fourth). Needs the Debian packages in packages.txt.
# The output depends on nothing but these scripts: fixed seeds, no time
# stamps, so two runs give byte-identical files.
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
OUT=${1:-$HERE/../../Resources}
ICONS=${2:-$HERE/../../packaging/linux/icons}
WEB_ICONS=${3:-$HERE/../../web/icons}
WEB_SOUNDS=${4:-$HERE/../../web/sounds}
ICON_NAME=org.quintavo.Quintavo
PY=/usr/bin/python3
FONT=/usr/share/fonts/truetype/leckerli-one/LeckerliOne-Regular.ttf
FONT_COPYRIGHT=/usr/share/doc/fonts-leckerli-one/copyright

for tool in "$PY" lame oggenc; do
    command -v "$tool" >/dev/null 2>&1 || { echo "generate.sh: missing $tool (see packages.txt)" >&2; exit 1; }
done
[ -f "$FONT" ] || { echo "generate.sh: missing $FONT (package fonts-leckerli-one)" >&2; exit 1; }

mkdir -p "$OUT/fonts" "$WEB_SOUNDS"
WAV=$(mktemp -d)
trap 'rm -rf "$WAV"' EXIT INT TERM

"$PY" "$HERE/pictures.py" "$OUT"
"$PY" "$HERE/outlines.py" "$OUT"
"$PY" "$HERE/icons.py" "$ICONS" "$ICON_NAME" "$WEB_ICONS"
"$PY" "$HERE/audio.py" "$WAV"

# effects: mono mp3 at 96 kbps; the music at 64 kbps keeps the set small
for name in btn_click boom item_evol_to_super super_wind share_score_to_face; do
    lame --quiet --noreplaygain -m m -b 96 "$WAV/$name.wav" "$OUT/$name.mp3"
done
lame --quiet --noreplaygain -m m -b 64 "$WAV/mainmusic.wav" "$OUT/mainmusic.mp3"
# a fixed stream serial number: oggenc picks a random one otherwise
oggenc --quiet --serial 20240601 -q 4 -o "$OUT/end_game.ogg" "$WAV/end_game.wav"
# the chain ticks and the other short cues of the game's moments
CUES="chain_no clock_tick last_hit new_best time_up no_moves $(seq -f 'chain_tick_%02g' 1 12)"
for name in $CUES; do
    oggenc --quiet --serial 20240601 -q 4 -o "$OUT/$name.ogg" "$WAV/$name.wav"
done
for name in enter_to_super super_fire super_thunder; do
    cp "$WAV/$name.wav" "$OUT/$name.wav"
done
# The page ships every sound as MP3, which every current browser decodes (Ogg Vorbis is not
# decoded everywhere, WAV is large): the same sources at the effects' 96 kbps, mono.
for name in enter_to_super super_fire super_thunder end_game $CUES; do
    lame --quiet --noreplaygain -m m -b 96 "$WAV/$name.wav" "$WEB_SOUNDS/$name.mp3"
done

cp "$FONT" "$OUT/fonts/Marker_Felt.ttf"
{
    echo "fonts/Marker_Felt.ttf is the font \"Leckerli One\" by Gesine Todt, unmodified,"
    echo "copied from the Debian package fonts-leckerli-one (file LeckerliOne-Regular.ttf)"
    echo "under the file name the game loads. It is licensed under the SIL Open Font"
    echo "License 1.1; the package's copyright file follows."
    echo
    cat "$FONT_COPYRIGHT"
} > "$OUT/fonts/Marker_Felt.LICENSE.txt"
echo "assets written to $OUT, the icon to $ICONS, the page's maskable icons to $WEB_ICONS and its sounds to $WEB_SOUNDS"
