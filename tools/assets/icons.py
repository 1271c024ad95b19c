"""The desktop icon at the usual hicolor sizes, from the game's own art.

Usage: python3 icons.py OUT_DIR NAME [MASKABLE_DIR]

Writes OUT_DIR/<N>x<N>/apps/NAME.png for each size: the golden-rimmed super
star of the board, with its burst of rays, on a rounded tile of the menu's
violet sky. Each size is drawn afresh (not scaled down from the largest), and
the smallest leave out the rays and the sparkles, which would only blur.

With MASKABLE_DIR, also the web page's maskable icons there (maskable-<N>.png):
the sky fills the whole square, and the star stays inside the middle circle
(80 % of the width) that a phone's mask of any shape keeps.
"""
import math
import os
import sys

import gfx
import items
import pictures
from gfx import rgb

SIZES = (16, 24, 32, 48, 64, 128, 192, 256, 512)
MASKABLE_SIZES = (192, 512)
SAFE = 0.8        # the share of a maskable icon's width that every mask keeps
STAR = 4          # the item type drawn
RIM = rgb("#ffd23a")


def paint_sky(ctx, s, inset):
    """Fills the current path with the menu's violet sky, lit from the top; keeps the path."""
    ctx.set_source(gfx.linear_source(0, inset, 0, s - inset,
                                     [(0, pictures.SKY_TOP), (0.55, pictures.SKY_MID),
                                      (1, pictures.SKY_LOW)]))
    ctx.fill_preserve()
    ctx.set_source(gfx.radial_source(s / 2, s * 0.46, s * 0.5,
                                     [(0, (1, 0.9, 1, 0.45)), (1, (1, 1, 1, 0))]))
    ctx.fill_preserve()


def tile(ctx, s):
    """The rounded violet tile, lit from the top, with a thin light edge."""
    inset = s * 0.04
    gfx.round_rect(ctx, inset, inset, s - 2 * inset, s - 2 * inset, s * 0.2)
    paint_sky(ctx, s, inset)
    ctx.set_source_rgba(1, 1, 1, 0.35)
    ctx.set_line_width(max(1.0, s / 64))
    ctx.stroke()


def rays(ctx, s):
    k = items.KIND[STAR]
    cx, cy, r = s / 2, s / 2, s * 0.44
    n = 12
    for i in range(n):
        a = i * 2 * math.pi / n + math.pi / n
        ctx.move_to(cx, cy)
        ctx.line_to(cx + r * math.cos(a - 0.11), cy + r * math.sin(a - 0.11))
        ctx.line_to(cx + r * math.cos(a + 0.11), cy + r * math.sin(a + 0.11))
        ctx.close_path()
    ctx.set_source(gfx.radial_source(cx, cy, r, [(0, (1, 1, 1, 0.8)), (0.5, k["light"] + (0.5,)),
                                                (1, k["mid"] + (0.0,))]))
    ctx.fill()


def sky(ctx, s):
    """The violet sky over the whole square (a maskable icon's ground)."""
    ctx.rectangle(0, 0, s, s)
    paint_sky(ctx, s, 0)
    ctx.new_path()


def icon(s, maskable=False):
    detailed = s >= 48
    # a maskable icon draws its star and rays smaller, inside the circle every mask keeps
    shrink = SAFE * 0.9 if maskable else 1.0

    def centred(ctx):
        ctx.translate(s / 2, s / 2)
        ctx.scale(shrink, shrink)
        ctx.translate(-s / 2, -s / 2)

    def paint(ctx):
        if maskable:
            sky(ctx, s)
        else:
            tile(ctx, s)
        if detailed:
            centred(ctx)
            rays(ctx, s)

    out = gfx.draw(s, s, paint)

    def star(ctx):
        # items are drawn on a 128-unit cell; the star's body fills most of the tile
        centred(ctx)
        ctx.scale(s / items.CELL, s / items.CELL)
        items.paint_body(ctx, STAR, 1.0, rim=RIM, rim_w=3.0 if detailed else 4.0)

    body = gfx.draw(s, s, star)
    if detailed:
        gfx.over(out, gfx.glow(body, s / 64, gfx.lighter(items.KIND[STAR]["light"], 0.5), 1.0))
    gfx.over(out, body)
    if detailed:
        def sparkles(ctx):
            centred(ctx)
            u = s / 128
            items.sparkle(ctx, 100 * u, 28 * u, 11 * u)
            items.sparkle(ctx, 27 * u, 100 * u, 8 * u, 0.9)

        gfx.over(out, gfx.draw(s, s, sparkles))
    return out


def main(out_dir, name, maskable_dir=None):
    for s in SIZES:
        gfx.save_png(icon(s), os.path.join(out_dir, "%dx%d" % (s, s), "apps", name + ".png"))
    print("wrote the icon", name, "at", ", ".join(str(s) for s in SIZES))
    if maskable_dir is not None:
        for s in MASKABLE_SIZES:
            gfx.save_png(icon(s, maskable=True), os.path.join(maskable_dir, "maskable-%d.png" % s))
        print("wrote the maskable icon at", ", ".join(str(s) for s in MASKABLE_SIZES))


if __name__ == "__main__":
    main(*sys.argv[1:4])
