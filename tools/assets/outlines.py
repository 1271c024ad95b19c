"""Writes outlines.txt: for each frame of the pictures in a resource folder, a convex polygon
(at most 8 corners) outside which the frame is fully transparent, so the engine draws that
polygon instead of the whole rectangle and shades fewer pixels.

Usage: python3 outlines.py RESOURCES_DIR

The frames are the whole pictures, the cells of their sheet grids and of their named regions
(manifest.json), whenever they are whole texels. The engine samples textures linearly: a pixel
sampling at texel point (u, v) mixes the texels whose centres are less than one texel away on
each axis, the frame's own and, at its edge, its neighbours'. So every texel with any alpha,
in the frame or in the ring of one texel around it, makes the closed square of two texels
around its centre visible. The polygon is the smallest region bounded on x, y, x + y and
x - y (an octagon) that holds all these squares, cut to the frame: whole or half texels,
computed exactly. A frame with no visible texel gets a line with no corners; a frame whose
polygon saves under one per cent of its area gets no line (drawn whole).

A picture with a block of 3 x 3 opaque white texels also gets "picture white x y": the texel
at the block's centre, the first in row order. Sampled at its centre it gives exactly white,
so the engine can draw solid shapes from that picture and keep them in its batch.

The file: '#' comment lines, then "picture x y width height x0 y0 x1 y1 ..." per frame, in
texels from the picture's top-left (y down), sorted by picture and rectangle; then the white
texel's line, if any.
"""
import json
import os
import sys
from fractions import Fraction

import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
MIN_SAVING = Fraction(1, 100)


def frames(entry):
    """The whole-texel rectangles (x, y, w, h) of a manifest entry, without repeats."""
    out = [(0, 0, entry["width"], entry["height"])]
    sheets = []
    if "grid" in entry:
        g = entry["grid"]
        sheets.append((0, 0, g["columns"] * g["cell_width"], g["rows"] * g["cell_height"],
                       g["columns"], g["rows"]))
    for r in entry.get("regions", []):
        sheets.append((r["x"], r["y"], r["width"], r["height"], r["columns"], r["rows"]))
    for x, y, w, h, columns, rows in sheets:
        if w % columns or h % rows:
            continue  # cells that are not whole texels are drawn whole
        cw, ch = w // columns, h // rows
        for k in range(columns * rows):
            out.append((x + (k % columns) * cw, y + (k // columns) * ch, cw, ch))
    seen = set()
    return [f for f in out if not (f in seen or seen.add(f))]


def clip(poly, a, b, c):
    """The part of a convex polygon where a*x + b*y <= c."""
    out = []
    n = len(poly)
    for i in range(n):
        p, q = poly[i], poly[(i + 1) % n]
        fp = a * p[0] + b * p[1] - c
        fq = a * q[0] + b * q[1] - c
        if fp <= 0:
            out.append(p)
        if (fp < 0 < fq) or (fq < 0 < fp):
            t = fp / (fp - fq)
            out.append((p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t))
    return out


def tidy(poly):
    """Without repeated corners and corners on a straight run."""
    changed = True
    while changed and len(poly) >= 3:
        changed = False
        n = len(poly)
        for i in range(n):
            a, b, c = poly[i - 1], poly[i], poly[(i + 1) % n]
            turn = (b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0])
            if b == a or turn == 0:
                del poly[i]
                changed = True
                break
    return poly


def area(poly):
    s = 0
    for i in range(len(poly)):
        p, q = poly[i], poly[(i + 1) % len(poly)]
        s += p[0] * q[1] - q[0] * p[1]
    return abs(s) / 2


def outline(alpha, rect):
    """The polygon of a frame: a list of (x, y) Fractions, [] when nothing shows."""
    x, y, w, h = rect
    ph, pw = alpha.shape
    x0, y0 = max(x - 1, 0), max(y - 1, 0)
    x1, y1 = min(x + w + 1, pw), min(y + h + 1, ph)
    rows, cols = np.nonzero(alpha[y0:y1, x0:x1])
    if len(cols) == 0:
        return []
    i = cols.astype(np.int64) + x0
    j = rows.astype(np.int64) + y0
    half = Fraction(1, 2)
    # The squares [i - 1/2, i + 3/2] x [j - 1/2, j + 3/2] on each of the eight directions.
    poly = [(Fraction(x), Fraction(y)), (Fraction(x + w), Fraction(y)),
            (Fraction(x + w), Fraction(y + h)), (Fraction(x), Fraction(y + h))]
    for a, b, c in [(-1, 0, half - int(i.min())), (1, 0, int(i.max()) + 1 + half),
                    (0, -1, half - int(j.min())), (0, 1, int(j.max()) + 1 + half),
                    (-1, -1, 1 - int((i + j).min())), (1, 1, int((i + j).max()) + 3),
                    (-1, 1, 2 - int((i - j).min())), (1, -1, int((i - j).max()) + 2)]:
        poly = clip(poly, a, b, Fraction(c))
        if not poly:
            return []
    return tidy(poly)


def white_texel(rgba):
    """(x, y) of the centre of the first 3 x 3 block of opaque white texels, or None."""
    w = (rgba == 255).all(axis=2)
    h, wd = w.shape
    if h < 3 or wd < 3:
        return None
    block = np.ones((h - 2, wd - 2), bool)
    for dy in range(3):
        for dx in range(3):
            block &= w[dy:h - 2 + dy, dx:wd - 2 + dx]
    ys, xs = np.nonzero(block)
    if len(xs) == 0:
        return None
    return int(xs[0]) + 1, int(ys[0]) + 1


def number(v):
    return str(v.numerator) if v.denominator == 1 else "%.1f" % float(v)


def main(res_dir):
    with open(os.path.join(HERE, "manifest.json")) as f:
        manifest = json.load(f)
    lines = ["# Frame outlines of the pictures, made by tools/assets/outlines.py: picture x y width height,",
             "# then the corners of the polygon outside which the frame draws nothing (texels, y down)."]
    for entry in sorted(manifest["files"], key=lambda e: e["path"]):
        if entry["type"] != "image" or not entry["path"].endswith(".png"):
            continue
        picture = Image.open(os.path.join(res_dir, entry["path"]))
        if "A" not in picture.getbands():
            continue
        alpha = np.asarray(picture.getchannel("A"))
        for rect in sorted(frames(entry)):
            poly = outline(alpha, rect)
            whole = rect[2] * rect[3]
            if poly and whole - area(poly) < MIN_SAVING * whole:
                continue
            corners = " ".join(number(v) for p in poly for v in p)
            lines.append(" ".join([entry["path"]] + [str(v) for v in rect] + ([corners] if corners else [])))
        white = white_texel(np.asarray(picture.convert("RGBA")))
        if white is not None:
            lines.append("%s white %d %d" % (entry["path"], white[0], white[1]))
    with open(os.path.join(res_dir, "outlines.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")
    print("wrote outlines.txt,", len(lines) - 2, "frames")


if __name__ == "__main__":
    main(sys.argv[1])
