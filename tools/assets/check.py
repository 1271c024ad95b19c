"""Checks the resource folder against tools/assets/manifest.json.

Usage: python3 check.py [RESOURCES_DIR]
Every listed file must exist; pictures must have the listed pixel size and a
grid that divides them exactly, with every named region inside the picture;
sounds must be valid WAV / MP3 / Ogg Vorbis within the listed length; the font
must be a TrueType file with its licence beside it. Needs only the standard
library and Pillow. Exits 1 and names every problem found.
"""
import json
import os
import struct
import sys
import wave

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

MP3_BITRATES = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320]
MP3_RATES = [44100, 48000, 32000]


def mp3_seconds(data):
    """Length of an MPEG-1 layer III stream by walking its frame headers."""
    i = 0
    if data[:3] == b"ID3":
        size = (data[6] << 21) | (data[7] << 14) | (data[8] << 7) | data[9]
        i = 10 + size
    frames = 0
    rate = None
    while i + 4 <= len(data):
        h = struct.unpack(">I", data[i:i + 4])[0]
        if (h >> 21) & 0x7FF != 0x7FF or (h >> 19) & 3 != 3 or (h >> 17) & 3 != 1:
            raise ValueError("bad MPEG-1 layer III frame at byte %d" % i)
        br = MP3_BITRATES[(h >> 12) & 0xF] * 1000
        sr = MP3_RATES[(h >> 10) & 3]
        pad = (h >> 9) & 1
        if br == 0:
            raise ValueError("free-format frame at byte %d" % i)
        rate = sr
        frames += 1
        i += 144 * br // sr + pad
    if frames == 0:
        raise ValueError("no frames")
    return frames * 1152 / rate


def ogg_seconds(data):
    if data[:4] != b"OggS":
        raise ValueError("not an Ogg stream")
    head = data.find(b"\x01vorbis")
    if head < 0:
        raise ValueError("no Vorbis identification header")
    rate = struct.unpack("<I", data[head + 12:head + 16])[0]
    last = data.rfind(b"OggS")
    granule = struct.unpack("<q", data[last + 6:last + 14])[0]
    return granule / rate


def wav_seconds(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            raise ValueError("not 16-bit PCM")
        return w.getnframes() / w.getframerate()


def check_image(path, e, problems):
    with Image.open(path) as img:
        img.load()
        w, h = img.size
        name = e["path"]
        if (w, h) != (e["width"], e["height"]):
            problems.append("%s: %dx%d, expected %dx%d" % (name, w, h, e["width"], e["height"]))
        if name.endswith(".png") and img.mode != "RGBA":
            problems.append("%s: mode %s, expected RGBA" % (name, img.mode))
    g = e.get("grid")
    if g:
        if g["columns"] * g["cell_width"] != e["width"] or g["rows"] * g["cell_height"] != e["height"]:
            problems.append("%s: grid %s does not tile %dx%d" % (name, g, e["width"], e["height"]))
        if g["frames"] > g["columns"] * g["rows"]:
            problems.append("%s: more frames than cells" % name)
    for r in e.get("regions", []):
        if r["x"] < 0 or r["y"] < 0 or r["x"] + r["width"] > e["width"] or r["y"] + r["height"] > e["height"]:
            problems.append("%s: region %s outside the picture" % (name, r["name"]))
        if r["width"] % r["columns"] or r["height"] % r["rows"]:
            problems.append("%s: region %s does not divide into its cells" % (name, r["name"]))


def check_sound(path, e, problems):
    name = e["path"]
    if name.endswith(".wav"):
        secs = wav_seconds(path)
    elif name.endswith(".mp3"):
        secs = mp3_seconds(open(path, "rb").read())
    elif name.endswith(".ogg"):
        secs = ogg_seconds(open(path, "rb").read())
    else:
        problems.append("%s: unknown sound format" % name)
        return
    if not e["min_seconds"] <= secs <= e["max_seconds"]:
        problems.append("%s: %.2f s, expected %.2f-%.2f s" % (name, secs, e["min_seconds"], e["max_seconds"]))


def check_font(path, e, res, problems):
    head = open(path, "rb").read(4)
    if head not in (b"\x00\x01\x00\x00", b"true"):
        problems.append("%s: not a TrueType font" % e["path"])
    lic = os.path.join(res, e["licence"])
    if not os.path.isfile(lic) or os.path.getsize(lic) < 200:
        problems.append("%s: licence file %s missing" % (e["path"], e["licence"]))


def check(res):
    manifest = json.load(open(os.path.join(HERE, "manifest.json")))
    problems = []
    for e in manifest["files"]:
        path = os.path.join(res, e["path"])
        if not os.path.isfile(path):
            problems.append("%s: missing" % e["path"])
            continue
        try:
            if e["type"] == "image":
                check_image(path, e, problems)
            elif e["type"] in ("effect", "music"):
                check_sound(path, e, problems)
            elif e["type"] == "font":
                check_font(path, e, res, problems)
        except Exception as ex:  # a broken file is a finding, not a crash
            problems.append("%s: cannot be read (%s)" % (e["path"], ex))
    return manifest, problems


def main():
    res = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "Resources")
    manifest, problems = check(res)
    for p in problems:
        print("FAIL", p)
    n = len(manifest["files"])
    print("%d passed, %d failed" % (n - len({p.split(':')[0] for p in problems}), len({p.split(':')[0] for p in problems})))
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
