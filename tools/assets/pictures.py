"""Draws every picture of the game into a resource folder.

Usage: python3 pictures.py OUT_DIR
"""
import math
import os
import random
import sys

import cairo
import numpy as np

import effects
import gfx
import items
import widgets
from gfx import rgb

W, H = 540, 1170            # the design width and the height the screens' art is drawn for
TALL = 1300                 # backdrops reach past the tallest screen (21:9, 1260 units)
# The game's backdrop is wider than the design by the camera shake's reach on either side,
# and tall enough for the board at any height of the screen.
GAME_W = W + 32
SEAM = 540                  # rows of the game background drawn above the board
BOARD = 483                 # 7 cells of 69
PITCH = 69

# colours of the kinds as the board tints them, by item type
KIND_RGB = {0: (255, 0, 128), 1: (0, 255, 160), 2: (0, 128, 255), 3: (128, 0, 255),
            4: (255, 255, 0), 5: (255, 64, 0), 6: (0, 255, 0), 7: (255, 255, 255)}
# item type that each level unlocks, levels 1..6
LEVEL_TYPE = [5, 0, 2, 6, 4, 1]

SKY_TOP = rgb("#2b1d6e")
SKY_MID = rgb("#5a3cc0")
SKY_LOW = rgb("#8a5ee0")


# ---------------------------------------------------------------- backdrops

def bokeh(layer, n, seed, area, colours, rmin=6, rmax=30, amax=0.22):
    rnd = random.Random(seed)
    x0, y0, x1, y1 = area

    def paint(ctx):
        for _ in range(n):
            x, y = rnd.uniform(x0, x1), rnd.uniform(y0, y1)
            r = rnd.uniform(rmin, rmax)
            c = colours[rnd.randrange(len(colours))]
            a = rnd.uniform(0.05, amax)
            ctx.set_source(gfx.radial_source(x, y, r, [(0, c + (a,)), (0.7, c + (a * 0.7,)),
                                                       (1, c + (0,))]))
            ctx.arc(x, y, r, 0, 2 * math.pi)
            ctx.fill()

    return gfx.over(layer, gfx.draw(layer.shape[1], layer.shape[0], paint))


def twinkles(layer, n, seed, area, amax=0.9):
    rnd = random.Random(seed)
    x0, y0, x1, y1 = area

    def paint(ctx):
        for _ in range(n):
            x, y = rnd.uniform(x0, x1), rnd.uniform(y0, y1)
            r = rnd.uniform(2, 7)
            items.sparkle(ctx, x, y, r, rnd.uniform(0.3, amax))

    return gfx.over(layer, gfx.draw(layer.shape[1], layer.shape[0], paint))


def hills(layer, seed, base_y, colour, amp=40, alpha=1.0):
    rnd = random.Random(seed)
    w, h = layer.shape[1], layer.shape[0]
    phases = [rnd.uniform(0, 6.28) for _ in range(3)]

    def paint(ctx):
        ctx.move_to(0, h)
        for x in range(0, w + 1, 6):
            y = base_y + amp * (0.6 * math.sin(x / 90 + phases[0]) + 0.3 * math.sin(x / 41 + phases[1])
                                + 0.1 * math.sin(x / 17 + phases[2]))
            ctx.line_to(x, y)
        ctx.line_to(w, h)
        ctx.close_path()
        ctx.set_source(gfx.linear_source(0, base_y - amp, 0, h, [(0, colour + (alpha,)),
                                                                 (1, gfx.darker(colour, 0.45) + (alpha,))]))
        ctx.fill()

    return gfx.over(layer, gfx.draw(w, h, paint))


def clouds(layer, seed, n, area, colour=(1, 1, 1), alpha=0.18):
    rnd = random.Random(seed)
    x0, y0, x1, y1 = area

    def paint(ctx):
        for _ in range(n):
            cx, cy = rnd.uniform(x0, x1), rnd.uniform(y0, y1)
            s = rnd.uniform(0.6, 1.3)
            for dx, dy, r in ((-40, 8, 26), (-12, -8, 34), (22, 0, 30), (48, 10, 20)):
                ctx.new_sub_path()
                ctx.arc(cx + dx * s, cy + dy * s, r * s, 0, 2 * math.pi)
            gfx.round_rect(ctx, cx - 62 * s, cy + 4 * s, 126 * s, 26 * s, 13 * s)
            ctx.set_source_rgba(*colour, alpha)
            ctx.fill()

    return gfx.over(layer, gfx.blur(gfx.draw(layer.shape[1], layer.shape[0], paint), 1.2))


def floating_items(layer, seed, n, area, alpha=0.16, size=(40, 70)):
    rnd = random.Random(seed)
    x0, y0, x1, y1 = area
    kinds = [5, 1, 2, 4, 0, 6]
    for i in range(n):
        t = kinds[i % 6]
        s = int(rnd.uniform(*size))
        pic = gfx.resize(items.plain(t), s, s)
        x, y = int(rnd.uniform(x0, x1)), int(rnd.uniform(y0, y1))
        gfx.over(layer, gfx.opacity(pic, alpha), x - s // 2, y - s // 2)
    return layer


def board_plate(layer, top):
    """The board's frame and its 7 x 7 cells; the board's top edge at row `top`."""
    width = layer.shape[1]
    left = (width - BOARD) / 2

    def paint(ctx):
        # outer frame, under the ring of lights (which runs 252 units from the centre)
        gfx.round_rect(ctx, left - 22, top - 22, BOARD + 44, BOARD + 44, 26)
        ctx.set_source_rgb(*rgb("#24135a"))
        ctx.fill()
        gfx.round_rect(ctx, left - 19, top - 19, BOARD + 38, BOARD + 38, 23)
        ctx.set_source(gfx.linear_source(0, top - 19, 0, top + BOARD + 19,
                                         [(0, rgb("#b68cff")), (0.5, rgb("#7a4fe0")), (1, rgb("#4a2aa8"))]))
        ctx.fill()
        gfx.round_rect(ctx, left - 8, top - 8, BOARD + 16, BOARD + 16, 14)
        ctx.set_source_rgba(*rgb("#140c3a"), 0.92)
        ctx.fill()
        for r in range(7):
            for c in range(7):
                x, y = left + c * PITCH + 3, top + r * PITCH + 3
                gfx.round_rect(ctx, x, y, PITCH - 6, PITCH - 6, 12)
                base = rgb("#2c2474") if (r + c) % 2 == 0 else rgb("#352c86")
                ctx.set_source(gfx.linear_source(0, y, 0, y + PITCH, [(0, gfx.lighter(base, 0.08)),
                                                                      (1, gfx.darker(base, 0.1))]))
                ctx.fill()

    plate = gfx.draw(width, layer.shape[0], paint)
    shadow = gfx.colorize(gfx.shift(gfx.blur(plate, 6), 0, 6), (0.05, 0, 0.15), 0.6)
    gfx.over(layer, shadow)
    return gfx.over(layer, plate)


def game_background():
    # the sky around the board; the header band and the emblem's glow are pictures of their own
    w, h = GAME_W, TALL
    bg = gfx.vgradient(w, h, [(0, SKY_TOP), (0.45, SKY_MID), (0.8, rgb("#6a46cc")), (1, rgb("#3a248e"))])
    bokeh(bg, 70, 3, (0, 0, w, h), [rgb("#ffffff"), rgb("#ffd0f0"), rgb("#a0e8ff")])
    twinkles(bg, 60, 4, (0, 40, w, SEAM - 20))
    twinkles(bg, 30, 5, (0, SEAM + 520, w, h), 0.6)
    hills(bg, 6, SEAM + 700, rgb("#4a2fa8"), 30, 0.9)
    board_plate(bg, SEAM)
    return bg


def hud_band():
    """The band behind the clock and the scores, hung from the top of the screen: 56 solid rows
    above it reach past the top edge however the camera shakes; the divider runs along row 150."""
    w, top = GAME_W, 56

    def paint(ctx):
        ctx.rectangle(0, 0, w, top + 10)
        ctx.set_source_rgb(*rgb("#1d1250"))
        ctx.fill()
        gfx.round_rect(ctx, -20, top - 40, w + 40, 136, 34)
        ctx.set_source(gfx.linear_source(0, top, 0, top + 96, [(0, rgb("#1d1250")), (1, rgb("#33208a"))]))
        ctx.fill()
        ctx.move_to(28, top + 94)
        ctx.line_to(w - 28, top + 94)
        ctx.set_source_rgba(*rgb("#ffd23a"), 0.7)
        ctx.set_line_width(3)
        ctx.stroke()

    return gfx.draw(w, top + 100, paint)


def skip_button():
    """A small pill with a word that fills it: the tutorial's way out, normal and pressed."""
    frames = []
    for pressed in (False, True):
        body = widgets.button(100, 50, "orange", pressed=pressed)
        word = gfx.text_fit("Skip", 76, 40, 40, top=rgb("#ffffff"), bottom=rgb("#fff3c4"),
                            outline=rgb("#7a3a00"), outline_w=3, shadow=1.5)
        gfx.over_center(body, word, 50, 23 + (2 if pressed else 0))
        frames.append(body)
    return widgets.sheet_h(frames)


def dark_panel(w, h, r=26):
    """A rounded dark panel with a light rim, for texts and lists laid over the board."""
    def paint(ctx):
        gfx.round_rect(ctx, 1, 1, w - 2, h - 2, r)
        ctx.set_source_rgba(*rgb("#b68cff"), 0.9)
        ctx.fill()
        gfx.round_rect(ctx, 4, 4, w - 8, h - 8, r - 3)
        ctx.set_source_rgba(*rgb("#1a1048"), 0.94)
        ctx.fill()

    return gfx.draw(w, h, paint)


PANEL_CELL = 32


def panel_sheet():
    """The game's rounded panel as 3 x 3 cells of PANEL_CELL: corners kept as drawn, edges and
    middle stretched to any size. Its rim and body are flat colours, so stretching changes
    nothing but their length; the body is opaque, so nothing behind it shows through."""
    n = 3 * PANEL_CELL

    def paint(ctx):
        gfx.round_rect(ctx, 0.5, 0.5, n - 1, n - 1, 30)
        ctx.set_source_rgb(*rgb("#24135a"))
        ctx.fill()
        gfx.round_rect(ctx, 3.5, 3.5, n - 7, n - 7, 27)
        ctx.set_source_rgb(*rgb("#8a62e8"))
        ctx.fill()
        gfx.round_rect(ctx, 12, 12, n - 24, n - 24, 19)
        ctx.set_source_rgb(*rgb("#1a1048"))
        ctx.fill()

    return gfx.draw(n, n, paint)


def tall_backdrop(layer):
    """A backdrop drawn for 1170 rows, mirrored at its top and bottom edges to reach TALL."""
    pad = (TALL - layer.shape[0]) // 2
    return np.pad(layer, ((pad, TALL - layer.shape[0] - pad), (0, 0), (0, 0)), mode="reflect")


def menu_background():
    bg = gfx.vgradient(W, H, [(0, rgb("#3a2a9a")), (0.45, rgb("#7a52e0")), (0.8, rgb("#c07ae8")),
                              (1, rgb("#ffb0d8"))])
    bokeh(bg, 70, 21, (0, 0, W, H), [rgb("#ffffff"), rgb("#ffe0a0"), rgb("#a0e8ff")], amax=0.25)
    gfx.over_center(bg, gfx.opacity(effects.sun_rays(760, 760, n=36, seed=5), 0.22), W / 2, 457)
    clouds(bg, 22, 9, (0, 160, W, 1000), alpha=0.14)
    twinkles(bg, 60, 23, (0, 0, W, 900))
    floating_items(bg, 24, 12, (30, 120, W - 30, 1040), alpha=0.13)
    hills(bg, 25, 960, rgb("#8a5ee0"), 45)
    hills(bg, 26, 1040, rgb("#5a3cc0"), 35)
    return bg


def ending_background():
    bg = gfx.vgradient(W, H, [(0, rgb("#241866")), (0.5, rgb("#5a3cc0")), (1, rgb("#8a5ee0"))])
    bokeh(bg, 60, 31, (0, 0, W, H), [rgb("#ffffff"), rgb("#ffd0f0"), rgb("#a0e8ff")])
    gfx.over_center(bg, gfx.opacity(effects.sun_rays(800, 800, n=32, seed=9), 0.16), W / 2, 470)
    twinkles(bg, 50, 32, (0, 0, W, H))
    hills(bg, 33, 1060, rgb("#4a2fa8"), 30)
    c = H // 2
    night_band(bg, c - 255, c - 145)
    # a few stars kept bright in the band, right of where the level row's text ends
    twinkles(bg, 7, 34, (360, 20, W - 10, c - 260), amax=0.75)
    # the result panel: the score counts at row c-117, the best score at c-39
    def panel(ctx):
        gfx.round_rect(ctx, 40, c - 230, W - 80, 410, 34)
        ctx.set_source_rgb(*rgb("#24135a"))
        ctx.fill()
        gfx.round_rect(ctx, 44, c - 226, W - 88, 402, 30)
        ctx.set_source(gfx.linear_source(0, c - 226, 0, c + 176, [(0, rgb("#b68cff")), (1, rgb("#5a34c0"))]))
        ctx.fill()
        gfx.round_rect(ctx, 56, c - 214, W - 112, 378, 22)
        ctx.set_source_rgba(*rgb("#1a1048"), 0.9)
        ctx.fill()
        # wells behind the two numbers
        for y, hh in ((c - 117, 46), (c - 39, 40)):
            gfx.round_rect(ctx, W / 2 - 110, y - hh / 2, 220, hh, hh / 2)
            ctx.set_source_rgba(*rgb("#3a2a8a"), 0.95)
            ctx.fill()
        # divider above the share row
        ctx.move_to(80, c - 4)
        ctx.line_to(W - 80, c - 4)
        ctx.set_source_rgba(1, 1, 1, 0.18)
        ctx.set_line_width(2)
        ctx.stroke()
    gfx.over(bg, gfx.draw(W, H, panel))
    head = widgets.title("Game Over", 50)
    gfx.over_center(bg, crop(head), W / 2, c - 232)
    gfx.over_center(bg, crop(widgets.title("Score", 28, bottom=rgb("#ffffff"))), W / 2, c - 166)
    gfx.over_center(bg, crop(widgets.title("Best", 22, top=rgb("#ffe27a"), bottom=rgb("#ffb020"))),
                    W / 2, c - 78)
    return bg


def night_band(bg, solid_to, clear_at, colour=rgb("#0d0b33"), alpha=0.78):
    """Darkens the top of a backdrop to a deep navy down to row solid_to, fading out by row
    clear_at. The end screen's level row sits in the top 120 units of every screen from 720 to
    1170 units tall; its additive caption needs a dark ground there."""
    y = np.arange(bg.shape[0], dtype=np.float32)
    t = np.clip((y - solid_to) / float(clear_at - solid_to), 0, 1)
    a = alpha * (1 - t * t * (3 - 2 * t))
    band = np.zeros_like(bg)
    band[:, :, 3] = a[:, None]
    band[:, :, :3] = a[:, None, None] * np.array(colour, np.float32)
    return gfx.over(bg, band)


def crop(layer):
    return gfx.crop_to_content(layer, 1)


# ---------------------------------------------------------------- logos and texts

LOGO_COLOURS = [rgb("#ff5a1a"), rgb("#ffcc1a"), rgb("#3fcf3a"), rgb("#16c8c0"), rgb("#2f86ff"),
                rgb("#9a4dff"), rgb("#f0449a"), rgb("#ff7a2a")]


def wordmark(size, word="Quintavo"):
    """The game's name, every letter in one of the kinds' colours, with a white rim."""
    from scipy import ndimage
    ow = size // 8
    fill = gfx.text_mask(word, size, 0)
    outer = gfx.text_mask(word, size, ow)
    fill = np.pad(fill, ((2 * ow, 2 * ow), (2 * ow, 2 * ow)))[:outer.shape[0], :outer.shape[1]]
    m = 14
    fill = np.pad(fill, m)
    outer = np.pad(outer, m)
    h, w = fill.shape
    # letter boundaries from the font's advances (kerning included in the prefixes)
    font = gfx._font(size)
    l0 = gfx.ImageDraw.Draw(gfx.Image.new("L", (1, 1))).textbbox((0, 0), word, font=font)[0]
    x0 = m + 2 * ow + 4 - l0
    bounds = [x0 + font.getlength(word[:i]) for i in range(len(word) + 1)]
    cols = np.zeros((w, 3), np.float32)
    idx = np.clip(np.searchsorted(bounds, np.arange(w) + 0.5) - 1, 0, len(word) - 1)
    ys = np.nonzero(fill.max(axis=1) > 0.5)[0]
    top, bot = ys.min(), ys.max()
    t = np.clip((np.arange(h) - top) / max(bot - top, 1), 0, 1)[:, None, None]
    light = np.array([gfx.lighter(LOGO_COLOURS[i % len(LOGO_COLOURS)], 0.55) for i in idx], np.float32)
    mid = np.array([LOGO_COLOURS[i % len(LOGO_COLOURS)] for i in idx], np.float32)
    colour = light[None] * (1 - t) + mid[None] * t
    body = np.concatenate([colour * fill[:, :, None], fill[:, :, None]], axis=2)
    gloss = np.clip(1 - (np.arange(h) - top) / (0.42 * (bot - top)), 0, 1)[:, None] * (np.arange(h) >= top)[:, None]
    ink = gfx.solid_from_mask(outer, rgb("#2a0e55"))
    rim = gfx.solid_from_mask(ndimage.grey_dilation(outer, size=(11, 11)), (1, 1, 1))
    out = gfx.blank(w, h)
    gfx.over(out, gfx.colorize(gfx.shift(gfx.blur(rim, 3), 0, 5), (0.1, 0, 0.25), 0.55))
    gfx.over(out, rim)
    gfx.over(out, ink)
    gfx.over(out, body)
    gfx.over(out, gfx.solid_from_mask(fill * gloss * 0.4, (1, 1, 1)))
    return crop(out)


def game_logo():
    w, h = 480, 270
    out = gfx.blank(w, h)
    mark = gfx.fit_into(wordmark(112), w - 20, 170)
    # the six kinds on a ribbon under the name
    def ribbon(ctx):
        gfx.round_rect(ctx, 70, 176, w - 140, 70, 35)
        ctx.set_source_rgb(*rgb("#2a0e55"))
        ctx.fill()
        gfx.round_rect(ctx, 74, 180, w - 148, 62, 31)
        ctx.set_source(gfx.linear_source(0, 180, 0, 242, [(0, rgb("#ffffff")), (1, rgb("#e0d0ff"))]))
        ctx.fill()
    gfx.over(out, gfx.draw(w, h, ribbon))
    for i, t in enumerate([5, 1, 2, 4, 0, 6]):
        pic = gfx.resize(items.plain(t), 64, 64)
        gfx.over_center(out, pic, 110 + i * 52, 211)
    gfx.over_center(out, mark, w / 2, 92)
    return out


def splash_logo():
    w, h = 400, 230
    out = gfx.blank(w, h)
    mark = gfx.fit_into(wordmark(96), w - 10, 140)
    star = gfx.resize(items.super_(4), 110, 110)
    gfx.over_center(out, star, w / 2, 58)
    gfx.over_center(out, mark, w / 2, 150)
    return crop_pad(out, w, h)


def crop_pad(layer, w, h):
    return layer[:h, :w]


def big_text(text, w, h, top, bottom, glow, size=96):
    out = gfx.blank(w, h)
    t = gfx.text_fit(text, w - 16, h - 8, size, top=top, bottom=bottom, outline=rgb("#2a0e55"),
                     outline_w=max(4, size // 12), shadow=3, glow_color=glow, glow_sigma=5)
    gfx.over_center(out, t, w / 2, h / 2)
    return out


def fever_burst():
    w, h = 360, 240
    def paint(ctx):
        ctx.translate(w / 2, h / 2)
        ctx.scale(1.0, 0.68)
        gfx.star_path(ctx, 0, 0, 176, 120, 16, round_=0.1)
        ctx.set_source(gfx.radial_source(0, 0, 176, [(0, rgb("#fff6b0")), (0.6, rgb("#ffb020")),
                                                     (1, rgb("#ff5a1a"))]))
        ctx.fill_preserve()
        ctx.set_source_rgb(*rgb("#2a0e55"))
        ctx.set_line_width(6)
        ctx.stroke()
    out = gfx.draw(w, h, paint)
    t = gfx.text_fit("Fever!", w - 70, h - 70, 92, top=rgb("#ffffff"), bottom=rgb("#ffe0f0"),
                     outline=rgb("#c01050"), outline_w=7, shadow=3)
    gfx.over_center(out, t, w / 2, h / 2)
    return out


EMBLEM_R = 46   # nothing of an emblem reaches further from its cell centre than this


def emblem(level):
    """The end screen's level badge. It is centred 48 units from two screen edges and pulses
    to 1.1 times its size, so the rim stays inside a radius of 43 and only the faint glow
    reaches EMBLEM_R."""
    s = 128
    c = s / 2
    if level <= 6:
        t = LEVEL_TYPE[level - 1]
        k = items.KIND[t]
        light, mid, dark = k["light"], k["mid"], k["dark"]
    else:
        light, mid, dark = rgb("#fff6b0"), rgb("#ffc21a") if level == 7 else rgb("#c0c8ff"), rgb("#8a4a00")
    r_out, r_in, r_disc = 41.5, 36.5, 31

    def rim(ctx):
        gfx.star_path(ctx, c, c, r_out, r_in, 14, round_=0.25)
        ctx.set_source_rgb(*rgb("#2a0e55"))
        ctx.fill()

    # a warm glow around the rim, cut off smoothly before EMBLEM_R
    halo = gfx.glow(gfx.draw(s, s, rim), 2.5, gfx.lighter(rgb("#ffc21a"), 0.3), 0.9)
    yy, xx = np.mgrid[0:s, 0:s].astype(np.float32)
    d = np.sqrt((xx + 0.5 - c) ** 2 + (yy + 0.5 - c) ** 2)
    halo = gfx.mask_alpha(halo, np.clip((EMBLEM_R - 0.5 - d) / 3.0, 0, 1))
    out = gfx.blank(s, s)
    gfx.over(out, halo)

    def paint(ctx):
        rim(ctx)
        gfx.star_path(ctx, c, c, r_out - 3, r_in - 2.5, 14, round_=0.25)
        ctx.set_source(gfx.linear_source(0, c - r_out, 0, c + r_out,
                                         [(0, rgb("#fff3a0")), (1, rgb("#d08a00"))]))
        ctx.fill()
        ctx.arc(c, c, r_disc, 0, 2 * math.pi)
        ctx.set_source(gfx.radial_source(c, c, r_disc, [(0, light), (0.6, mid), (1, dark)],
                                         fx=c - 9, fy=c - 12))
        ctx.fill_preserve()
        ctx.set_source_rgb(*gfx.darker(dark, 0.3))
        ctx.set_line_width(2.5)
        ctx.stroke()

    gfx.over(out, gfx.draw(s, s, paint))
    if level <= 6:
        icon = gfx.resize(items.plain(LEVEL_TYPE[level - 1]), 34, 34)
        gfx.over_center(out, gfx.opacity(icon, 0.4), c, c - 6)
    n = gfx.text_fit(str(level), 50, 50, 56, top=rgb("#ffffff"), bottom=rgb("#ffe27a"),
                     outline=rgb("#2a0e55"), outline_w=4, shadow=2)
    gfx.over_center(out, n, c, c + 1)
    return out


def score_eat(text, colour):
    w, h = 64, 32
    out = gfx.blank(w, h)
    t = gfx.text_fit(text, w - 1, h - 1, 40, top=(1, 1, 1), bottom=gfx.lighter(colour, 0.3),
                     outline=gfx.darker(colour, 0.1), outline_w=2, shadow=0, shine=False)
    gfx.over_center(out, t, w / 2, h / 2)
    return out


def ring_light(kind):
    s = 32
    if kind == 0:
        out = gfx.opacity(effects.soft_dot(s, rgb("#b8a8ff"), rgb("#6a50c0"), power=3.0), 0.55)
        def paint(ctx):
            ctx.arc(16, 16, 5.5, 0, 2 * math.pi)
            ctx.set_source(gfx.radial_source(16, 16, 6, [(0, rgb("#d8d0ff")), (1, rgb("#6a58b0"))], fx=14, fy=14))
            ctx.fill_preserve()
            ctx.set_source_rgb(*rgb("#2a1a60"))
            ctx.set_line_width(1.5)
            ctx.stroke()
        gfx.over(out, gfx.draw(s, s, paint))
        return out
    col = rgb("#ffe14a") if kind == 1 else rgb("#ff5ac8")
    out = effects.soft_dot(s, (1, 1, 1), col, power=1.6, core_r=0.3)
    def paint(ctx):
        ctx.arc(16, 16, 6.5, 0, 2 * math.pi)
        ctx.set_source(gfx.radial_source(16, 16, 7, [(0, (1, 1, 1)), (1, col)], fx=14, fy=14))
        ctx.fill()
    gfx.over(out, gfx.draw(s, s, paint))
    return out


def item_atlas():
    out = gfx.blank(1024, 1024)
    row_of_type = {5: 0, 1: 1, 2: 2, 3: 3, 4: 4, 0: 5, 6: 6}
    for t, r in row_of_type.items():
        gfx.over(out, items.plain(t), 0, r * 128)
        gfx.over(out, items.super_(t), 128, r * 128)
    gfx.over(out, items.plain(7), 0, 7 * 128)                      # the diamond
    for k in range(6):                                               # chain bubbles, cells 57-62
        gfx.over(out, effects.bubble_frame(k), 128 + k * 128, 896)
    gfx.over(out, effects.ray_picture(), 896, 896)                   # the ray picture, cell 63
    # +50 / +100 in the kinds' colours: fire, magic, star, thunder, wind, water
    order = [5, 0, 4, 2, 6, 1]
    for i, t in enumerate(order):
        col = tuple(c / 255 for c in KIND_RGB[t])
        gfx.over(out, score_eat("+50", col), 256 + i * 64, 0)
        gfx.over(out, score_eat("+100", col), 256 + i * 64, 32)
    for k in range(3):
        gfx.over(out, ring_light(k), 640 + k * 32, 0)
    gfx.over(out, widgets.digit_strip(), 736, 0)
    gfx.over(out, clock_bar(), 725, 32)
    gfx.over(out, clock_base(), 725, 52)
    gfx.over(out, caption("Score"), 896, 32)
    gfx.over(out, caption("Best"), 896, 64)
    gfx.over(out, mana_base(), 256, 64)
    gfx.over(out, mana_bar(fever=True), 256, 122)
    gfx.over(out, mana_bar(fever=False), 256, 180)
    gfx.over(out, big_text("Super!", 293, 64, rgb("#ffffff"), rgb("#ffd84a"), rgb("#ff9a1a"), 56), 731, 96)
    praises = [("Great!", rgb("#eaffb0"), rgb("#6ad81a"), rgb("#3aff6a")),
               ("Excellent!", rgb("#d8f6ff"), rgb("#2ea8ff"), rgb("#40c0ff")),
               ("Unbelievable!", rgb("#fff0fa"), rgb("#ff4aa8"), rgb("#ff60c0")),
               ("Time's up!", rgb("#fff3b0"), rgb("#ff6a1a"), rgb("#ff3a1a"))]
    for i, (text, top, bottom, glow) in enumerate(praises):
        # narrow enough that the game's 1.5-times zoom still fits a 540-wide screen
        pic = gfx.blank(512, 128)
        t = gfx.text_fit(text, 340, 110, 96, top=top, bottom=bottom, outline=rgb("#2a0e55"),
                         outline_w=7, shadow=3, glow_color=glow, glow_sigma=5)
        gfx.over_center(pic, t, 256, 64)
        gfx.over(out, pic, 256, 256 + i * 128)
    for lv in range(1, 9):
        gfx.over(out, emblem(lv), 768 + ((lv - 1) % 2) * 128, 256 + ((lv - 1) // 2) * 128)
    return out


def caption(text):
    out = gfx.blank(128, 32)
    t = gfx.text_fit(text, 124, 30, 30, top=rgb("#ffffff"), bottom=rgb("#ffe27a"),
                     outline=widgets.INK, outline_w=3, shadow=1.2)
    gfx.over_center(out, t, 64, 16)
    return out


def mana_base():
    return widgets.gauge_base(458, 58)


def mana_bar(fever):
    if fever:
        stops = [(0, rgb("#ff3a6a")), (0.3, rgb("#ff9a1a")), (0.6, rgb("#ffe14a")), (1, rgb("#ff5ac8"))]
    else:
        stops = [(0, rgb("#40d8ff")), (0.6, rgb("#6a8aff")), (1, rgb("#c05aff"))]
    return widgets.gauge_bar(458, 58, stops, stripes=True)


def clock_base():
    return widgets.gauge_base(166, 20, inset=3)


def clock_bar():
    return widgets.gauge_bar(166, 20, [(0, rgb("#ff6a3a")), (0.35, rgb("#ffd23a")), (1, rgb("#7aff4a"))],
                             inset=3)


# ---------------------------------------------------------------- tutorial shapes

def white_shape(w, h, fn):
    def paint(ctx):
        fn(ctx)
        ctx.set_source_rgb(1, 1, 1)
        ctx.fill()
    return gfx.draw(w, h, paint)


def hand_picture():
    s = 128
    def paint(ctx):
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        # fingertip at the picture's centre, the hand below and to the right
        ctx.translate(64, 64)
        ctx.rotate(0.2)
        def shape():
            gfx.round_rect(ctx, -9, -6, 18, 52, 9)          # index finger
            gfx.round_rect(ctx, 6, 24, 17, 30, 8.5)         # folded fingers
            gfx.round_rect(ctx, 19, 28, 16, 28, 8)
            gfx.round_rect(ctx, 31, 34, 14, 24, 7)
            gfx.round_rect(ctx, -14, 36, 58, 30, 14)        # palm
            ctx.move_to(-12, 50)                            # thumb
            ctx.curve_to(-30, 40, -34, 30, -26, 26)
            ctx.curve_to(-18, 24, -10, 34, -4, 40)
            ctx.close_path()
        shape()
        ctx.set_source_rgb(*rgb("#2a0e55"))
        ctx.set_line_width(7)
        ctx.stroke()
        shape()
        ctx.set_source(gfx.linear_source(-20, 0, 40, 60, [(0, rgb("#ffffff")), (1, rgb("#ffe0c8"))]))
        ctx.fill()
        gfx.round_rect(ctx, -8, 26, 14, 3, 1.5)
        ctx.set_source_rgba(*rgb("#2a0e55"), 0.35)
        ctx.fill()
    out = gfx.draw(s, s, paint)
    sh = gfx.colorize(gfx.shift(gfx.blur(out, 2), 3, 4), (0, 0, 0.1), 0.4)
    res = gfx.blank(s, s)
    gfx.over(res, sh)
    gfx.over(res, out)
    # a soft touch ring at the fingertip
    ring = effects.soft_dot(40, (1, 1, 1), rgb("#fff0a0"), power=2)
    gfx.over_center(res, gfx.opacity(ring, 0.45), 64, 62)
    return res


def arrow_picture():
    w, h = 56, 72
    def paint(ctx):
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        def shape():
            ctx.move_to(28, 68)           # the tip, pointing down
            ctx.line_to(52, 40)
            ctx.line_to(38, 40)
            ctx.line_to(38, 6)
            ctx.line_to(18, 6)
            ctx.line_to(18, 40)
            ctx.line_to(4, 40)
            ctx.close_path()
        shape()
        ctx.set_source_rgb(*rgb("#2a0e55"))
        ctx.set_line_width(6)
        ctx.stroke()
        shape()
        ctx.set_source(gfx.linear_source(0, 6, 0, 68, [(0, rgb("#fff6b0")), (1, rgb("#ff8a1a"))]))
        ctx.fill()
    return gfx.draw(w, h, paint)


def share_caption():
    w, h = 220, 150
    out = gfx.blank(w, h)
    for text, y in (("Share your score", 29), ("Compare scores", 110)):
        t = gfx.text_fit(text, w - 4, 40, 30, top=rgb("#ffffff"), bottom=rgb("#ffe27a"),
                         outline=widgets.INK, outline_w=3, shadow=1.5)
        gfx.over(out, t, w - t.shape[1] - 2, int(y - t.shape[0] / 2))
    return out


def end_star(colour, s):
    light, mid, dark = colour
    def paint(ctx):
        c = s / 2
        gfx.star_path(ctx, c, c + 2, s * 0.46, s * 0.22, 5, round_=0.16)
        ctx.set_source_rgb(*gfx.darker(dark, 0.3))
        ctx.set_line_width(4)
        ctx.stroke_preserve()
        ctx.set_source(gfx.radial_source(c, c, s * 0.5, [(0, light), (0.5, mid), (1, dark)],
                                         fx=c - s * 0.12, fy=c - s * 0.15))
        ctx.fill()
        ctx.set_source(gfx.radial_source(c - s * 0.1, c - s * 0.16, s * 0.2,
                                         [(0, (1, 1, 1, 0.8)), (1, (1, 1, 1, 0))]))
        ctx.arc(c - s * 0.1, c - s * 0.16, s * 0.2, 0, 2 * math.pi)
        ctx.fill()
    out = gfx.draw(s, s, paint)
    res = gfx.blank(s, s)
    gfx.over(res, gfx.glow(out, 3, light, 0.8))
    gfx.over(res, out)
    return res


def solid(w, h):
    out = np.ones((h, w, 4), np.float32)
    return out


# ---------------------------------------------------------------- all files

def pictures():
    B = widgets.button
    two = widgets.two_state
    small = lambda colour, icon: widgets.sheet_h(two(80, 80, colour, icon=icon, shape="round"))
    return {
        "itemNew.png": item_atlas,
        "particles.png": effects.particles_sheet,
        "thunder.png": effects.thunder_sheet,
        "number.png": widgets.digit_strip,
        "exp.png": lambda: widgets.sheet_v([widgets.gauge_base(128, 32, inset=5),
                                            widgets.gauge_bar(128, 32, [(0, rgb("#7aff4a")), (1, rgb("#ffd23a"))],
                                                              inset=5)]),
        "score_share_btn.png": lambda: widgets.sheet_h(two(64, 64, "blue", icon="share", shape="round")
                                                       + two(64, 64, "orange", icon="podium", shape="round")),
        "replay.png": lambda: widgets.sheet_h(two(202, 87, "green", label="Replay", icon="replay")),
        "menu_game_over.png": lambda: widgets.sheet_h(two(178, 87, "orange", label="Menu", icon="home")),
        "resume.png": lambda: widgets.sheet_h(two(220, 87, "green", label="Resume", icon="play")),
        "menu.png": lambda: widgets.sheet_h(two(220, 87, "orange", label="Menu", icon="home")),
        "play_btn.png": lambda: widgets.sheet_v(two(246, 90, "green", label="Play", icon="play")),
        "setting_btn.png": lambda: small("purple", "gear"),
        "share_btn.png": lambda: small("blue", "share"),
        "highscore_btn.png": lambda: small("orange", "trophy"),
        "rate_btn.png": lambda: small("pink", "star"),
        "moregames_btn.png": lambda: small("purple", "grid"),
        "music_on.png": lambda: small("green", "music_on"),
        "music_off.png": lambda: small("pink", "music_off"),
        "sound_on.png": lambda: small("green", "sound_on"),
        "sound_off.png": lambda: small("pink", "sound_off"),
        "help_btn.png": lambda: small("blue", "help"),
        "pause_btn.png": lambda: small("purple", "pause"),
        "skip_btn.png": skip_button,
        "guide_panel.png": lambda: dark_panel(512, 490),
        "toast.png": lambda: dark_panel(380, 52, 26),
        "panel.png": panel_sheet,
        "pause_title.png": lambda: crop(widgets.title("Paused", 50)),
        "top_ten_title.png": lambda: crop(widgets.title("Your top ten", 42)),
        "anh_sang.png": lambda: effects.sun_rays(612, 632),
        "light_spark.png": effects.sparkle_picture,
        "light.png": effects.beam_picture,
        "game_logo.png": game_logo,
        "phon.png": splash_logo,
        "none.png": lambda: solid(16, 16),
        "super.png": fever_burst,
        "hand.png": hand_picture,
        "mui_ten.png": arrow_picture,
        "let_go.png": lambda: big_text("Let's go!", 420, 150, rgb("#ffffff"), rgb("#ffd84a"), rgb("#ff9a1a"), 110),
        "last_hit.png": lambda: big_text("Last hit!", 440, 150, rgb("#ffffff"), rgb("#ffb04a"), rgb("#ff3a2a"), 110),
        "no_moves.png": lambda: big_text("No moves!", 440, 140, rgb("#ffffff"), rgb("#b0d8ff"), rgb("#3a8aff"), 100),
        "new_best.png": lambda: big_text("New best!", 300, 96, rgb("#ffffff"), rgb("#ffe04a"), rgb("#ffb01a"), 72),
        "mask_item.png": lambda: white_shape(80, 80, lambda c: c.arc(40, 40, 39, 0, 2 * math.pi)),
        "guide_time.png": lambda: white_shape(232, 44, lambda c: gfx.round_rect(c, 1, 1, 230, 42, 21)),
        "guide_super.png": lambda: white_shape(482, 78, lambda c: gfx.round_rect(c, 1, 1, 480, 76, 38)),
        "compare_share_score.png": share_caption,
        "end_star_blue.png": lambda: end_star((rgb("#c0e8ff"), rgb("#3a9aff"), rgb("#1a4aa0")), 84),
        "end_star_pink.png": lambda: end_star((rgb("#ffd0ec"), rgb("#ff4aa8"), rgb("#a0145a")), 70),
        "end_star_green.png": lambda: end_star((rgb("#d8ffc0"), rgb("#4ad83a"), rgb("#1a7a1a")), 76),
        "backgroundVer3.jpg": game_background,
        "hud_band.png": hud_band,
        "emblem_glow.png": lambda: gfx.opacity(effects.soft_dot(300, rgb("#ffffff"), rgb("#b890ff"), 2.0), 0.35),
        "menu_bg_8.jpg": lambda: tall_backdrop(menu_background()),
        "ending.jpg": lambda: tall_backdrop(ending_background()),
    }


def main(out_dir, only=None):
    for name, fn in pictures().items():
        if only and name not in only:
            continue
        layer = fn()
        path = os.path.join(out_dir, name)
        if name.endswith(".jpg"):
            gfx.save_jpg(layer, path)
        else:
            gfx.save_png(layer, path)
        print("wrote", name, layer.shape[1], "x", layer.shape[0])


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
