"""Glows, particles, bolts, bubbles and rays.

Most of these are drawn additively by the game, so they are white or bright
cores fading to fully transparent edges; the ones the game tints (rays,
"star4", "starPoint") are white so that the tint decides their colour.
"""
import math
import random

import cairo
import numpy as np

import gfx
from gfx import rgb


def soft_dot(s, core=(1, 1, 1), halo=(1, 1, 1), power=1.6, core_r=0.28):
    yy, xx = np.mgrid[0:s, 0:s].astype(np.float32)
    d = np.sqrt((xx + 0.5 - s / 2) ** 2 + (yy + 0.5 - s / 2) ** 2) / (s / 2)
    a = np.clip(1 - d, 0, 1) ** power
    t = np.clip(d / core_r, 0, 1)[:, :, None]
    col = np.array(core, np.float32) * (1 - t) + np.array(halo, np.float32) * t
    out = np.empty((s, s, 4), np.float32)
    out[:, :, :3] = col * a[:, :, None]
    out[:, :, 3] = a
    return out


def star_glow(s, points, r_out, r_in, colour=(1, 1, 1), halo=None, rot=-math.pi / 2, halo_a=0.55):
    """A sharp star over a soft round glow, both fading at the cell edge."""
    halo = halo if halo is not None else colour
    out = gfx.blank(s, s)
    gfx.over(out, gfx.opacity(soft_dot(s, gfx.lighter(halo, 0.5), halo, power=2.2), halo_a))

    def paint(ctx):
        c = s / 2
        gfx.star_path(ctx, c, c, r_out, r_in, points, rot=rot)
        ctx.set_source(gfx.radial_source(c, c, r_out, [(0, (1, 1, 1, 1)), (0.35, colour + (1,)),
                                                       (1, colour + (0.0,))]))
        ctx.fill()

    gfx.over(out, gfx.draw(s, s, paint))
    return out


def particles_sheet():
    """4 x 4 cells of 32 x 32; cell order as the game names them."""
    s = 32
    cells = [
        star_glow(s, 4, 15, 3.2),                                   # star4
        star_glow(s, 5, 14, 5.5),                                   # star5
        soft_dot(s, power=1.8, core_r=0.35),                        # starPoint
        star_glow(s, 8, 15, 5),                                     # star8
        star_glow(s, 4, 16, 2.6, halo_a=0.8),                       # star4big
        star_glow(s, 8, 16, 4, halo_a=0.8),                         # star8big
        star_glow(s, 6, 15, 5),                                     # star6
        gfx.opacity(soft_dot(s, power=3.0), 0.6),                   # star_none: a faint puff
        flame_particle(s),                                          # particle_fire
        drop_particle(s, rgb("#6ff5e6")),                           # particle_water
        spark_particle(s, rgb("#6fb8ff"), 1),                       # particle_wind (thunder bursts)
        star_glow(s, 5, 14, 6, colour=rgb("#ffe14a")),              # particle_star
        star_glow(s, 4, 15, 4, colour=rgb("#ff6ab8")),              # particle_magic
        leaf_particle(s, rgb("#7dff5a")),                           # particle_grass (wind bursts)
        spark_particle(s, rgb("#b98aff"), 2),                       # particle_elect
    ]
    out = gfx.blank(128, 128)
    for k, c in enumerate(cells):
        gfx.over(out, c, (k % 4) * s, (k // 4) * s)
    return out


def flame_particle(s):
    out = soft_dot(s, rgb("#ffe070"), rgb("#ff5a10"), power=1.3, core_r=0.6)
    gfx.over(out, soft_dot(s, rgb("#ffffff"), rgb("#ffd040"), power=3.5, core_r=0.5))
    return out


def drop_particle(s, colour):
    out = gfx.opacity(soft_dot(s, gfx.lighter(colour, 0.5), colour, power=2.2), 0.6)

    def paint(ctx):
        c = s / 2
        ctx.move_to(c, c - 11)
        ctx.curve_to(c + 2, c - 6, c + 8, c - 1, c + 8, c + 3)
        ctx.curve_to(c + 8, c + 8, c + 4, c + 10, c, c + 10)
        ctx.curve_to(c - 4, c + 10, c - 8, c + 8, c - 8, c + 3)
        ctx.curve_to(c - 8, c - 1, c - 2, c - 6, c, c - 11)
        ctx.set_source(gfx.radial_source(c - 2, c + 1, 11, [(0, (1, 1, 1, 1)), (1, colour + (0.5,))]))
        ctx.fill()

    gfx.over(out, gfx.draw(s, s, paint))
    return out


def leaf_particle(s, colour):
    out = gfx.opacity(soft_dot(s, gfx.lighter(colour, 0.5), colour, power=2.2), 0.6)

    def paint(ctx):
        c = s / 2
        ctx.translate(c, c)
        ctx.rotate(-0.7)
        ctx.move_to(-11, 0)
        ctx.curve_to(-4, -8, 4, -8, 11, 0)
        ctx.curve_to(4, 8, -4, 8, -11, 0)
        ctx.set_source(gfx.radial_source(0, 0, 12, [(0, (1, 1, 1, 1)), (1, colour + (0.6,))]))
        ctx.fill()

    gfx.over(out, gfx.draw(s, s, paint))
    return out


def spark_particle(s, colour, seed):
    out = gfx.opacity(soft_dot(s, gfx.lighter(colour, 0.5), colour, power=2.0), 0.7)
    rnd = random.Random(seed)

    def paint(ctx):
        c = s / 2
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        for k in range(3):
            a = k * 2 * math.pi / 3 + rnd.uniform(-0.3, 0.3)
            ctx.move_to(c, c)
            r = 0
            while r < 13:
                r += 4.5
                aa = a + rnd.uniform(-0.5, 0.5)
                ctx.line_to(c + r * math.cos(aa), c + r * math.sin(aa))
        ctx.set_source_rgba(*gfx.lighter(colour, 0.6), 1)
        ctx.set_line_width(2.2)
        ctx.stroke()

    gfx.over(out, gfx.draw(s, s, paint))
    gfx.over(out, gfx.opacity(soft_dot(s, power=4), 0.9))
    return out


# ---------------------------------------------------------------- thunder

def _bolt_points(rnd, x0, y0, x1, y1, rough, depth):
    pts = [(x0, y0), (x1, y1)]
    for _ in range(depth):
        new = [pts[0]]
        for (ax, ay), (bx, by) in zip(pts, pts[1:]):
            mx, my = (ax + bx) / 2, (ay + by) / 2
            seg = math.hypot(bx - ax, by - ay)
            mx += rnd.uniform(-1, 1) * seg * rough
            new += [(mx, my), (bx, by)]
        pts = new
    return pts


def thunder_frame(k):
    w, h = 132, 538
    rnd = random.Random(1000 + k)
    reach = [0.55, 1.0, 1.0, 1.0, 1.0, 1.0][k]
    strength = [1.0, 1.0, 0.95, 1.0, 0.85, 0.55][k]
    main = _bolt_points(rnd, w / 2 + rnd.uniform(-10, 10), 0, w / 2 + rnd.uniform(-14, 14),
                        h * reach, 0.17, 6)
    main = [(min(max(x, 14), w - 14), y) for x, y in main]
    branches = []
    for _ in range(4):
        i = rnd.randrange(8, len(main) - 8)
        x0, y0 = main[i]
        ln = rnd.uniform(50, 110)
        side = rnd.choice([-1, 1])
        b = _bolt_points(rnd, x0, y0, x0 + side * ln * 0.4, y0 + ln, 0.2, 4)
        branches.append([(min(max(x, 6), w - 6), min(y, h * reach)) for x, y in b])

    def stroke(ctx, pts, width, colour):
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)
        ctx.set_source_rgba(*colour)
        ctx.set_line_width(width)
        ctx.stroke()

    def paint_glow(ctx):
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        stroke(ctx, main, 22, (0.35, 0.65, 1, 0.9))
        for b in branches:
            stroke(ctx, b, 10, (0.35, 0.65, 1, 0.7))

    def paint_core(ctx):
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        stroke(ctx, main, 9, (0.6, 0.85, 1, 1))
        stroke(ctx, main, 4, (1, 1, 1, 1))
        for b in branches:
            stroke(ctx, b, 4, (0.7, 0.9, 1, 0.95))
            stroke(ctx, b, 1.6, (1, 1, 1, 1))

    out = gfx.blank(w, h)
    gfx.over(out, gfx.blur(gfx.draw(w, h, paint_glow), 9))
    gfx.over(out, gfx.blur(gfx.draw(w, h, paint_glow), 3))
    gfx.over(out, gfx.draw(w, h, paint_core))
    # a flash where the bolt strikes
    if reach >= 1.0:
        gfx.over(out, gfx.opacity(soft_dot(120, rgb("#ffffff"), rgb("#6fb4ff"), power=2.5), 0.8),
                 int(main[-1][0] - 60), h - 90)
    return gfx.opacity(out, strength)


def thunder_sheet():
    out = gfx.blank(792, 538)
    for k in range(6):
        gfx.over(out, thunder_frame(k), k * 132, 0)
    return out


# ---------------------------------------------------------------- bubbles and rays

def bubble_frame(k):
    s = 128

    def paint(ctx):
        c = s / 2
        r = 54
        ctx.arc(c, c, r, 0, 2 * math.pi)
        ctx.set_source(gfx.radial_source(c, c, r, [(0, (1, 1, 1, 0.0)), (0.75, (1, 1, 1, 0.06)),
                                                   (0.93, (0.85, 0.95, 1, 0.35)), (1, (1, 1, 1, 0.0))]))
        ctx.fill()
        ctx.arc(c, c, r - 2, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 0.85)
        ctx.set_line_width(4)
        ctx.stroke()
        # a gloss arc that travels round the bubble from frame to frame
        a = -2.4 + k * (2 * math.pi / 6)
        ctx.arc(c, c, r - 9, a, a + 1.1)
        ctx.set_source_rgba(1, 1, 1, 0.9)
        ctx.set_line_width(6)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.stroke()
        # two glints on the rim
        for j, size in ((0, 9), (3, 6)):
            b = a + 1.6 + j
            x, y = c + (r - 2) * math.cos(b), c + (r - 2) * math.sin(b)
            ctx.set_source(gfx.radial_source(x, y, size, [(0, (1, 1, 1, 1)), (1, (1, 1, 1, 0))]))
            ctx.arc(x, y, size, 0, 2 * math.pi)
            ctx.fill()
            ctx.set_source_rgba(1, 1, 1, 1)
            gfx.star_path(ctx, x, y, size, size * 0.22, 4, rot=0)
            ctx.fill()

    return gfx.draw(s, s, paint)


def ray_picture(s=128, n=16, seed=7):
    rnd = random.Random(seed)

    def paint(ctx):
        c = s / 2
        for i in range(n):
            a = i * 2 * math.pi / n + rnd.uniform(-0.05, 0.05)
            half = 0.09 if i % 2 == 0 else 0.05
            r = c * (0.98 if i % 2 == 0 else 0.8)
            ctx.move_to(c, c)
            ctx.line_to(c + r * math.cos(a - half), c + r * math.sin(a - half))
            ctx.line_to(c + r * math.cos(a + half), c + r * math.sin(a + half))
            ctx.close_path()
        ctx.set_source(gfx.radial_source(c, c, c, [(0, (1, 1, 1, 0.95)), (0.4, (1, 1, 1, 0.55)),
                                                   (1, (1, 1, 1, 0))]))
        ctx.fill()

    out = gfx.blur(gfx.draw(s, s, paint), 0.8 * s / 128)
    gfx.over(out, gfx.opacity(soft_dot(s, power=2.0), 0.55))
    return out


def sun_rays(w, h, n=28, seed=11, colour=rgb("#fff1b8")):
    rnd = random.Random(seed)

    def paint(ctx):
        cx, cy = w / 2, h / 2
        R = min(w, h) / 2
        for i in range(n):
            a = i * 2 * math.pi / n + rnd.uniform(-0.04, 0.04)
            half = rnd.uniform(0.035, 0.085)
            r = R * rnd.uniform(0.8, 1.0)
            ctx.move_to(cx, cy)
            ctx.line_to(cx + r * math.cos(a - half), cy + r * math.sin(a - half))
            ctx.line_to(cx + r * math.cos(a + half), cy + r * math.sin(a + half))
            ctx.close_path()
        ctx.set_source(gfx.radial_source(cx, cy, R, [(0, (1, 1, 1, 1)), (0.3, colour + (0.75,)),
                                                     (1, colour + (0.0,))]))
        ctx.fill()

    out = gfx.blur(gfx.draw(w, h, paint), 3)
    glow = soft_dot(min(w, h), (1, 1, 1), colour, power=2.0)
    gfx.over_center(out, gfx.opacity(glow, 0.8), w / 2, h / 2)
    return out


def sparkle_picture(s=128):
    out = gfx.opacity(soft_dot(s, (1, 1, 1), rgb("#fff0a0"), power=2.6), 0.7)

    def paint(ctx):
        c = s / 2
        for rot, ro, ri in ((0, 60, 6), (math.pi / 4, 30, 4)):
            gfx.star_path(ctx, c, c, ro, ri, 4, rot=rot)
            ctx.set_source(gfx.radial_source(c, c, ro, [(0, (1, 1, 1, 1)), (0.5, (1, 0.97, 0.8, 0.9)),
                                                        (1, (1, 0.9, 0.6, 0))]))
            ctx.fill()

    gfx.over(out, gfx.draw(s, s, paint))
    return out


def beam_picture(w=256, h=64):
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    across = np.exp(-((yy + 0.5 - h / 2) / (h * 0.2)) ** 2)
    along = np.clip(1 - np.abs(xx + 0.5 - w / 2) / (w / 2), 0, 1) ** 0.6
    a = across * along
    out = np.empty((h, w, 4), np.float32)
    out[:, :, 3] = a
    out[:, :, :3] = a[:, :, None]
    return out
