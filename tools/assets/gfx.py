"""Small raster toolkit for the picture generators.

Layers are numpy float32 arrays of shape (h, w, 4) holding premultiplied RGBA
in 0..1. Vector shapes are drawn with cairo, text with Pillow's FreeType
binding (so the font is read from a file, never looked up by name), blurs
with scipy. Everything is deterministic: no clocks, no unseeded randomness.
"""
import math
import os

import cairo
import numpy as np
from PIL import Image, ImageDraw, ImageFont
from scipy import ndimage

HERE = os.path.dirname(os.path.abspath(__file__))
FONT_FILE = "/usr/share/fonts/truetype/leckerli-one/LeckerliOne-Regular.ttf"


def rgb(hexstr):
    """'#rrggbb' -> (r, g, b) floats in 0..1."""
    h = hexstr.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def mix(a, b, t):
    return tuple(a[i] * (1 - t) + b[i] * t for i in range(3))


def lighter(c, t):
    return mix(c, (1, 1, 1), t)


def darker(c, t):
    return mix(c, (0, 0, 0), t)


# ---------------------------------------------------------------- layers

def blank(w, h):
    return np.zeros((h, w, 4), np.float32)


def draw(w, h, fn):
    """Run fn(ctx) on a fresh transparent cairo surface, return the layer."""
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(surf)
    ctx.set_antialias(cairo.ANTIALIAS_BEST)
    fn(ctx)
    surf.flush()
    buf = np.ndarray((h, surf.get_stride() // 4, 4), np.uint8, surf.get_data())
    bgra = buf[:, :w, :].astype(np.float32) / 255.0
    return bgra[:, :, [2, 1, 0, 3]].copy()


def over(dst, src, x=0, y=0):
    """Composite src over dst with src's top-left at (x, y); clipped."""
    h, w = src.shape[:2]
    H, W = dst.shape[:2]
    x0, y0 = max(x, 0), max(y, 0)
    x1, y1 = min(x + w, W), min(y + h, H)
    if x0 >= x1 or y0 >= y1:
        return dst
    s = src[y0 - y:y1 - y, x0 - x:x1 - x]
    d = dst[y0:y1, x0:x1]
    dst[y0:y1, x0:x1] = s + d * (1.0 - s[:, :, 3:4])
    return dst


def over_center(dst, src, cx, cy):
    h, w = src.shape[:2]
    return over(dst, src, int(round(cx - w / 2)), int(round(cy - h / 2)))


def add(dst, src, x=0, y=0):
    """Additive composite (for glows), clamped."""
    h, w = src.shape[:2]
    sub = dst[y:y + h, x:x + w]
    sub[:] = np.minimum(sub + src[:sub.shape[0], :sub.shape[1]], 1.0)
    return dst


def opacity(layer, a):
    return layer * np.float32(a)


def blur(layer, sigma):
    out = np.empty_like(layer)
    for c in range(4):
        out[:, :, c] = ndimage.gaussian_filter(layer[:, :, c], sigma, mode="constant")
    return out


def colorize(layer, color, alpha=1.0):
    """A layer of one colour with the alpha of `layer` (times alpha)."""
    a = layer[:, :, 3:4] * np.float32(alpha)
    out = np.empty_like(layer)
    out[:, :, :3] = a * np.array(color, np.float32)
    out[:, :, 3:4] = a
    return out


def glow(layer, sigma, color, strength=1.0):
    g = colorize(blur(layer, sigma), color)
    return np.clip(g * np.float32(strength), 0, 1)


def shift(layer, dx, dy):
    out = np.zeros_like(layer)
    h, w = layer.shape[:2]
    xs, xd = (0, dx) if dx >= 0 else (-dx, 0)
    ys, yd = (0, dy) if dy >= 0 else (-dy, 0)
    out[yd:h - ys if ys else h, xd:w - xs if xs else w] = \
        layer[ys:h - yd if yd else h, xs:w - xd if xd else w]
    return out


def mask_alpha(layer, mask):
    """Multiply a layer by a (h, w) mask in 0..1."""
    return layer * mask[:, :, None].astype(np.float32)


def resize(layer, w, h):
    img = to_image(layer)
    return from_image(img.resize((w, h), Image.LANCZOS))


def crop_to_content(layer, pad=0):
    a = layer[:, :, 3]
    ys, xs = np.nonzero(a > 0.002)
    if len(xs) == 0:
        return layer
    x0, x1 = max(xs.min() - pad, 0), min(xs.max() + 1 + pad, layer.shape[1])
    y0, y1 = max(ys.min() - pad, 0), min(ys.max() + 1 + pad, layer.shape[0])
    return layer[y0:y1, x0:x1]


def fit_into(layer, w, h):
    """Scale a layer down (never up) so it fits into w x h."""
    lh, lw = layer.shape[:2]
    s = min(w / lw, h / lh, 1.0)
    if s >= 1.0:
        return layer
    return resize(layer, max(1, int(lw * s)), max(1, int(lh * s)))


# ---------------------------------------------------------------- gradients

def vgradient(w, h, stops):
    """Opaque vertical gradient; stops = [(t, (r, g, b)), ...]."""
    t = np.linspace(0, 1, h, dtype=np.float32)
    out = np.ones((h, w, 4), np.float32)
    ts = [s[0] for s in stops]
    for c in range(3):
        col = np.interp(t, ts, [s[1][c] for s in stops]).astype(np.float32)
        out[:, :, c] = col[:, None]
    return out


def radial_alpha(w, h, cx, cy, r, power=2.0):
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    d = np.sqrt((xx + 0.5 - cx) ** 2 + (yy + 0.5 - cy) ** 2) / r
    return np.clip(1 - d, 0, 1) ** power


# ---------------------------------------------------------------- cairo paths

def round_rect(ctx, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def star_path(ctx, cx, cy, r_out, r_in, points, rot=-math.pi / 2, round_=0.0):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    if round_ <= 0:
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)
        ctx.close_path()
        return
    rounded_polygon_path(ctx, pts, round_)


def rounded_polygon_path(ctx, pts, t):
    """A closed polygon whose corners are cut by the fraction t of each edge and joined with a
    curve through the corner."""
    n = len(pts)
    for i in range(n):
        p0, p1, p2 = pts[i - 1], pts[i], pts[(i + 1) % n]
        a = (p1[0] + (p0[0] - p1[0]) * t, p1[1] + (p0[1] - p1[1]) * t)
        b = (p1[0] + (p2[0] - p1[0]) * t, p1[1] + (p2[1] - p1[1]) * t)
        if i == 0:
            ctx.move_to(*a)
        else:
            ctx.line_to(*a)
        ctx.curve_to(p1[0], p1[1], p1[0], p1[1], *b)
    ctx.close_path()


def radial_source(cx, cy, r, stops, fx=None, fy=None):
    g = cairo.RadialGradient(fx if fx is not None else cx, fy if fy is not None else cy,
                             0, cx, cy, r)
    for t, c in stops:
        if len(c) == 3:
            g.add_color_stop_rgb(t, *c)
        else:
            g.add_color_stop_rgba(t, *c)
    return g


def linear_source(x0, y0, x1, y1, stops):
    g = cairo.LinearGradient(x0, y0, x1, y1)
    for t, c in stops:
        if len(c) == 3:
            g.add_color_stop_rgb(t, *c)
        else:
            g.add_color_stop_rgba(t, *c)
    return g


# ---------------------------------------------------------------- text

def _font(size):
    return ImageFont.truetype(FONT_FILE, int(size))


def text_mask(text, size, stroke=0, spacing=4):
    f = _font(size)
    l, t, r, b = ImageDraw.Draw(Image.new("L", (1, 1))).multiline_textbbox(
        (0, 0), text, font=f, stroke_width=stroke, spacing=spacing, align="center")
    l, t, r, b = math.floor(l), math.floor(t), math.ceil(r), math.ceil(b)
    pad = stroke + 4
    w, h = r - l + 2 * pad, b - t + 2 * pad
    img = Image.new("L", (w, h), 0)
    ImageDraw.Draw(img).multiline_text((pad - l, pad - t), text, font=f, fill=255,
                                       stroke_width=stroke, stroke_fill=255,
                                       spacing=spacing, align="center")
    return np.asarray(img, np.float32) / 255.0


def text_layer(text, size, top, bottom=None, outline=None, outline_w=0,
               shadow=0.0, shine=True, glow_color=None, glow_sigma=0):
    """Cartoon title text: gradient fill, thick outline, soft drop shadow."""
    bottom = bottom or top
    fill = text_mask(text, size, 0)
    if outline_w:
        outer = text_mask(text, size, outline_w)
        p = 2 * outline_w  # the stroked box is wider by the stroke on each side, twice
        fill = np.pad(fill, ((p, p), (p, p)))[:outer.shape[0], :outer.shape[1]]
    else:
        outer = fill
    h, w = outer.shape
    margin = int(glow_sigma * 3 + shadow * 2 + 4)
    H, W = h + 2 * margin, w + 2 * margin
    layer = blank(W, H)

    def place(mask):
        m = np.zeros((H, W), np.float32)
        m[margin:margin + mask.shape[0], margin:margin + mask.shape[1]] = mask
        return m

    fillm, outm = place(fill), place(outer)
    if glow_color is not None and glow_sigma:
        g = ndimage.gaussian_filter(outm, glow_sigma)
        layer = over(layer, solid_from_mask(np.clip(g * 1.6, 0, 1), glow_color))
    if shadow:
        s = ndimage.gaussian_filter(np.roll(outm, int(shadow), axis=0), shadow * 0.6)
        layer = over(layer, solid_from_mask(s * 0.55, (0, 0, 0.1)))
    if outline is not None and outline_w:
        layer = over(layer, solid_from_mask(outm, outline))
    grad = vgradient(W, H, [(0, top), ((margin + 0.15 * h) / H, top),
                            ((margin + 0.85 * h) / H, bottom), (1, bottom)])
    layer = over(layer, mask_alpha(grad, fillm))
    if shine:
        # a soft white gloss over the upper half of the letters
        yy = np.arange(H, dtype=np.float32)[:, None]
        band = np.clip(1 - (yy - margin - 0.12 * h) / (0.35 * h), 0, 1) * (yy > margin)
        layer = over(layer, solid_from_mask(fillm * band * 0.45, (1, 1, 1)))
    return layer


def solid_from_mask(mask, color):
    out = np.empty(mask.shape + (4,), np.float32)
    out[:, :, 3] = mask
    for c in range(3):
        out[:, :, c] = mask * color[c]
    return out


def text_fit(text, max_w, max_h, size, **kw):
    """text_layer at the largest size <= size whose tight box fits."""
    size = int(size)
    while size > 6:
        lay = crop_to_content(text_layer(text, size, **kw), 1)
        if lay.shape[1] <= max_w and lay.shape[0] <= max_h:
            return lay
        size -= 1
    return lay


# ---------------------------------------------------------------- output

def to_image(layer):
    a = layer[:, :, 3:4]
    rgbv = np.where(a > 1e-6, layer[:, :, :3] / np.maximum(a, 1e-6), 0)
    out = np.concatenate([np.clip(rgbv, 0, 1), np.clip(a, 0, 1)], axis=2)
    return Image.fromarray((out * 255 + 0.5).astype(np.uint8), "RGBA")


def from_image(img):
    arr = np.asarray(img.convert("RGBA"), np.float32) / 255.0
    arr[:, :, :3] *= arr[:, :, 3:4]
    return arr


def save_png(layer, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    # no text chunks, no time stamp: the bytes depend only on the pixels
    to_image(layer).save(path, "PNG", optimize=True)


def save_jpg(layer, path, quality=88):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img = to_image(layer).convert("RGB")
    img.save(path, "JPEG", quality=quality, optimize=True, progressive=False,
             subsampling="4:2:0")
