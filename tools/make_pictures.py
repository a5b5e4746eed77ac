#!/usr/bin/python3
"""Paints the pictures and the icon of 墨算金银胆 and checks them.

Run with Debian's Python and Pillow (python3-pil):

    /usr/bin/python3 tools/make_pictures.py            # write and check
    /usr/bin/python3 tools/make_pictures.py --check    # only check the files
    /usr/bin/python3 tools/make_pictures.py --preview /tmp/preview.png

Outputs, all under window/resources/ (committed, so building needs no
image tools):

  banner.bmp              1000 x 80, 8 bits per pixel, 256-colour palette
  background.jpg          760 x 261 baseline JFIF, 4:4:4, about 85 KB
  banner@2x.bmp           the banner drawn at 2000 x 160, in the same format
  background@2x.jpg       the background drawn at 1520 x 522, baseline, 4:4:4,
                          at the 1x picture's quality
  calculator.ico          128/96/64/48/32 px, 32 bpp BMP-style entries
  icons/calculator-N.png  the icon as RGBA PNG at every size listed in
                          icons/theme-sizes.txt (the five above among them)

The look is brush and ink on rice paper.  The window draws its captions
and digits on top of the pictures, so the painting keeps pale paper under
the blue captions and the maroon credit text and puts dense ink under the
yellow, silver and lime digits.  After writing, the files are read back
and every caption box is measured with the WCAG 2 contrast ratio, on the
1x and on the 2x pictures; the script exits non-zero if any box fails or a
file is malformed.

Everything is drawn from named pseudo-random streams, so the output is the
same on every run.
"""

import io
import math
import os
import random
import struct
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageOps

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RES = os.path.join(ROOT, "window", "resources")
BANNER_PATH = os.path.join(RES, "banner.bmp")
BACKGROUND_PATH = os.path.join(RES, "background.jpg")
BANNER_2X_PATH = os.path.join(RES, "banner@2x.bmp")
BACKGROUND_2X_PATH = os.path.join(RES, "background@2x.jpg")
ICO_PATH = os.path.join(RES, "calculator.ico")
# The images of the icon embedded in the program.
ICON_SIZES = (128, 96, 64, 48, 32)
# The sizes installed into the desktop's icon theme, listed once for the
# build, the package and this script.
THEME_SIZES_PATH = os.path.join(RES, "icons", "theme-sizes.txt")


def theme_sizes():
    with open(THEME_SIZES_PATH, encoding="utf-8") as f:
        return [int(line) for line in f if line.strip().isdigit()]


def icon_png_path(size):
    return os.path.join(RES, "icons", "calculator-%d.png" % size)


BANNER_SIZE = (1000, 80)
BANNER_BYTES = 14 + 40 + 1024 + 1000 * 80          # 81,078
BACKGROUND_SIZE = (760, 261)
BACKGROUND_TOP = 80          # client y at which the background is drawn
JPEG_TARGET = 84785          # bytes; any quality landing in the range is fine
JPEG_RANGE = (70000, 100000)

# What the window puts over the pictures, in client coordinates
# (left, top, width, height).  The client area is 399 x 301.
CLIENT = (399, 301)

BLUE = (0, 0, 255)
YELLOW = (255, 255, 0)
SILVER = (192, 192, 192)
LIME = (0, 255, 0)
MAROON = (128, 0, 0)

# name, box, colour, minimum WCAG ratio, sample text (preview only), px, bold
LABELS = (
    ("Label3", (8, 96, 41, 25), BLUE, 3.0, "金胆", 16, True, "left"),
    ("Label4", (56, 152, 49, 25), BLUE, 3.0, "银胆", 16, True, "left"),
    ("Label5", (40, 248, 89, 33), BLUE, 3.0, "辅助胆码", 16, True, "left"),
    ("Label1", (232, 96, 97, 13), BLUE, 4.5, "上期开奖数据", 11, False, "centre"),
    ("Label2", (232, 160, 97, 13), BLUE, 4.5, "本期开奖数据", 11, False, "centre"),
    ("a1", (64, 88, 18, 37), YELLOW, 3.0, "7", 32, False, "left"),
    ("a2", (112, 144, 18, 37), SILVER, 3.0, "3", 32, False, "left"),
    ("a3", (160, 240, 36, 37), LIME, 3.0, "12", 32, False, "left"),
    ("Label6", (264, 24, 95, 39), MAROON, 4.5,
     "墨算金银胆\n胆码计算工具\n版本 1.0", 11, False, "left"),
)

LABEL_BOXES = {label[0]: label[1] for label in LABELS}

# Opaque controls (entry fields and the button), client coordinates.
CONTROLS = (
    ("edit", (264, 184, 49, 21)),
    ("edit", (264, 120, 49, 21)),
    ("button", (304, 240, 75, 25)),
)


def on_banner(box):
    return box[1] + box[3] <= BANNER_SIZE[1]


def picture_box(box):
    """A client box as (x0, y0, x1, y1) in the coordinates of its picture."""
    x, y, w, h = box
    if not on_banner(box):
        y -= BACKGROUND_TOP
    return (x, y, x + w, y + h)


def grown(rect, m):
    return (rect[0] - m, rect[1] - m, rect[2] + m, rect[3] + m)


# ---------------------------------------------------------------- colour

def _linear(c):
    c /= 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


_LINEAR = [_linear(v) for v in range(256)]


def luminance(rgb):
    r, g, b = rgb[:3]
    return 0.2126 * _LINEAR[r] + 0.7152 * _LINEAR[g] + 0.0722 * _LINEAR[b]


def contrast(l1, l2):
    hi, lo = max(l1, l2), min(l1, l2)
    return (hi + 0.05) / (lo + 0.05)


def fraction_meeting(img, rect, colour, minimum):
    """Share of the pixels of img inside rect that reach `minimum` against
    `colour`."""
    lc = luminance(colour)
    px = list(img.crop(rect).convert("RGB").getdata())
    good = sum(1 for p in px if contrast(luminance(p), lc) >= minimum)
    return good / len(px)


# ------------------------------------------------------- noise and paper

def stream(name):
    """A pseudo-random stream of its own for every element of the picture,
    so that changing one element leaves the others as they were."""
    return random.Random("墨算金银胆/" + name)


def value_noise(size, cell, rnd, cell_y=None):
    """Smooth noise: random values on a coarse grid, bicubically enlarged."""
    w, h = size
    cy = cell_y or cell
    gw, gh = w // cell + 4, h // cy + 4
    grid = Image.frombytes("L", (gw, gh),
                           bytes(rnd.randrange(256) for _ in range(gw * gh)))
    up = grid.resize((gw * cell * SCALE, gh * cy * SCALE), Image.BICUBIC)
    return up.crop((cell * SCALE, cy * SCALE, (cell + w) * SCALE, (cy + h) * SCALE))


def fbm(size, cells, rnd):
    """Octaves of value noise, each half as strong as the one before,
    stretched to the full 0..255 range."""
    acc = value_noise(size, cells[0], rnd)
    total = 1.0
    amp = 1.0
    for cell in cells[1:]:
        amp *= 0.5
        total += amp
        acc = Image.blend(acc, value_noise(size, cell, rnd), amp / total)
    return ImageOps.autocontrast(acc, cutoff=0.5)


def grain(size, rnd, sigma):
    size = canvas_size(size)
    w, h = size
    data = bytes(max(0, min(255, int(round(128 + rnd.gauss(0, sigma)))))
                 for _ in range(w * h))
    return Image.frombytes("L", size, data)


def scaled(mask, k):
    return mask.point(lambda v: int(v * k + 0.5))


def ramp(mask, lo, hi):
    """0 below lo, 255 above hi, linear between."""
    def f(v):
        if v <= lo:
            return 0
        if v >= hi:
            return 255
        return int((v - lo) * 255 / (hi - lo) + 0.5)
    return mask.point(f)


# The banner and the background are drawn at 1x and at 2x from the same drawing: every
# function takes its sizes and coordinates in 1x pixels and draws at SCALE times that, and the
# random streams are drawn from in the same order at every scale, so both pictures show the same
# strokes, drops and fibres.  Only the paper's grain is drawn per output pixel.
SCALE = 1


class drawn_at:
    """`with drawn_at(2):` draws everything inside at twice the size."""

    def __init__(self, scale):
        self.scale = scale

    def __enter__(self):
        global SCALE
        self.saved, SCALE = SCALE, self.scale

    def __exit__(self, *exc):
        global SCALE
        SCALE = self.saved


def canvas_size(size, ss=1):
    """Pixels of a canvas for a 1x `size`, supersampled `ss` times."""
    return (size[0] * SCALE * ss, size[1] * SCALE * ss)


def size_1x(img):
    return (img.width // SCALE, img.height // SCALE)


def solid(size, colour):
    return Image.new("RGB", canvas_size(size), colour)


PAPER_LIGHT = (244, 238, 221)
PAPER_DARK = (228, 217, 190)
INK_DEEP = (17, 16, 17)
INK_SOFT = (50, 47, 47)
WASH = (66, 68, 72)          # the grey-blue of thinned ink
GOLD = (206, 160, 62)
GOLD_LIGHT = (246, 214, 128)
CINNABAR = (184, 42, 36)


def rice_paper(size, name):
    """Warm rice paper: cloudy tone, fibres and a fine grain."""
    rnd = stream(name)
    tone = fbm(size, [90, 36, 14, 6], rnd)
    tone = tone.point(lambda v: int(60 + v * 0.75))
    paper = Image.composite(solid(size, PAPER_LIGHT), solid(size, PAPER_DARK),
                            tone)

    w, h = size
    ss = 2
    for colour, count, alpha in (((252, 249, 238), w * h // 260, 0.75),
                                 ((205, 190, 158), w * h // 1300, 0.45)):
        fib = Image.new("L", canvas_size(size, ss), 0)
        d = ImageDraw.Draw(fib)
        for _ in range(count):
            x, y = rnd.uniform(0, w), rnd.uniform(0, h)
            ang = rnd.uniform(0, math.pi)
            length = rnd.uniform(4, 22)
            bend = rnd.uniform(-0.08, 0.08)
            pts = []
            for i in range(9):
                s = length * i / 8
                a = ang + bend * i
                pts.append(((x + math.cos(a) * s) * ss * SCALE,
                            (y + math.sin(a) * s) * ss * SCALE))
            d.line(pts, fill=rnd.randint(120, 255), width=SCALE)
        fib = fib.resize(canvas_size(size), Image.BOX).filter(
            ImageFilter.GaussianBlur(0.4 * SCALE))
        fib = ramp(fib, 0, 110)
        paper = Image.composite(solid(size, colour), paper, scaled(fib, alpha))

    g = grain(size, rnd, 3.2).convert("RGB")
    return ImageChops.add(paper, g, 1.0, -128)


# ------------------------------------------------------------ brushwork

def catmull_rom(points, per_segment=24):
    """Points (x, y, r) through which a smooth brush path passes."""
    pts = [points[0]] + list(points) + [points[-1]]
    out = []
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[i + 1], pts[i + 2]
        for k in range(per_segment):
            t = k / per_segment
            t2, t3 = t * t, t * t * t
            out.append(tuple(
                0.5 * (2 * p1[j] + (-p0[j] + p2[j]) * t
                       + (2 * p0[j] - 5 * p1[j] + 4 * p2[j] - p3[j]) * t2
                       + (-p0[j] + 3 * p1[j] - 3 * p2[j] + p3[j]) * t3)
                for j in range(3)))
    out.append(tuple(points[-1]))
    return out


def resample(points, step):
    """Evenly spaced samples (x, y, r, nx, ny, t) along a dense path."""
    dist = [0.0]
    for a, b in zip(points, points[1:]):
        dist.append(dist[-1] + math.hypot(b[0] - a[0], b[1] - a[1]))
    total = dist[-1]
    n = max(2, int(total / step) + 1)
    out = []
    j = 0
    for i in range(n):
        s = total * i / (n - 1)
        while j < len(points) - 2 and dist[j + 1] < s:
            j += 1
        a, b = points[j], points[j + 1]
        seg = dist[j + 1] - dist[j]
        u = 0.0 if seg == 0 else (s - dist[j]) / seg
        x = a[0] + (b[0] - a[0]) * u
        y = a[1] + (b[1] - a[1]) * u
        r = a[2] + (b[2] - a[2]) * u
        tx, ty = b[0] - a[0], b[1] - a[1]
        tl = math.hypot(tx, ty) or 1.0
        out.append((x, y, r, -ty / tl, tx / tl, i / (n - 1)))
    return out


def brush_stroke(size, path, name, *, bristles=56, dry_from=0.7,
                 dryness=1.0, tone=(205, 255), ss=4, head=0.8, streak=24,
                 wander=0.5, overlap=2.8):
    """Density mask (L) of one stroke of a loaded brush.

    The stroke is a bundle of bristles following `path` (points x, y and
    half-width r); each leaves its own shade of ink and wanders a little
    sideways, and towards the end of the stroke they run dry one after the
    other, leaving the white streaks of a dry brush."""
    rnd = stream(name)
    zs = ss * SCALE
    canvas = Image.new("L", canvas_size(size, ss), 0)
    d = ImageDraw.Draw(canvas)
    samples = resample(catmull_rom(path), 0.5)
    rmax = max(p[2] for p in samples)
    def smooth(knots, k):
        k0 = int(k)
        f = k - k0
        f = f * f * (3 - 2 * f)
        return knots[k0] * (1 - f) + knots[k0 + 1] * f

    for b in range(bristles):
        o = -1 + 2 * (b + 0.5) / bristles + rnd.uniform(-0.6, 0.6) / bristles
        thick = max(1.0, overlap * rmax / bristles * rnd.uniform(0.6, 1.6))
        shade = rnd.randint(*tone)
        endurance = rnd.random()
        knots = [rnd.random() for _ in range(len(samples) // streak + 3)]
        drift = [rnd.uniform(-1, 1) for _ in range(len(samples) // 40 + 3)]
        # a rounded, slightly slanted start: the middle bristles touch the
        # paper first
        r0 = samples[0][2]
        first = int(head * r0 * (1 - math.sqrt(max(0.0, 1 - o * o))
                                 + 0.12 * (o + 1)) / 0.5)
        prev = None
        for i, (x, y, r, nx, ny, t) in enumerate(samples):
            if i < first:
                continue
            g = smooth(knots, i / streak)
            dry = max(0.0, (t - dry_from) / (1 - dry_from)) * dryness
            need = dry * (0.35 + 0.55 * abs(o) + 0.5 * (1 - endurance))
            inked = g > need
            oo = o + wander * 2.0 / bristles * smooth(drift, i / 40)
            # the bristle spreads a little less as the brush lifts
            off = oo * (r - thick * 0.35)
            p = ((x + nx * off) * zs, (y + ny * off) * zs)
            if inked and prev is not None:
                d.line([prev, p], fill=shade, width=max(1, int(thick * zs)))
            prev = p if inked else None
    return canvas.reduce(ss)


def bleed(mask, name, radius=2.2, strength=0.4):
    """Ink creeping into the paper fibres around a wet stroke."""
    rnd = stream(name)
    halo = mask.filter(ImageFilter.GaussianBlur(radius * SCALE))
    fibres = value_noise(size_1x(mask), 2, rnd).point(lambda v: 110 + v * 145 // 255)
    halo = ImageChops.multiply(scaled(halo, strength * 255 / 255), fibres)
    return ImageChops.lighter(mask, halo)


def roughen(mask, name, amount=0.35, cell=2):
    """Fray the edge of a mask by a pixel or two."""
    rnd = stream(name)
    n = value_noise(size_1x(mask), cell, rnd).point(
        lambda v: int(128 + (v - 128) * amount))
    soft = mask.filter(ImageFilter.GaussianBlur(0.9 * SCALE))
    edge = ramp(ImageChops.add(soft, n, 1.0, -128), 110, 170)
    return ImageChops.multiply(mask, edge)


def ink_colour(size, name):
    rnd = stream(name)
    n = fbm(size, [20, 7, 3], rnd)
    return Image.composite(solid(size, INK_SOFT), solid(size, INK_DEEP), n)


def apply(base, colour, mask):
    if isinstance(colour, tuple):
        colour = Image.new("RGB", base.size, colour)
    return Image.composite(colour, base, mask)


def keep_out(rects, x, y, r):
    return any(a - r <= x <= c + r and b - r <= y <= e + r
               for a, b, c, e in rects)


def splatter(size, name, centre, spread, count, avoid, rmax=1.8):
    rnd = stream(name)
    w, h = size
    ss = 4
    zs = ss * SCALE
    canvas = Image.new("L", canvas_size(size, ss), 0)
    d = ImageDraw.Draw(canvas)
    cx, cy = centre
    placed = 0
    tries = 0
    while placed < count and tries < count * 40:
        tries += 1
        a = rnd.uniform(0, 2 * math.pi)
        dist = spread[0] + abs(rnd.gauss(0, spread[1]))
        x = cx + math.cos(a) * dist * 1.0
        y = cy + math.sin(a) * dist * 0.8
        r = rnd.uniform(0.35, rmax) ** 1.2
        if not (0 <= x < w and 0 <= y < h) or keep_out(avoid, x, y, r + 2):
            continue
        # a drop, sometimes with a little tail pointing away from the centre
        d.ellipse([(x - r) * zs, (y - r) * zs, (x + r) * zs, (y + r) * zs],
                  fill=rnd.randint(200, 255))
        if rnd.random() < 0.3:
            tx, ty = x + math.cos(a) * r * 2.2, y + math.sin(a) * r * 1.8
            d.line([(x * zs, y * zs), (tx * zs, ty * zs)],
                   fill=230, width=max(1, int(r * zs * 0.9)))
        placed += 1
    return canvas.reduce(ss)


def flecks(size, name, count, avoid, colour_lo, colour_hi, rmax=2.2):
    """Gold or silver leaf scattered over the paper (sprinkled-gold paper)."""
    rnd = stream(name)
    w, h = size
    ss = 4
    zs = ss * SCALE
    mask = Image.new("L", canvas_size(size, ss), 0)
    shine = Image.new("L", canvas_size(size, ss), 0)
    dm, ds = ImageDraw.Draw(mask), ImageDraw.Draw(shine)
    placed = 0
    tries = 0
    while placed < count and tries < count * 30:
        tries += 1
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        r = rnd.uniform(0.5, 1.0) * rmax
        if keep_out(avoid, x, y, r + 3):
            continue
        n = rnd.randint(4, 6)
        a0 = rnd.uniform(0, 2 * math.pi)
        poly = []
        for i in range(n):
            a = a0 + 2 * math.pi * i / n + rnd.uniform(-0.4, 0.4)
            rr = r * rnd.uniform(0.45, 1.0)
            poly.append(((x + math.cos(a) * rr) * zs,
                         (y + math.sin(a) * rr * 0.8) * zs))
        dm.polygon(poly, fill=rnd.randint(190, 255))
        ds.polygon(poly, fill=rnd.randint(0, 255))
        placed += 1
    mask = mask.reduce(ss)
    colour = Image.composite(solid(size, colour_hi), solid(size, colour_lo),
                             shine.reduce(ss))
    return colour, mask


def seal(size, name, rect, style="coin"):
    """A cinnabar seal, white lines cut in stone: an old square-holed coin
    inside a square frame.  The stamp does not take evenly."""
    rnd = stream(name)
    w, h = size
    ss = 8
    zs = ss * SCALE
    x0, y0, x1, y1 = rect
    m = Image.new("L", canvas_size(size, ss), 0)
    d = ImageDraw.Draw(m)
    d.rounded_rectangle([x0 * zs, y0 * zs, x1 * zs, y1 * zs],
                        radius=1.2 * zs, fill=255)
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    side = min(x1 - x0, y1 - y0)
    lw = max(1, int(side * 0.075 * zs))
    # inner frame
    f = side * 0.12
    d.rectangle([(x0 + f) * zs, (y0 + f) * zs, (x1 - f) * zs, (y1 - f) * zs],
                outline=0, width=lw)
    # the coin and its square hole
    r = side * 0.27
    d.ellipse([(cx - r) * zs, (cy - r) * zs, (cx + r) * zs, (cy + r) * zs],
              outline=0, width=lw)
    q = side * 0.09
    d.rectangle([(cx - q) * zs, (cy - q) * zs, (cx + q) * zs, (cy + q) * zs],
                outline=0, width=lw)
    # four rays from the frame's corners to the coin, like a cash tally
    for sx in (-1, 1):
        for sy in (-1, 1):
            a = (cx + sx * (side / 2 - f), cy + sy * (side / 2 - f))
            b = (cx + sx * r * 0.72, cy + sy * r * 0.72)
            d.line([(a[0] * zs, a[1] * zs), (b[0] * zs, b[1] * zs)],
                   fill=0, width=max(1, lw // 2))
    m = m.reduce(ss)
    # uneven take: little gaps where the paper did not touch the stone
    n = value_noise(size, 2, rnd)
    gaps = ramp(n, 40, 70)
    m = ImageChops.multiply(m, gaps)
    return m


def ridge_line(width, base, peaks, rough, rnd, cells=(60, 22, 8, 3)):
    """A mountain skyline, y of the ridge for every output column (in 1x
    pixels, SCALE columns to a pixel): the highest of some
    peaks (x, height, half-width) with slightly hollow slopes, over a base
    line, with jagged noise of amplitude `rough` on top."""
    noise = [0.0] * (width * SCALE)
    amp = 1.0
    for cell in cells:
        knots = [rnd.uniform(-1, 1) for _ in range(width // cell + 3)]
        for i in range(width * SCALE):
            x = i / SCALE
            k = x / cell
            k0 = int(k)
            f = k - k0
            f = f * f * (3 - 2 * f)
            noise[i] += amp * (knots[k0] * (1 - f) + knots[k0 + 1] * f)
        amp *= 0.5
    out = []
    for i in range(width * SCALE):
        x = i / SCALE
        lift = 0.0
        for px, height, half in peaks:
            u = (x - px) / half
            if -1 < u < 1:
                # a rounded top, long feet, one side a little steeper
                u = abs(u) * (1.15 if u < 0 else 0.9)
                if u < 1:
                    lift = max(lift, height * math.cos(u * math.pi / 2) ** 2.2)
        out.append(base - lift - rough * noise[i])
    return out


def mountains(size, name, ridge, fade, density, texture_cells=(3, 7)):
    """A range of hills in ink wash: darkest at the ridge, fading into mist
    over `fade` pixels below it."""
    rnd = stream(name)
    w, h = size
    col = Image.new("L", canvas_size(size), 0)
    px = col.load()
    knots = [rnd.uniform(0.55, 1.3) for _ in range(w // 25 + 3)]
    fade_var = []
    for i in range(w * SCALE):
        x = i / SCALE
        k0 = int(x // 25)
        f = (x % 25) / 25
        fade_var.append(knots[k0] * (1 - f) + knots[k0 + 1] * f)
    # in output pixels from here on
    for x in range(w * SCALE):
        top = ridge[x] * SCALE
        fx = fade * fade_var[x] * SCALE
        for y in range(max(0, int(top) - 1), h * SCALE):
            u = (y - top) / fx
            if u < 0:
                cover = max(0.0, 1 + u * fx)       # anti-aliased ridge
                u = 0
            else:
                cover = 1.0
            v = cover * max(0.0, 1 - u) ** 1.6
            # a wet edge: the ridge itself a touch darker
            v *= 1 + 0.5 * math.exp(-(y - top) / (2.5 * SCALE)) if y >= top else 1
            px[x, y] = max(0, min(255, int(v * 255 * density)))
    tex = fbm(size, list(texture_cells), rnd).point(lambda v: 150 + v * 105 // 255)
    streak = value_noise(size, 2, rnd, cell_y=9).point(
        lambda v: 170 + v * 85 // 255)
    return ImageChops.multiply(ImageChops.multiply(col, tex), streak)


def plum(size, name, branches, blossoms_at, petal=4.5):
    """A branch of winter plum: dry-brush twigs in ink and five-petalled
    blossoms in thin cinnabar with dark stamens.  Returns (ink mask,
    petal mask, stamen mask)."""
    rnd = stream(name)
    twigs = Image.new("L", canvas_size(size), 0)
    for i, path in enumerate(branches):
        m = brush_stroke(size, path, "%s/branch%d" % (name, i),
                         bristles=14, dry_from=0.2, dryness=0.9,
                         tone=(150, 255), streak=12, head=0.4, overlap=3.0)
        twigs = ImageChops.lighter(twigs, m)
    w, h = size
    ss = 4
    zs = ss * SCALE
    petals = Image.new("L", canvas_size(size, ss), 0)
    stamens = Image.new("L", canvas_size(size, ss), 0)
    dp, ds = ImageDraw.Draw(petals), ImageDraw.Draw(stamens)
    for (x, y, k) in blossoms_at:
        pr = petal * k * rnd.uniform(0.85, 1.1)
        a0 = rnd.uniform(0, 2 * math.pi)
        squash = rnd.uniform(0.65, 1.0)      # some flowers seen at an angle
        for j in range(5):
            a = a0 + 2 * math.pi * j / 5
            px = x + math.cos(a) * pr * 0.8
            py = y + math.sin(a) * pr * 0.8 * squash
            rr = pr * 0.55
            dp.ellipse([(px - rr) * zs, (py - rr) * zs,
                        (px + rr) * zs, (py + rr) * zs],
                       fill=rnd.randint(150, 215))
        for j in range(rnd.randint(4, 7)):
            a = rnd.uniform(0, 2 * math.pi)
            d = pr * rnd.uniform(0.45, 0.8)
            sx, sy = x + math.cos(a) * d, y + math.sin(a) * d * squash
            ds.line([(x * zs, y * zs), (sx * zs, sy * zs)], fill=150,
                    width=max(1, zs // 3))
            rr = 0.5
            ds.ellipse([(sx - rr) * zs, (sy - rr) * zs, (sx + rr) * zs,
                        (sy + rr) * zs], fill=255)
    petals = petals.reduce(ss)
    # a wash dries darker at its rim
    rim = ImageChops.subtract(petals, petals.filter(ImageFilter.MinFilter(2 * SCALE + 1)))
    petals = ImageChops.add(petals, scaled(rim, 0.5))
    return twigs, petals, stamens.reduce(ss)


def birds(size, name, flock):
    """Far-off birds, each two small flicks of the brush."""
    rnd = stream(name)
    m = Image.new("L", canvas_size(size), 0)
    for i, (x, y, span) in enumerate(flock):
        lift = rnd.uniform(0.25, 0.45) * span
        left = [(x - span, y - lift * 0.6, 0.35), (x - span * 0.5, y - lift, 0.8),
                (x, y, 0.9)]
        right = [(x, y, 0.9), (x + span * 0.45, y - lift * 1.1, 0.8),
                 (x + span * 0.95, y - lift * 0.4, 0.3)]
        for j, path in enumerate((left, right)):
            m = ImageChops.lighter(m, brush_stroke(
                size, path, "%s/%d/%d" % (name, i, j), bristles=4,
                dry_from=0.8, dryness=0.5, tone=(200, 255), head=0,
                overlap=2.5, wander=0))
    return m


def sun(size, centre, radius, name):
    """A gold disc, laid on like a thin wash so the paper shows through."""
    rnd = stream(name)
    w, h = size
    ss = 4
    zs = ss * SCALE
    cx, cy = centre
    m = Image.new("L", canvas_size(size, ss), 0)
    d = ImageDraw.Draw(m)
    steps = 90
    poly = []
    wobble = [rnd.uniform(-1, 1) for _ in range(8)]
    for i in range(steps):
        a = 2 * math.pi * i / steps
        rr = radius * (1 + 0.025 * sum(wobble[k] * math.sin((k + 2) * a + k)
                                       for k in range(4)) / 2)
        poly.append(((cx + math.cos(a) * rr) * zs, (cy + math.sin(a) * rr) * zs))
    d.polygon(poly, fill=255)
    m = m.reduce(ss)
    # rim a little stronger than the middle, as a wash dries that way
    inner = m.filter(ImageFilter.GaussianBlur(radius * 0.35 * SCALE))
    body = ImageChops.subtract(m, scaled(inner, 0.25))
    tex = fbm(size, [9, 4, 2], rnd).point(lambda v: 175 + v * 80 // 255)
    return ImageChops.multiply(body, tex)


# ---------------------------------------------------------------- banner

def paint_banner():
    size = BANNER_SIZE
    w, h = size
    img = rice_paper(size, "banner/paper")

    label6 = grown(picture_box(LABEL_BOXES["Label6"]), 5)

    # far hills, very pale, across the right side of the strip
    rnd = stream("banner/hills")
    ridge = ridge_line(w, 96, [(560, 40, 130), (770, 58, 150),
                               (950, 46, 90)], 4, rnd)
    hills = mountains(size, "banner/hills", ridge, 26, 0.2)
    # keep the credit text and the start of the strip clear of them
    clear = Image.new("L", canvas_size(size), 255)
    cd = ImageDraw.Draw(clear)
    cd.rectangle([0, 0, (label6[2] + 30) * SCALE, h * SCALE], fill=0)
    clear = clear.filter(ImageFilter.GaussianBlur(18 * SCALE))
    hills = ImageChops.multiply(hills, clear)
    img = apply(img, WASH, hills)

    # the gold sun rising behind the stroke
    s = sun(size, (56, 30), 19, "banner/sun")
    img = apply(img, GOLD, scaled(s, 0.9))

    # one sweeping stroke, pressed at the left, running dry to the right
    path = [(8, 47, 12), (34, 43, 15), (80, 40, 14.5), (140, 41, 13),
            (195, 45, 11.5), (240, 50, 7)]
    stroke = brush_stroke(size, path, "banner/stroke", bristles=70,
                          dry_from=0.35, dryness=1.2, tone=(165, 255),
                          streak=40, overlap=3.4)
    stroke = roughen(stroke, "banner/stroke-edge", 0.3)
    stroke = bleed(stroke, "banner/stroke-bleed", 2.5, 0.45)
    img = apply(img, ink_colour(size, "banner/ink"), stroke)

    # birds going home over the hills
    flock = birds(size, "banner/birds", [(430, 26, 4.5), (444, 33, 3.5),
                                         (612, 18, 4), (625, 24, 3)])
    img = apply(img, INK_SOFT, flock)

    # drops flicked off the brush
    drops = splatter(size, "banner/drops", (150, 44), (20, 20), 18,
                     [label6, (0, 0, 12, h)], rmax=1.5)
    img = apply(img, INK_DEEP, drops)

    # the seal under the end of the stroke
    sm = seal(size, "banner/seal", (231, 8, 253, 30))
    img = apply(img, CINNABAR, sm)
    return img


def to_palette(img):
    """256-colour version of the banner (median cut, error diffusion)."""
    q = img.quantize(colors=256, method=Image.Quantize.MEDIANCUT,
                     dither=Image.Dither.FLOYDSTEINBERG)
    pal = q.getpalette()[:768]
    pal += [0] * (768 - len(pal))
    return q, pal


def bmp_bytes(indexed, palette):
    """Windows BMP, BITMAPINFOHEADER, 8 bpp, 256 palette entries, BI_RGB,
    rows bottom-up."""
    w, h = indexed.size
    stride = (w + 3) & ~3
    raw = indexed.tobytes()
    rows = []
    for y in range(h - 1, -1, -1):
        rows.append(raw[y * w:(y + 1) * w] + b"\0" * (stride - w))
    pixels = b"".join(rows)
    pal = b"".join(bytes((palette[3 * i + 2], palette[3 * i + 1],
                          palette[3 * i], 0)) for i in range(256))
    offset = 14 + 40 + len(pal)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 0, len(pixels),
                       2835, 2835, 256, 0)
    head = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return head + info + pal + pixels


# ------------------------------------------------------------ background

def paint_background():
    size = BACKGROUND_SIZE
    w, h = size
    img = rice_paper(size, "background/paper")

    boxes = {name: picture_box(box) for name, box in LABEL_BOXES.items()}
    text_rects = [grown(boxes[n], 4) for n in
                  ("Label1", "Label2", "Label3", "Label4", "Label5")]
    digit_rects = [grown(boxes[n], 4) for n in ("a1", "a2", "a3")]
    control_rects = [grown(picture_box(b), 2) for _, b in CONTROLS]

    # --- hills in three ranges, the farthest palest, misty at their feet
    hills = Image.new("L", canvas_size(size), 0)
    ranges = (
        ("far", 270, [(300, 135, 170), (540, 170, 190), (720, 150, 140)],
         12, 70, 0.16),
        ("middle", 276, [(385, 125, 120), (612, 158, 150), (245, 60, 90)],
         11, 70, 0.26),
        ("near", 284, [(300, 92, 120), (470, 104, 140), (735, 126, 120)],
         9, 60, 0.40),
    )
    for name, base, peaks, rough, fade, density in ranges:
        rnd = stream("background/hills-" + name)
        ridge = ridge_line(w, base, peaks, rough, rnd)
        hills = ImageChops.lighter(hills, mountains(
            size, "background/hills-" + name, ridge, fade, density))
    # mist over the captions: no wash under the blue text
    mist = Image.new("L", canvas_size(size), 255)
    md = ImageDraw.Draw(mist)
    for r in text_rects:
        md.rectangle([v * SCALE for v in grown(r, 6)], fill=0)
    mist = mist.filter(ImageFilter.GaussianBlur(6 * SCALE))
    hills = ImageChops.multiply(hills, mist)
    img = apply(img, WASH, hills)

    # --- the gold sun between the ink marks and the entry fields
    s = sun(size, (186, 52), 21, "background/sun")
    img = apply(img, GOLD, scaled(s, 0.85))

    # --- the three ink marks the digits stand on
    ink = ink_colour(size, "background/ink")
    marks = Image.new("L", canvas_size(size), 0)
    strokes = (
        ("a1", [(72, 1, 13), (73, 14, 15), (74, 36, 14.5), (75, 52, 12.5),
                (76.5, 64, 7.5)], 0.72),
        ("a2", [(120.5, 56, 13), (121, 70, 14.5), (122, 94, 14),
                (123, 112, 12), (125, 128, 6)], 0.62),
        ("a3", [(155, 168, 23), (170, 175, 28), (188, 181, 28),
                (205, 188, 23), (222, 197, 15), (240, 206, 7)], 0.55),
    )
    for name, path, dry_from in strokes:
        m = brush_stroke(size, path, "background/" + name, bristles=64,
                         dry_from=dry_from, dryness=1.2, tone=(222, 255),
                         overlap=4.5)
        m = roughen(m, "background/" + name + "-edge")
        m = bleed(m, "background/" + name + "-bleed", 2.5, 0.4)
        marks = ImageChops.lighter(marks, m)
    img = apply(img, ink, marks)

    # --- a plum branch reaching in from the top right, and a few birds
    branches = [
        [(772, 4, 4.4), (736, 16, 3.9), (700, 12, 3.3), (668, 28, 2.8),
         (632, 36, 2.2), (600, 54, 1.6), (584, 68, 0.7)],
        [(700, 13, 2.0), (690, 0, 1.4), (678, -8, 0.6)],
        [(668, 29, 2.0), (661, 50, 1.4), (648, 70, 0.6)],
        [(736, 17, 2.3), (729, 40, 1.6), (739, 62, 0.7)],
        [(632, 37, 1.6), (613, 27, 1.0), (596, 24, 0.5)],
    ]
    blossoms = [(702, 12, 1.0), (664, 48, 0.95), (649, 69, 0.75),
                (728, 40, 1.05), (739, 61, 0.7), (613, 27, 0.85),
                (601, 53, 0.9), (585, 67, 0.55), (690, 0, 0.8),
                (755, 11, 0.75), (640, 34, 0.6)]
    twigs, petals, stamens = plum(size, "background/plum", branches,
                                  blossoms)
    img = apply(img, ink, twigs)
    img = apply(img, (206, 72, 70), scaled(petals, 0.85))
    img = apply(img, INK_DEEP, scaled(stamens, 0.85))
    flock = birds(size, "background/birds",
                  [(470, 62, 5), (486, 70, 4), (452, 74, 3.5)])
    img = apply(img, INK_SOFT, flock)

    # --- drops flicked from the brush, never on text
    avoid = text_rects + digit_rects + control_rects
    drops = Image.new("L", canvas_size(size), 0)
    for i, (c, spread, n) in enumerate((((96, 34), (22, 14), 10),
                                        ((146, 90), (20, 12), 9),
                                        ((222, 170), (26, 14), 10))):
        drops = ImageChops.lighter(drops, splatter(
            size, "background/drops%d" % i, c, spread, n, avoid))
    img = apply(img, INK_DEEP, drops)

    # --- gold and silver leaf sprinkled over the paper
    gold_c, gold_m = flecks(size, "background/gold", 70, avoid, GOLD,
                            GOLD_LIGHT, 2.2)
    img = apply(img, gold_c, gold_m)
    silver_c, silver_m = flecks(size, "background/silver", 28, avoid,
                                (150, 152, 158), (226, 228, 232), 1.8)
    img = apply(img, silver_c, silver_m)

    # --- the seal, low in the corner
    sm = seal(size, "background/seal", (14, 193, 31, 210))
    img = apply(img, CINNABAR, sm)
    return img


def jpeg_at(img, quality):
    """Baseline JFIF with full-resolution chroma."""
    buf = io.BytesIO()
    img.save(buf, "JPEG", quality=quality, subsampling=0, progressive=False,
             optimize=True)
    return buf.getvalue()


def jpeg_bytes(img):
    """jpeg_at the quality whose size comes closest to the target."""
    best = None
    for q in range(70, 97):
        data = jpeg_at(img, q)
        if not JPEG_RANGE[0] <= len(data) <= JPEG_RANGE[1]:
            continue
        if best is None or abs(len(data) - JPEG_TARGET) < abs(len(best[1]) - JPEG_TARGET):
            best = (q, data)
    if best is None:
        raise SystemExit("no JPEG quality gives a file of %d..%d bytes"
                         % JPEG_RANGE)
    return best


# ------------------------------------------------------------------ icon

def paint_icon(size):
    """A card of rice paper with an ink circle drawn in one movement of the
    brush around a gold coin.  The paper keeps the ink readable on dark
    panels as well as light ones; the corners are transparent."""
    ss = 8
    big = size * ss
    cx = cy = big / 2

    # the paper card, with a thin darker edge
    m = max(1.0, size * 0.035)
    card = Image.new("L", (big, big), 0)
    ImageDraw.Draw(card).rounded_rectangle(
        [m * ss, m * ss, (size - m) * ss - 1, (size - m) * ss - 1],
        radius=size * 0.2 * ss, fill=255)
    inner = Image.new("L", (big, big), 0)
    e = m + max(0.9, size * 0.012)
    ImageDraw.Draw(inner).rounded_rectangle(
        [e * ss, e * ss, (size - e) * ss - 1, (size - e) * ss - 1],
        radius=(size * 0.2 - (e - m)) * ss, fill=255)
    edge = ImageChops.subtract(card, inner).reduce(ss)
    card = card.reduce(ss)
    paper = Image.new("RGB", (size, size))
    pd = ImageDraw.Draw(paper)
    for y in range(size):
        u = y / max(1, size - 1)
        pd.line([(0, y), (size, y)], fill=tuple(
            int(PAPER_LIGHT[i] * (1 - u) + PAPER_DARK[i] * u + 4 * (1 - u))
            for i in range(3)))

    # the ring: thicker in proportion at small sizes so it stays readable
    width = max(0.13 * size, 4.4) * ss
    radius = (size / 2 - m - max(1.5, size * 0.075)) * ss - width / 2
    start, sweep = math.radians(-58), math.radians(318)

    def along(t):
        a = start - sweep * t          # counter-clockwise on screen
        # pressed at the start, fullest at a quarter, lifting at the end
        prof = (0.8 + 0.2 * math.sin(min(1.0, t / 0.25) * math.pi / 2)) \
            * (1 - 0.55 * max(0.0, (t - 0.72) / 0.28) ** 1.4)
        r = radius * (1 + 0.03 * math.sin(3 * a + 0.7))
        return cx + math.cos(a) * r, cy + math.sin(a) * r, width / 2 * prof

    if size >= 64:
        # big enough to show the bristles and the dry end of the stroke
        path = [tuple(v / ss for v in along(i / 48)) for i in range(49)]
        ring = brush_stroke((size, size), path, "icon/ring", bristles=40,
                            dry_from=0.74, dryness=1.1, tone=(225, 255),
                            head=0.5, overlap=3.6, streak=20, wander=0.8)
    else:
        ring = Image.new("L", (big, big), 0)
        d = ImageDraw.Draw(ring)
        for i in range(721):
            x, y, half = along(i / 720)
            d.ellipse([x - half, y - half, x + half, y + half], fill=255)
        ring = ring.reduce(ss)

    # the gold coin in the middle, lit from the upper left
    cr = max(0.17 * size, 4.6)
    coin = Image.new("L", (big, big), 0)
    ImageDraw.Draw(coin).ellipse([cx - cr * ss, cy - cr * ss,
                                  cx + cr * ss, cy + cr * ss], fill=255)
    coin = coin.reduce(ss)
    shade = Image.new("RGB", (size, size))
    sp = shade.load()
    c = size / 2
    for y in range(size):
        for x in range(size):
            u = math.hypot(x + 0.5 - c + cr * 0.35,
                           y + 0.5 - c + cr * 0.35) / (cr * 1.5)
            u = min(1.0, u)
            sp[x, y] = tuple(int(GOLD_LIGHT[i] * (1 - u)
                                 + (168, 116, 24)[i] * u) for i in range(3))

    img = Image.merge("RGBA", (*paper.split(), card))
    for colour, mask in (((150, 128, 92), scaled(edge, 0.85)),
                         (shade, coin), ((22, 21, 28), ring)):
        if isinstance(colour, tuple):
            colour = solid((size, size), colour)
        img = _over(img, colour, mask)
    # fully transparent pixels carry no colour
    r, g, b, a = img.split()
    zero = a.point(lambda v: 255 if v else 0)
    black = Image.new("L", img.size, 0)
    return Image.merge("RGBA", tuple(Image.composite(ch, black, zero)
                                     for ch in (r, g, b)) + (a,))


def _over(img, colour, mask):
    """Paint `colour` through `mask` onto RGBA `img`, only where the card
    is (the card's alpha is kept)."""
    rgb = Image.composite(colour, img.convert("RGB"), mask)
    return Image.merge("RGBA", (*rgb.split(), img.getchannel("A")))


def ico_bytes(images):
    """ICO with BMP-style entries: BITMAPINFOHEADER (height doubled), 32 bpp
    BGRA rows bottom-up, then the 1 bpp AND mask (set = transparent)."""
    head = struct.pack("<HHH", 0, 1, len(images))
    entries, blobs = [], []
    offset = 6 + 16 * len(images)
    for im in images:
        s = im.width
        px = im.tobytes()
        xor = bytearray()
        mask = bytearray()
        mstride = (s + 31) // 32 * 4
        for y in range(s - 1, -1, -1):
            row = px[y * s * 4:(y + 1) * s * 4]
            bits = bytearray(mstride)
            for x in range(s):
                r, g, b, a = row[4 * x:4 * x + 4]
                xor += bytes((b, g, r, a))
                if a == 0:
                    bits[x >> 3] |= 0x80 >> (x & 7)
            mask += bits
        info = struct.pack("<IiiHHIIiiII", 40, s, 2 * s, 1, 32, 0,
                           len(xor) + len(mask), 0, 0, 0, 0)
        blob = info + bytes(xor) + bytes(mask)
        entries.append(struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32,
                                   len(blob), offset))
        blobs.append(blob)
        offset += len(blob)
    return head + b"".join(entries) + b"".join(blobs)


# ---------------------------------------------------------------- checks

class Checker:
    def __init__(self):
        self.failures = []

    def expect(self, ok, what):
        if not ok:
            self.failures.append(what)
            print("FAIL  " + what)
        return ok


def check_bmp(ck, data, scale=1):
    size = (BANNER_SIZE[0] * scale, BANNER_SIZE[1] * scale)
    expected = 14 + 40 + 1024 + size[0] * size[1]
    ck.expect(len(data) == expected,
              "banner is %d bytes, not %d" % (len(data), expected))
    if len(data) < 54:
        return
    magic, fsize, _, _, off = struct.unpack_from("<2sIHHI", data, 0)
    (hsize, w, h, planes, bpp, comp, _, _, _, used,
     _) = struct.unpack_from("<IiiHHIIiiII", data, 14)
    ck.expect(magic == b"BM" and fsize == len(data), "BMP file header")
    ck.expect(hsize == 40, "BMP info header is BITMAPINFOHEADER")
    ck.expect((w, h) == size, "BMP is %dx%d (bottom-up)" % size)
    ck.expect(planes == 1 and bpp == 8 and comp == 0,
              "BMP is 8 bpp BI_RGB")
    ck.expect(used in (0, 256) and off == 14 + 40 + 1024,
              "BMP has a 256-entry palette")


def jpeg_segments(data):
    """(marker, payload) of every segment up to the first scan."""
    out = []
    i = 2
    while i + 4 <= len(data):
        if data[i] != 0xFF:
            break
        marker = data[i + 1]
        length = struct.unpack_from(">H", data, i + 2)[0]
        out.append((marker, data[i + 4:i + 2 + length]))
        if marker == 0xDA:
            break
        i += 2 + length
    return out


def check_jpeg(ck, data, scale=1):
    size = (BACKGROUND_SIZE[0] * scale, BACKGROUND_SIZE[1] * scale)
    ck.expect(data[:2] == b"\xff\xd8" and data[-2:] == b"\xff\xd9",
              "JPEG starts with SOI and ends with EOI")
    if scale == 1:
        ck.expect(JPEG_RANGE[0] <= len(data) <= JPEG_RANGE[1],
                  "background.jpg is %d bytes, outside %d..%d"
                  % ((len(data),) + JPEG_RANGE))
    segs = jpeg_segments(data)
    markers = [m for m, _ in segs]
    ck.expect(markers and markers[0] == 0xE0 and segs[0][1][:5] == b"JFIF\0",
              "JPEG opens with a JFIF APP0 segment")
    sofs = [(m, p) for m, p in segs if 0xC0 <= m <= 0xCF
            and m not in (0xC4, 0xC8, 0xCC)]
    ck.expect(len(sofs) == 1 and sofs[0][0] == 0xC0,
              "JPEG is baseline (SOF0), found %s"
              % [hex(m) for m, _ in sofs])
    if sofs:
        p = sofs[0][1]
        prec, hgt, wid, ncomp = struct.unpack_from(">BHHB", p, 0)
        ck.expect(prec == 8 and (wid, hgt) == size and ncomp == 3,
                  "JPEG is 8-bit, %dx%d, 3 components" % size)
        factors = [p[6 + 3 * k + 1] for k in range(ncomp)]
        ck.expect(all(f == 0x11 for f in factors),
                  "JPEG chroma is not subsampled (factors %s)"
                  % [hex(f) for f in factors])


def check_ico(ck, data, pngs):
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    ck.expect(reserved == 0 and kind == 1 and count == len(ICON_SIZES),
              "ICO header: icon with %d images" % len(ICON_SIZES))
    seen = []
    for k in range(count):
        (w, h, colours, _, planes, bpp, length,
         off) = struct.unpack_from("<BBBBHHII", data, 6 + 16 * k)
        s = w or 256
        seen.append(s)
        blob = data[off:off + length]
        ck.expect(len(blob) == length, "ICO entry %d lies inside the file" % k)
        ck.expect(w == h and planes == 1 and bpp == 32 and colours == 0,
                  "ICO entry %d is square, 32 bpp" % k)
        ck.expect(blob[:8] != b"\x89PNG\r\n\x1a\n",
                  "ICO entry %d is a DIB, not PNG" % k)
        hsize, bw, bh, bplanes, bbpp, comp = struct.unpack_from("<IiiHHI",
                                                                blob, 0)
        mstride = (s + 31) // 32 * 4
        ck.expect((hsize, bw, bh, bplanes, bbpp, comp) == (40, s, 2 * s, 1, 32, 0)
                  and length == 40 + s * s * 4 + mstride * s,
                  "ICO entry %d has a BITMAPINFOHEADER of %dx%d (height "
                  "doubled), 32 bpp, and an AND mask" % (k, s, 2 * s))
    ck.expect(sorted(seen) == sorted(ICON_SIZES),
              "ICO sizes %s, wanted %s" % (seen, list(ICON_SIZES)))
    # An independent reader must see the same pixels as the PNG files.
    ico = Image.open(io.BytesIO(data))
    for s in ICON_SIZES:
        got = ico.ico.getimage((s, s)).convert("RGBA")
        png = pngs[s]
        ck.expect(png.mode == "RGBA" and png.size == (s, s),
                  "calculator-%d.png is %dx%d RGBA" % (s, s, s))
        ck.expect(got.tobytes() == png.tobytes(),
                  "ICO image %d matches calculator-%d.png" % (s, s))
        alpha = png.getchannel("A")
        lo, hi = alpha.getextrema()
        ck.expect(lo == 0 and hi == 255 and alpha.getpixel((0, 0)) == 0
                  and alpha.getpixel((s // 2, s // 2)) == 255,
                  "icon %d: transparent corners, opaque middle" % s)


def check_contrast(ck, banner, background, scale=1):
    print("contrast at %dx (share of pixels under each label reaching its "
          "ratio):" % scale)
    for name, box, colour, minimum, *_ in LABELS:
        img = banner if on_banner(box) else background
        rect = tuple(v * scale for v in picture_box(box))
        ck.expect(0 <= rect[0] and rect[2] <= CLIENT[0] * scale
                  and 0 <= rect[1] and rect[3] <= img.height,
                  "%s lies on its picture" % name)
        frac = fraction_meeting(img, rect, colour, minimum)
        ok = ck.expect(frac >= 0.95, "%s at %dx: only %.1f%% reach %.1f:1"
                       % (name, scale, 100 * frac, minimum))
        print("  %-7s %-8s %3.1f:1  %6.2f%%  %s" % (
            name, "banner" if on_banner(box) else "backgr.", minimum,
            100 * frac, "ok" if ok else "FAIL"))


def check_files():
    ck = Checker()
    sizes = theme_sizes()
    ck.expect(set(ICON_SIZES) <= set(sizes),
              "the theme sizes %s hold the embedded icon's %s"
              % (sizes, list(ICON_SIZES)))
    paths = [BANNER_PATH, BACKGROUND_PATH, BANNER_2X_PATH,
             BACKGROUND_2X_PATH, ICO_PATH] + [icon_png_path(s) for s in sizes]
    for p in paths:
        if not os.path.exists(p):
            ck.expect(False, "missing " + os.path.relpath(p, ROOT))
    if ck.failures:
        return ck
    print("files:")
    for p in paths:
        print("  %-42s %7d bytes" % (os.path.relpath(p, ROOT),
                                     os.path.getsize(p)))
    for scale, banner_path, background_path in (
            (1, BANNER_PATH, BACKGROUND_PATH),
            (2, BANNER_2X_PATH, BACKGROUND_2X_PATH)):
        with open(banner_path, "rb") as f:
            check_bmp(ck, f.read(), scale)
        with open(background_path, "rb") as f:
            check_jpeg(ck, f.read(), scale)
    pngs = {s: Image.open(icon_png_path(s)) for s in sizes}
    for im in pngs.values():
        im.load()
    with open(ICO_PATH, "rb") as f:
        check_ico(ck, f.read(), pngs)
    for s, png in pngs.items():
        ck.expect(png.mode == "RGBA" and png.size == (s, s),
                  "calculator-%d.png is %dx%d RGBA" % (s, s, s))
    for scale, banner_path, background_path in (
            (1, BANNER_PATH, BACKGROUND_PATH),
            (2, BANNER_2X_PATH, BACKGROUND_2X_PATH)):
        banner = Image.open(banner_path)
        ck.expect(banner.mode == "P", "banner opens as a palette image")
        background = Image.open(background_path)
        check_contrast(ck, banner.convert("RGB"), background.convert("RGB"),
                       scale)
    return ck


# --------------------------------------------------------------- preview

def preview(path):
    """The window's client area as the program shows it, with stand-in
    captions, for looking at the design (not one of the outputs)."""
    from PIL import ImageFont
    win = Image.new("RGB", CLIENT, (240, 240, 240))
    win.paste(Image.open(BANNER_PATH).convert("RGB").crop((0, 0, CLIENT[0], 80)),
              (0, 0))
    win.paste(Image.open(BACKGROUND_PATH).convert("RGB").crop(
        (0, 0, CLIENT[0], CLIENT[1] - BACKGROUND_TOP)), (0, BACKGROUND_TOP))
    d = ImageDraw.Draw(win)
    font_path = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
    for kind, (x, y, w, h) in CONTROLS:
        if kind == "edit":
            d.rectangle([x, y, x + w - 1, y + h - 1], fill=(255, 255, 255),
                        outline=(122, 122, 122))
        else:
            d.rectangle([x, y, x + w - 1, y + h - 1], fill=(225, 225, 225),
                        outline=(112, 112, 112))
            f = ImageFont.truetype(font_path, 12)
            d.text((x + w / 2, y + h / 2), "计算", font=f, fill=(0, 0, 0),
                   anchor="mm")
    for name, (x, y, w, h), colour, _, text, px, bold, align in LABELS:
        f = ImageFont.truetype(font_path, px)
        kw = {"stroke_width": 1, "stroke_fill": colour} if bold else {}
        if "\n" in text:
            d.multiline_text((x, y), text, font=f, fill=colour, spacing=0)
        elif align == "centre":
            d.text((x + w / 2, y + h / 2), text, font=f, fill=colour,
                   anchor="mm", **kw)
        else:
            d.text((x, y + h / 2), text, font=f, fill=colour, anchor="lm", **kw)
    win.save(path)


# ------------------------------------------------------------------ main

def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main(argv):
    if "--preview" in argv:
        preview(argv[argv.index("--preview") + 1])
        return 0
    if "--check" not in argv:
        banner, palette = to_palette(paint_banner())
        write(BANNER_PATH, bmp_bytes(banner, palette))
        quality, jpeg = jpeg_bytes(paint_background())
        write(BACKGROUND_PATH, jpeg)
        print("background.jpg written at JPEG quality %d" % quality)
        with drawn_at(2):
            banner2, palette2 = to_palette(paint_banner())
            background2 = paint_background()
        write(BANNER_2X_PATH, bmp_bytes(banner2, palette2))
        write(BACKGROUND_2X_PATH, jpeg_at(background2, quality))
        icons = {s: paint_icon(s) for s in theme_sizes()}
        for s, im in icons.items():
            buf = io.BytesIO()
            im.save(buf, "PNG", optimize=True)
            write(icon_png_path(s), buf.getvalue())
        write(ICO_PATH, ico_bytes([icons[s] for s in ICON_SIZES]))
    ck = check_files()
    if ck.failures:
        print("%d check(s) failed" % len(ck.failures))
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
