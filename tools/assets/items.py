"""The board's item pictures (128 x 128 each), plain and super.

Every kind has its own silhouette so that players who cannot tell the colours
apart still see the kinds: fire is a three-tongued flame, water a smooth drop,
thunder a chunky bolt, star a five-pointed star, magic a crescent moon, wind a
three-bladed swirl. A super item is the same body, larger, with a golden rim,
a halo and a burst of rays behind it and sparkles around it.
"""
import math

import cairo
import numpy as np

import gfx
from gfx import rgb

CELL = 128
C = CELL / 2

# base colours by item type (light, mid, dark)
KIND = {
    0: dict(name="magic", mid=rgb("#f0449a"), light=rgb("#ffb3dc"), dark=rgb("#8a1052")),
    1: dict(name="water", mid=rgb("#16c8c0"), light=rgb("#aaf6ee"), dark=rgb("#06706e")),
    2: dict(name="thunder", mid=rgb("#2f86ff"), light=rgb("#b5dbff"), dark=rgb("#0d3a9a")),
    3: dict(name="elect", mid=rgb("#9a4dff"), light=rgb("#dcc0ff"), dark=rgb("#4a1699")),
    4: dict(name="star", mid=rgb("#ffcc1a"), light=rgb("#fff4a8"), dark=rgb("#b06e00")),
    5: dict(name="fire", mid=rgb("#ff5a1a"), light=rgb("#ffd27a"), dark=rgb("#a01e00")),
    6: dict(name="wind", mid=rgb("#3fcf3a"), light=rgb("#c6ffb0"), dark=rgb("#12701a")),
    7: dict(name="diamond", mid=rgb("#9fe8ff"), light=rgb("#ffffff"), dark=rgb("#2f7fb0")),
}


# ---------------------------------------------------------------- silhouettes
# Each takes a cairo context whose origin is the cell centre and whose unit is
# one pixel of a plain item; the body spans about 80 px.

def p_flame(ctx):
    ctx.move_to(0, 40)
    ctx.curve_to(-24, 40, -38, 24, -36, 4)
    ctx.curve_to(-34, -12, -24, -20, -22, -34)      # left tongue tip
    ctx.curve_to(-14, -24, -12, -18, -10, -14)
    ctx.curve_to(-8, -26, -2, -36, 2, -46)          # middle (tallest) tongue tip
    ctx.curve_to(10, -34, 14, -26, 14, -16)
    ctx.curve_to(18, -20, 22, -26, 24, -30)         # right tongue tip
    ctx.curve_to(34, -16, 38, -2, 36, 10)
    ctx.curve_to(34, 28, 22, 40, 0, 40)
    ctx.close_path()


def p_flame_core(ctx):
    ctx.move_to(0, 34)
    ctx.curve_to(-14, 34, -20, 24, -18, 12)
    ctx.curve_to(-16, 2, -8, -4, -4, -16)
    ctx.curve_to(2, -6, 8, -2, 10, -10)
    ctx.curve_to(18, 0, 20, 12, 18, 18)
    ctx.curve_to(16, 28, 10, 34, 0, 34)
    ctx.close_path()


def p_drop(ctx):
    ctx.move_to(0, -44)
    ctx.curve_to(6, -30, 34, -6, 34, 14)
    ctx.curve_to(34, 32, 18, 42, 0, 42)
    ctx.curve_to(-18, 42, -34, 32, -34, 14)
    ctx.curve_to(-34, -6, -6, -30, 0, -44)
    ctx.close_path()


def p_bolt(ctx):
    pts = [(8, -46), (-32, 8), (-7, 8), (-18, 46), (32, -10), (8, -10), (24, -46)]
    # rounded joints through short curves between the straight edges
    gfx.rounded_polygon_path(ctx, pts, 0.16)


def p_star(ctx):
    gfx.star_path(ctx, 0, 3, 44, 20, 5, round_=0.14)


MOON_OUT = (0.0, 0.0, 41.0)
MOON_IN = (18.0, -13.0, 31.0)


def _arc_through(ctx, cx, cy, r, a0, a1, via):
    """Arc from angle a0 to a1 taking the way that passes the angle `via`."""
    def norm(a):
        return a % (2 * math.pi)
    pos = norm(via - a0) < norm(a1 - a0)
    (ctx.arc if pos else ctx.arc_negative)(cx, cy, r, a0, a1)


def p_moon(ctx):
    """A fat crescent: the outer disc less an offset disc."""
    (x1, y1, r1), (x2, y2, r2) = MOON_OUT, MOON_IN
    d = math.hypot(x2 - x1, y2 - y1)
    a = (r1 * r1 - r2 * r2 + d * d) / (2 * d)
    h = math.sqrt(r1 * r1 - a * a)
    ux, uy = (x2 - x1) / d, (y2 - y1) / d
    px, py = x1 + a * ux, y1 + a * uy
    i1 = (px - h * uy, py + h * ux)
    i2 = (px + h * uy, py - h * ux)
    away = math.atan2(-uy, -ux)
    ctx.new_sub_path()
    _arc_through(ctx, x1, y1, r1, math.atan2(i1[1] - y1, i1[0] - x1),
                 math.atan2(i2[1] - y1, i2[0] - x1), away)
    _arc_through(ctx, x2, y2, r2, math.atan2(i2[1] - y2, i2[0] - x2),
                 math.atan2(i1[1] - y2, i1[0] - x2), away)
    ctx.close_path()


def p_swirl(ctx):
    # three comma-shaped blades turning around the centre
    for k in range(3):
        ctx.save()
        ctx.rotate(k * 2 * math.pi / 3 + 0.3)
        ctx.move_to(2, -10)
        ctx.curve_to(8, -30, 30, -42, 46, -26)
        ctx.curve_to(30, -28, 22, -16, 26, 0)
        ctx.curve_to(26, 12, 14, 18, 4, 12)
        ctx.close_path()
        ctx.restore()
    ctx.new_sub_path()
    ctx.arc(0, 0, 15, 0, 2 * math.pi)


def p_elect(ctx):
    gfx.round_rect(ctx, -34, -34, 68, 68, 16)


def p_diamond(ctx):
    pts = [(-38, -12), (-20, -34), (20, -34), (38, -12), (0, 40)]
    gfx.rounded_polygon_path(ctx, pts, 0.08)


SHAPES = {0: p_moon, 1: p_drop, 2: p_bolt, 3: p_elect, 4: p_star, 5: p_flame,
          6: p_swirl, 7: p_diamond}


def fill_shape(ctx, t):
    SHAPES[t](ctx)


# ---------------------------------------------------------------- details

def details(ctx, t, k):
    """Inner decoration, drawn clipped to the body."""
    if t == 5:  # a hot yellow core
        ctx.set_source(gfx.radial_source(0, 20, 30, [(0, (1, 1, 0.75, 1)), (1, (1, 0.78, 0.2, 0.95))]))
        p_flame_core(ctx)
        ctx.fill()
    elif t == 1:  # a ripple near the bottom
        ctx.set_source_rgba(1, 1, 1, 0.35)
        ctx.set_line_width(4)
        ctx.arc(0, 14, 20, 0.25 * math.pi, 0.75 * math.pi)
        ctx.stroke()
    elif t == 2:  # bright centre line of the bolt
        ctx.set_source_rgba(0.85, 0.95, 1, 0.7)
        ctx.set_line_width(5)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.move_to(10, -34)
        ctx.line_to(-14, 0)
        ctx.move_to(14, -2)
        ctx.line_to(-4, 28)
        ctx.stroke()
    elif t == 4:  # a small inner star
        ctx.set_source_rgba(1, 1, 0.85, 0.55)
        gfx.star_path(ctx, 0, 3, 20, 9, 5, round_=0.2)
        ctx.fill()
    elif t == 0:  # two little stars beside the moon
        ctx.set_source_rgba(1, 0.9, 0.97, 0.8)
        gfx.star_path(ctx, -14, 8, 9, 3.5, 4, rot=0)
        ctx.fill()
        gfx.star_path(ctx, -2, 26, 5, 2, 4, rot=0)
        ctx.fill()
    elif t == 6:  # a light hub
        ctx.set_source(gfx.radial_source(-3, -3, 15, [(0, (0.95, 1, 0.9, 1)), (1, (0.6, 0.95, 0.5, 1))]))
        ctx.arc(0, 0, 11, 0, 2 * math.pi)
        ctx.fill()
    elif t == 3:  # a bolt sign on the purple tile
        ctx.set_source_rgba(1, 0.95, 0.6, 0.95)
        ctx.save()
        ctx.scale(0.62, 0.62)
        p_bolt(ctx)
        ctx.restore()
        ctx.fill()
    elif t == 7:  # facets
        ctx.set_source_rgba(1, 1, 1, 0.45)
        ctx.set_line_width(2.5)
        for a, b in [((-38, -12), (38, -12)), ((-20, -34), (-10, -12)), ((20, -34), (10, -12)),
                     ((-10, -12), (0, 40)), ((10, -12), (0, 40))]:
            ctx.move_to(*a)
            ctx.line_to(*b)
        ctx.stroke()


def sparkle(ctx, x, y, r, a=1.0):
    ctx.set_source(gfx.radial_source(x, y, r * 1.2, [(0, (1, 1, 1, a)), (1, (1, 1, 1, 0))]))
    ctx.arc(x, y, r * 1.2, 0, 2 * math.pi)
    ctx.fill()
    ctx.set_source_rgba(1, 1, 1, a)
    gfx.star_path(ctx, x, y, r, r * 0.22, 4, rot=0)
    ctx.fill()


def body_layer(t, scale, rim=None, rim_w=0.0):
    """The item's body: outline, shaded fill, details, gloss; centred in 128 x 128."""
    return gfx.draw(CELL, CELL, lambda ctx: paint_body(ctx, t, scale, rim, rim_w))


def paint_body(ctx, t, scale, rim=None, rim_w=0.0):
    """Paints the item's body into a context whose unit is one pixel of a 128 x 128 cell."""
    k = KIND[t]
    ctx.translate(C, C)
    ctx.scale(scale, scale)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    # outline: dark rim (a golden rim around it for super items)
    if rim is not None:
        fill_shape(ctx, t)
        ctx.set_source_rgb(*gfx.darker(k["dark"], 0.35))
        ctx.set_line_width(7 + 2 * rim_w)
        ctx.stroke()
        fill_shape(ctx, t)
        ctx.set_source(gfx.linear_source(0, -45, 0, 45, [(0, gfx.rgb("#fff6b0")), (0.5, rim),
                                                        (1, gfx.rgb("#c07a00"))]))
        ctx.set_line_width(2 * rim_w)
        ctx.stroke()
    else:
        fill_shape(ctx, t)
        ctx.set_source_rgb(*k["dark"])
        ctx.set_line_width(6)
        ctx.stroke()
    # shaded fill
    SHAPES[t](ctx)
    ctx.set_source(gfx.radial_source(0, 0, 52, [(0, k["light"]), (0.45, k["mid"]),
                                                (1, gfx.mix(k["mid"], k["dark"], 0.7))],
                                     fx=-14, fy=-18))
    ctx.fill()
    # details and gloss, clipped to the body
    ctx.save()
    SHAPES[t](ctx)
    ctx.clip()
    details(ctx, t, k)
    ctx.set_source(gfx.radial_source(-12, -26, 34, [(0, (1, 1, 1, 0.75)), (0.6, (1, 1, 1, 0.25)),
                                                    (1, (1, 1, 1, 0))]))
    ctx.save()
    ctx.scale(1.0, 0.62)
    ctx.arc(-12, -40, 30, 0, 2 * math.pi)
    ctx.restore()
    ctx.fill()
    # a darker lower edge gives the body weight
    ctx.set_source(gfx.linear_source(0, 10, 0, 48, [(0, (0, 0, 0, 0)), (1, (0, 0, 0.1, 0.22))]))
    ctx.paint()
    ctx.restore()


def plain(t):
    body = body_layer(t, 0.92)
    shadow = gfx.colorize(gfx.shift(gfx.blur(body, 2.5), 0, 4), (0, 0, 0.12), 0.45)
    out = gfx.blank(CELL, CELL)
    gfx.over(out, shadow)
    gfx.over(out, body)
    return out


def super_(t):
    k = KIND[t]
    out = gfx.blank(CELL, CELL)

    def rays(ctx):
        ctx.translate(C, C)
        n = 12
        for i in range(n):
            a = i * 2 * math.pi / n
            ctx.move_to(0, 0)
            ctx.line_to(62 * math.cos(a - 0.12), 62 * math.sin(a - 0.12))
            ctx.line_to(62 * math.cos(a + 0.12), 62 * math.sin(a + 0.12))
            ctx.close_path()
        ctx.set_source(gfx.radial_source(0, 0, 62, [(0, (1, 1, 1, 0.95)), (0.45, k["light"] + (0.75,)),
                                                    (1, k["mid"] + (0.0,))]))
        ctx.fill()
        # a soft coloured halo disc
        ctx.set_source(gfx.radial_source(0, 0, 58, [(0, k["light"] + (0.9,)), (0.6, k["mid"] + (0.45,)),
                                                    (1, k["mid"] + (0,))]))
        ctx.arc(0, 0, 58, 0, 2 * math.pi)
        ctx.fill()

    gfx.over(out, gfx.draw(CELL, CELL, rays))
    body = body_layer(t, 1.05, rim=gfx.rgb("#ffd23a"), rim_w=3.0)
    gfx.over(out, gfx.glow(body, 4, gfx.lighter(k["light"], 0.5), 1.3))
    gfx.over(out, body)

    def sparkles(ctx):
        sparkle(ctx, 100, 26, 13)
        sparkle(ctx, 24, 98, 9)
        sparkle(ctx, 106, 96, 7, 0.9)
        sparkle(ctx, 22, 30, 6, 0.85)

    gfx.over(out, gfx.draw(CELL, CELL, sparkles))
    return out
