"""Renders every picture of the resource folder onto one PNG page.

Usage: python3 contact_sheet.py [RESOURCES_DIR] [OUT_PNG]
Defaults: the repository's Resources/ and /tmp/contact.png.

Pictures are shown on a dark checkerboard (so transparency shows), scaled
down to fit their tile, with their name and pixel size. The page starts with
two mock screens (a game in progress and the menu) built from the pictures the
way the game places them, so that the pieces can be judged together.
"""
import json
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def checker(w, h, a=(52, 46, 70), b=(64, 58, 84), s=8):
    img = Image.new("RGB", (w, h), a)
    d = ImageDraw.Draw(img)
    for y in range(0, h, s):
        for x in range((y // s) % 2 * s, w, 2 * s):
            d.rectangle([x, y, x + s - 1, y + s - 1], fill=b)
    return img


def label_font(size=12):
    try:
        return ImageFont.truetype(FONT, size)
    except OSError:
        return ImageFont.load_default()


def load(res, name):
    return Image.open(os.path.join(res, name)).convert("RGBA")


def cell(atlas, x, y, w, h):
    return atlas.crop((x, y, x + w, y + h))


def paste_center(dst, src, cx, cy, scale=1.0, additive=False):
    if scale != 1.0:
        src = src.resize((max(1, int(src.width * scale)), max(1, int(src.height * scale))), Image.LANCZOS)
    x, y = int(round(cx - src.width / 2)), int(round(cy - src.height / 2))
    if additive:
        from PIL import ImageChops
        region = dst.crop((x, y, x + src.width, y + src.height)).convert("RGB")
        r, g, b, a = src.split()
        lit = Image.merge("RGB", (r, g, b))
        lit = ImageChops.multiply(lit, Image.merge("RGB", (a, a, a)))
        dst.paste(ImageChops.add(region, lit), (x, y))
    else:
        dst.alpha_composite(src, (max(x, 0), max(y, 0)), (max(-x, 0), max(-y, 0)))


def mock_game(res):
    """A 540 x 960 game screen: background halves, board, gauges, numbers, effects."""
    Wd, Hd = 540, 960
    scr = Image.new("RGBA", (Wd, Hd), (0, 0, 0, 255))
    bg = load(res, "backgroundVer3.jpg")
    atlas = load(res, "itemNew.png")
    cy_up = (Hd - 540) / 3 + 270                 # board centre, y up
    seam = cy_up + 242
    top = Hd - seam                              # seam in rows from the top
    scr.alpha_composite(bg.crop((0, 308, 540, bg.height)), (0, int(top)))
    scr.alpha_composite(bg.crop((0, 0, 540, 308)), (0, int(top - 308)))
    cx, cy = 270, Hd - cy_up
    row_of = {5: 0, 1: 1, 2: 2, 4: 4, 0: 5, 6: 6}
    kinds = [5, 1, 2, 4, 0, 6]
    seed = 12345
    for r in range(7):
        for c in range(7):
            seed = seed * 48271 % 2147483647
            t = kinds[seed % 6]
            sup = (r, c) in ((2, 2), (4, 5), (5, 1))
            pic = cell(atlas, 128 if sup else 0, row_of[t] * 128, 128, 128)
            x, y = cx + (c - 3) * 69, cy - (r - 3) * 69
            if sup:
                ray = cell(atlas, 896, 896, 128, 128)
                col = {0: (255, 0, 128), 1: (0, 255, 160), 2: (0, 128, 255), 4: (255, 255, 0),
                       5: (255, 64, 0), 6: (0, 255, 0)}[t]
                tint = Image.new("RGBA", ray.size, col + (255,))
                from PIL import ImageChops
                ray = ImageChops.multiply(ray, tint)
                paste_center(scr, ray, x, y)
            paste_center(scr, pic, x, y, 0.86 if (r, c) != (3, 3) else 0.946)
            if (r, c) in ((3, 3), (3, 4), (2, 4)):
                paste_center(scr, cell(atlas, 128 + 128 * ((r + c) % 6), 896, 128, 128), x, y, 0.75)
    # ring lights
    for i in range(96):
        s, d = i // 24, (i % 24) * 21
        px, py = [(cx - 252 + d, cy - 252), (cx + 252, cy - 252 + d), (cx + 252 - d, cy + 252),
                  (cx - 252, cy + 252 - d)][s]
        paste_center(scr, cell(atlas, 640 + 32 * (1 + i % 2), 0, 32, 32), px, py)
    # head-up display
    paste_center(scr, cell(atlas, 725, 52, 166, 20), 270, 36)
    paste_center(scr, cell(atlas, 725, 32, 120, 20), 270 - 23, 36)
    paste_center(scr, cell(atlas, 896, 32, 128, 32), 108, 36)
    paste_center(scr, cell(atlas, 896, 64, 128, 32), 432, 36)
    digits = [cell(atlas, 736 + 24 * k, 0, 24, 28) for k in range(10)]
    for num, x in (("12350", 108), ("48200", 432)):
        for i, ch in enumerate(num):
            paste_center(scr, digits[int(ch)], x + (i - (len(num) - 1) / 2) * 24, 68)
    paste_center(scr, cell(atlas, 768, 256, 128, 128), 270, Hd - (2 * (Hd - 540) / 3 + 520))
    gy = Hd - (cy_up - 270) / 2
    paste_center(scr, cell(atlas, 256, 64, 458, 58), 270, gy)
    paste_center(scr, cell(atlas, 256, 180, 300, 58), 270 - 79, gy)
    paste_center(scr, cell(atlas, 256, 256 + 128, 512, 128), cx, cy)
    for i, (x, y) in enumerate(((150, 420), (330, 300))):
        paste_center(scr, cell(atlas, 256 + 64 * i, 0, 64, 32), x, y, additive=True)
    return scr


def mock_menu(res):
    Wd, Hd = 540, 960
    scr = Image.new("RGBA", (Wd, Hd), (0, 0, 0, 255))
    paste_center(scr, load(res, "menu_bg_8.jpg"), 270, 480)
    paste_center(scr, load(res, "anh_sang.png"), 270, 960 - 608, 1.2, additive=True)
    paste_center(scr, load(res, "game_logo.png"), 270, 960 - 598)
    play = load(res, "play_btn.png")
    paste_center(scr, play.crop((0, 0, 246, 90)), 270, 960 - 350)
    for i, n in enumerate(("share_btn.png", "highscore_btn.png", "rate_btn.png", "moregames_btn.png")):
        paste_center(scr, load(res, n).crop((0, 0, 80, 80)), 270 - 144 + 96 * i, 960 - 227)
    for n, x in (("sound_on.png", 45), ("music_on.png", 130), ("help_btn.png", 495)):
        paste_center(scr, load(res, n).crop((0, 0, 80, 80)), x, 960 - 45)
    return scr


def mock_end(res):
    Wd, Hd = 540, 960
    scr = Image.new("RGBA", (Wd, Hd), (0, 0, 0, 255))
    cx, cy = 270, 480
    paste_center(scr, load(res, "ending.jpg"), cx, cy)
    digits = load(res, "number.png")
    for num, y in (("12350", cy + 117), ("48200", cy + 39)):
        for i, ch in enumerate(num):
            paste_center(scr, digits.crop((24 * int(ch), 0, 24 * int(ch) + 24, 28)),
                         cx + (i - (len(num) - 1) / 2) * 24, Hd - y)
    P = lambda img, x, y: paste_center(scr, img, cx + x, Hd - (cy + y))
    P(load(res, "compare_share_score.png"), -43, -93)
    sh = load(res, "score_share_btn.png")
    P(sh.crop((0, 0, 64, 64)), 108, -47)
    P(sh.crop((128, 0, 192, 64)), 108, -128)
    P(load(res, "replay.png").crop((0, 0, 202, 87)), 95, -292)
    P(load(res, "menu_game_over.png").crop((0, 0, 178, 87)), -107, -292)
    P(load(res, "end_star_green.png"), -209, 135)
    P(load(res, "end_star_pink.png"), 205, -253)
    P(load(res, "end_star_blue.png"), -213, -340)
    atlas = load(res, "itemNew.png")
    paste_center(scr, cell(atlas, 768, 256, 128, 128), 48, 48)
    exp = load(res, "exp.png")
    paste_center(scr, exp.crop((0, 0, 128, 32)), 150, 72)
    paste_center(scr, exp.crop((0, 32, 90, 64)), 150 - 19, 72)
    d = ImageDraw.Draw(scr)
    d.text((96, 48 - 15), "level 1", font=ImageFont.truetype(os.path.join(res, "fonts/Marker_Felt.ttf"), 28),
           fill=(255, 64, 0), anchor="lm")
    return scr


def main():
    res = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "Resources")
    out = sys.argv[2] if len(sys.argv) > 2 else "/tmp/contact.png"
    manifest = json.load(open(os.path.join(HERE, "manifest.json")))
    pics = [e for e in manifest["files"] if e["type"] == "image"]
    tile = 200
    cols = 8
    mocks = []
    for fn in (mock_game, mock_menu, mock_end):
        try:
            mocks.append(fn(res).resize((360, 640), Image.LANCZOS))
        except Exception as e:  # a missing picture must not hide the rest of the page
            print("mock screen skipped:", fn.__name__, e)
    big = [e for e in pics if e["width"] * e["height"] > 300000]
    smallp = [e for e in pics if e not in big]
    rows = math.ceil(len(smallp) / cols)
    page_w = cols * tile
    bigh = 660
    page_h = 660 + bigh + rows * (tile + 20) + 20
    page = Image.new("RGB", (page_w, page_h), (30, 26, 44))
    d = ImageDraw.Draw(page)
    f = label_font(12)
    x = 10
    for m in mocks:
        page.paste(m, (x, 10))
        x += 370
    x, y = 10, 670
    for e in big:
        img = load(res, e["path"])
        s = min(bigh / img.height, 380 / img.width)
        img = img.resize((int(img.width * s), int(img.height * s)), Image.LANCZOS)
        bg = checker(img.width, img.height)
        bg.paste(img, (0, 0), img)
        page.paste(bg, (x, y))
        d.text((x, y + img.height - 14), "%s %dx%d" % (e["path"], e["width"], e["height"]), font=f,
               fill=(255, 255, 255))
        x += img.width + 10
    y0 = 670 + bigh + 10
    for i, e in enumerate(smallp):
        img = load(res, e["path"])
        s = min((tile - 10) / img.width, (tile - 10) / img.height, 2.0)
        img = img.resize((max(1, int(img.width * s)), max(1, int(img.height * s))), Image.LANCZOS)
        cx, cy = (i % cols) * tile, y0 + (i // cols) * (tile + 20)
        bg = checker(tile - 6, tile - 6)
        bg.paste(img, ((tile - 6 - img.width) // 2, (tile - 6 - img.height) // 2), img)
        page.paste(bg, (cx + 3, cy))
        d.text((cx + 4, cy + tile - 4), "%s %dx%d" % (e["path"], e["width"], e["height"]), font=f,
               fill=(230, 230, 240))
    page.save(out)
    print("wrote", out)


if __name__ == "__main__":
    main()
