"""Buttons, icons, gauges, digits and small text pictures of the interface."""
import math

import cairo
import numpy as np

import gfx
from gfx import rgb

INK = rgb("#3a1466")          # outline colour of every title text
TEXT_TOP = rgb("#ffffff")
TEXT_BOTTOM = rgb("#ffe27a")

BUTTON_COLOURS = {
    "green": (rgb("#8af05a"), rgb("#3cb82a"), rgb("#1d6a14")),
    "orange": (rgb("#ffc45a"), rgb("#ff8a1e"), rgb("#a04a06")),
    "blue": (rgb("#7fd0ff"), rgb("#2e8cf0"), rgb("#123f8a")),
    "pink": (rgb("#ff9fd0"), rgb("#f04a9a"), rgb("#8a1456")),
    "purple": (rgb("#c9a0ff"), rgb("#8a52f0"), rgb("#3e1a8a")),
}


def title(text, size, **kw):
    args = dict(top=TEXT_TOP, bottom=TEXT_BOTTOM, outline=INK, outline_w=max(2, size // 9),
                shadow=max(1.0, size / 14))
    args.update(kw)
    return gfx.text_layer(text, size, **args)


# ---------------------------------------------------------------- buttons

def _button_body(w, h, colours, pressed, shape):
    light, mid, dark = colours
    if pressed:
        light, mid = gfx.darker(light, 0.12), gfx.darker(mid, 0.12)
    lip = 2 if pressed else 6
    drop = 4 if pressed else 0

    def path(ctx, x, y, bw, bh):
        if shape == "round":
            r = min(bw, bh) / 2
            ctx.new_sub_path()
            ctx.arc(x + bw / 2, y + bh / 2, r, 0, 2 * math.pi)
        else:
            gfx.round_rect(ctx, x, y, bw, bh, min(bh / 2, 30))

    m = 4
    bw, bh = w - 2 * m, h - 2 * m - 6

    def paint(ctx):
        # dark outline and the lip under the button
        path(ctx, m - 2, m - 2 + drop, bw + 4, bh + 4 + lip)
        ctx.set_source_rgb(*gfx.darker(dark, 0.3))
        ctx.fill()
        path(ctx, m, m + drop + lip, bw, bh)
        ctx.set_source_rgb(*dark)
        ctx.fill()
        # body
        path(ctx, m, m + drop, bw, bh)
        ctx.set_source(gfx.linear_source(0, m + drop, 0, m + drop + bh,
                                         [(0, light), (0.55, mid), (1, gfx.mix(mid, dark, 0.35))]))
        ctx.fill()
        # gloss on the upper half
        ctx.save()
        path(ctx, m, m + drop, bw, bh)
        ctx.clip()
        path(ctx, m + bh * 0.12, m + drop + 3, bw - bh * 0.24, bh * 0.48)
        ctx.set_source(gfx.linear_source(0, m + drop, 0, m + drop + bh * 0.5,
                                         [(0, (1, 1, 1, 0.6)), (1, (1, 1, 1, 0.08))]))
        ctx.fill()
        ctx.restore()
        # thin light rim
        path(ctx, m + 1.5, m + drop + 1.5, bw - 3, bh - 3)
        ctx.set_source_rgba(1, 1, 1, 0.35)
        ctx.set_line_width(2)
        ctx.stroke()

    layer = gfx.draw(w, h, paint)
    shadow = gfx.colorize(gfx.shift(gfx.blur(layer, 2), 0, 2), (0, 0, 0.1), 0.35)
    out = gfx.blank(w, h)
    gfx.over(out, shadow)
    gfx.over(out, layer)
    face = (w / 2, m + drop + bh / 2)
    return out, face, bh


def button(w, h, colour, label=None, icon=None, pressed=False, shape="pill"):
    out, (fx, fy), bh = _button_body(w, h, BUTTON_COLOURS[colour], pressed, shape)
    if icon is not None:
        ic = icon_layer(icon, int(bh * 0.62))
        gfx.over_center(out, ic, fx + (0 if label is None else -w * 0.28), fy)
    if label is not None:
        maxw = w - 28 - (int(bh * 0.7) if icon is not None else 0)
        t = gfx.text_fit(label, maxw, bh - 10, int(bh * 0.62), top=TEXT_TOP, bottom=rgb("#fff3c4"),
                         outline=gfx.darker(BUTTON_COLOURS[colour][2], 0.3), outline_w=3,
                         shadow=1.5)
        gfx.over_center(out, t, fx + (0 if icon is None else w * 0.12), fy - 1)
    return out


def sheet_h(frames):
    """Frames side by side (normal on the left)."""
    h = frames[0].shape[0]
    out = gfx.blank(sum(f.shape[1] for f in frames), h)
    x = 0
    for f in frames:
        gfx.over(out, f, x, 0)
        x += f.shape[1]
    return out


def sheet_v(frames):
    """Frames stacked (normal on top)."""
    w = frames[0].shape[1]
    out = gfx.blank(w, sum(f.shape[0] for f in frames))
    y = 0
    for f in frames:
        gfx.over(out, f, 0, y)
        y += f.shape[0]
    return out


def two_state(w, h, colour, **kw):
    return [button(w, h, colour, pressed=False, **kw), button(w, h, colour, pressed=True, **kw)]


# ---------------------------------------------------------------- icons
# White glyphs with a dark outline, drawn in a square of side s.

def icon_layer(name, s):
    def paint(ctx):
        ctx.translate(s / 2, s / 2)
        ctx.scale(s / 100.0, s / 100.0)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ICONS[name](ctx)

    return gfx.draw(s, s, paint)


def _ink(ctx, fill=(1, 1, 1), w=9):
    ctx.set_source_rgba(*INK, 0.85)
    ctx.set_line_width(w)
    ctx.stroke_preserve()
    ctx.set_source_rgb(*fill)
    ctx.fill()


def _stroke_ink(ctx, w, colour=(1, 1, 1)):
    path = ctx.copy_path()
    ctx.set_source_rgba(*INK, 0.85)
    ctx.set_line_width(w + 8)
    ctx.stroke()
    ctx.append_path(path)
    ctx.set_source_rgb(*colour)
    ctx.set_line_width(w)
    ctx.stroke()


def ic_play(ctx):
    ctx.move_to(-24, -34)
    ctx.line_to(36, 0)
    ctx.line_to(-24, 34)
    ctx.close_path()
    _ink(ctx)


def ic_share(ctx):
    pts = [(26, -28), (-26, 0), (26, 28)]
    ctx.move_to(*pts[0])
    ctx.line_to(*pts[1])
    ctx.line_to(*pts[2])
    _stroke_ink(ctx, 8)
    for x, y in pts:
        ctx.new_sub_path()
        ctx.arc(x, y, 14, 0, 2 * math.pi)
        _ink(ctx)


def ic_trophy(ctx):
    ctx.move_to(-30, -38)
    ctx.line_to(30, -38)
    ctx.curve_to(30, 0, 16, 10, 0, 12)
    ctx.curve_to(-16, 10, -30, 0, -30, -38)
    ctx.close_path()
    ctx.move_to(-8, 10)
    ctx.line_to(8, 10)
    ctx.line_to(10, 26)
    ctx.line_to(-10, 26)
    ctx.close_path()
    gfx.round_rect(ctx, -24, 24, 48, 14, 4)
    _ink(ctx, rgb("#ffe066"))
    ctx.new_sub_path()
    ctx.arc(-32, -22, 13, math.pi * 0.5, math.pi * 1.5)
    ctx.new_sub_path()
    ctx.arc(32, -22, 13, -math.pi * 0.5, math.pi * 0.5)
    _stroke_ink(ctx, 6, rgb("#ffe066"))


def ic_star(ctx):
    gfx.star_path(ctx, 0, 3, 44, 19, 5, round_=0.12)
    _ink(ctx, rgb("#ffe066"))


def ic_grid(ctx):
    for x in (-34, 4):
        for y in (-34, 4):
            gfx.round_rect(ctx, x, y, 30, 30, 8)
    _ink(ctx)


def _note(ctx):
    ctx.new_sub_path()
    ctx.arc(-22, 24, 13, 0, 2 * math.pi)
    ctx.new_sub_path()
    ctx.arc(22, 16, 13, 0, 2 * math.pi)
    _ink(ctx)
    ctx.move_to(-11, 24)
    ctx.line_to(-11, -30)
    ctx.line_to(33, -38)
    ctx.line_to(33, 16)
    _stroke_ink(ctx, 8)


def _slash(ctx):
    ctx.move_to(-38, -38)
    ctx.line_to(38, 38)
    _stroke_ink(ctx, 9, rgb("#ff4a4a"))


def ic_music_on(ctx):
    _note(ctx)


def ic_music_off(ctx):
    _note(ctx)
    _slash(ctx)


def _speaker(ctx):
    ctx.move_to(-38, -14)
    ctx.line_to(-20, -14)
    ctx.line_to(2, -34)
    ctx.line_to(2, 34)
    ctx.line_to(-20, 14)
    ctx.line_to(-38, 14)
    ctx.close_path()
    _ink(ctx)


def ic_sound_on(ctx):
    _speaker(ctx)
    for r in (18, 34):
        ctx.new_sub_path()
        ctx.arc(6, 0, r, -0.9, 0.9)
        _stroke_ink(ctx, 7)


def ic_sound_off(ctx):
    _speaker(ctx)
    ctx.move_to(16, -16)
    ctx.line_to(40, 16)
    ctx.move_to(40, -16)
    ctx.line_to(16, 16)
    _stroke_ink(ctx, 8, rgb("#ff4a4a"))


def ic_help(ctx):
    ctx.move_to(-20, -18)
    ctx.curve_to(-20, -40, 20, -42, 22, -20)
    ctx.curve_to(24, -4, 0, -2, 0, 14)
    _stroke_ink(ctx, 12)
    ctx.new_sub_path()
    ctx.arc(0, 34, 8, 0, 2 * math.pi)
    _ink(ctx)


def ic_gear(ctx):
    n = 8
    for i in range(n * 2):
        a = i * math.pi / n
        r = 40 if i % 2 == 0 else 30
        a0, a1 = a - math.pi / (2 * n) * 0.9, a + math.pi / (2 * n) * 0.9
        if i == 0:
            ctx.move_to(r * math.cos(a0), r * math.sin(a0))
        else:
            ctx.line_to(r * math.cos(a0), r * math.sin(a0))
        ctx.line_to(r * math.cos(a1), r * math.sin(a1))
    ctx.close_path()
    ctx.new_sub_path()
    ctx.arc_negative(0, 0, 13, 2 * math.pi, 0)
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    _ink(ctx)


def ic_podium(ctx):
    gfx.round_rect(ctx, -40, -4, 24, 40, 4)
    gfx.round_rect(ctx, -12, -30, 24, 66, 4)
    gfx.round_rect(ctx, 16, 8, 24, 28, 4)
    _ink(ctx, rgb("#ffe066"))


def ic_replay(ctx):
    ctx.new_sub_path()
    ctx.arc(0, 0, 28, -0.6, 4.4)
    _stroke_ink(ctx, 11)
    a = -0.6
    x, y = 28 * math.cos(a), 28 * math.sin(a)
    ctx.move_to(x + 18, y - 4)
    ctx.line_to(x - 4, y - 20)
    ctx.line_to(x - 6, y + 12)
    ctx.close_path()
    _ink(ctx)


def ic_home(ctx):
    ctx.move_to(0, -38)
    ctx.line_to(40, 0)
    ctx.line_to(28, 0)
    ctx.line_to(28, 34)
    ctx.line_to(8, 34)
    ctx.line_to(8, 12)
    ctx.line_to(-8, 12)
    ctx.line_to(-8, 34)
    ctx.line_to(-28, 34)
    ctx.line_to(-28, 0)
    ctx.line_to(-40, 0)
    ctx.close_path()
    _ink(ctx)


def ic_pause(ctx):
    for x in (-30, 8):
        gfx.round_rect(ctx, x, -34, 22, 68, 6)
    _ink(ctx)


ICONS = dict(play=ic_play, share=ic_share, trophy=ic_trophy, star=ic_star, grid=ic_grid,
             music_on=ic_music_on, music_off=ic_music_off, sound_on=ic_sound_on,
             sound_off=ic_sound_off, help=ic_help, gear=ic_gear, podium=ic_podium,
             replay=ic_replay, home=ic_home, pause=ic_pause)


# ---------------------------------------------------------------- digits

def digit_strip(cw=24, ch=28):
    """Ten digits 0-9, each centred in a cw x ch cell."""
    out = gfx.blank(cw * 10, ch)
    for d in range(10):
        t = gfx.text_fit(str(d), cw, ch, 30, top=rgb("#ffffff"), bottom=rgb("#ffd84a"),
                         outline=INK, outline_w=3, shadow=0)
        gfx.over_center(out, t, d * cw + cw / 2, ch / 2)
    return out


# ---------------------------------------------------------------- gauges

def gauge_base(w, h, rim=rgb("#ffd23a"), body=rgb("#5a3cc0"), channel=rgb("#1a1240"), inset=None):
    inset = inset if inset is not None else max(3, h // 7)

    def paint(ctx):
        gfx.round_rect(ctx, 1, 1, w - 2, h - 2, (h - 2) / 2)
        ctx.set_source_rgb(*gfx.darker(body, 0.55))
        ctx.fill()
        gfx.round_rect(ctx, 2.5, 2.5, w - 5, h - 5, (h - 5) / 2)
        ctx.set_source(gfx.linear_source(0, 0, 0, h, [(0, gfx.lighter(rim, 0.5)), (0.5, rim),
                                                      (1, gfx.darker(rim, 0.35))]))
        ctx.fill()
        gfx.round_rect(ctx, inset, inset, w - 2 * inset, h - 2 * inset, (h - 2 * inset) / 2)
        ctx.set_source(gfx.linear_source(0, inset, 0, h - inset, [(0, gfx.darker(channel, 0.3)),
                                                                  (1, gfx.lighter(channel, 0.15))]))
        ctx.fill()

    return gfx.draw(w, h, paint)


def gauge_bar(w, h, stops, inset=None, stripes=False):
    inset = inset if inset is not None else max(3, h // 7)
    x, y, bw, bh = inset + 1, inset + 1, w - 2 * inset - 2, h - 2 * inset - 2

    def paint(ctx):
        gfx.round_rect(ctx, x, y, bw, bh, bh / 2)
        ctx.set_source(gfx.linear_source(x, 0, x + bw, 0, stops))
        ctx.fill_preserve()
        ctx.save()
        ctx.clip()
        if stripes:
            ctx.set_source_rgba(1, 1, 1, 0.18)
            for sx in range(-int(bh), int(w + bh), int(bh * 0.9)):
                ctx.move_to(sx, y + bh)
                ctx.line_to(sx + bh * 0.45, y + bh)
                ctx.line_to(sx + bh * 0.45 + bh * 0.6, y)
                ctx.line_to(sx + bh * 0.6, y)
                ctx.close_path()
            ctx.fill()
        ctx.set_source(gfx.linear_source(0, y, 0, y + bh, [(0, (1, 1, 1, 0.55)), (0.45, (1, 1, 1, 0.1)),
                                                           (0.5, (0, 0, 0, 0)), (1, (0, 0, 0.2, 0.25))]))
        ctx.paint()
        ctx.restore()

    return gfx.draw(w, h, paint)
