#!/usr/bin/python3
"""Writes the seed corpus of the fuzz targets under fuzz/corpus/ (committed).

Run with Debian's Python and Pillow (python3-pil):

    /usr/bin/python3 tools/make_fuzz_seeds.py

The pictures are 16 x 16 pieces of the rice paper that make_pictures.py
paints, with a stroke of ink, written the ways the window's own pictures
are (an 8-bit palettised BMP, a baseline 4:4:4 JPEG) and a few other ways
libjpeg and Qt read, plus copies cut short, so that the fuzzer starts from
files that reach deep into the readers.  The draws are texts of the kind
the two fields hold, a newline between previous and current. The histories
are exports of the shapes mosuan-backtest reads, and one with a bad line.
"""

import io
import os
import sys

from PIL import ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_pictures as pictures  # noqa: E402

CORPUS = os.path.join(pictures.ROOT, "fuzz", "corpus")
SIZE = (16, 16)


def small_picture():
    img = pictures.rice_paper(SIZE, "fuzz-seed/paper")
    ImageDraw.Draw(img).ellipse((3, 3, 12, 12), outline=pictures.INK_DEEP,
                                width=2)
    return img


def jpeg(img, **options):
    buf = io.BytesIO()
    img.save(buf, "JPEG", quality=90, **options)
    return buf.getvalue()


def scan_start(data):
    """Offset of the first byte after the first SOS segment."""
    at = pictures.jpeg_segments(data)
    i = 2
    for marker, payload in at:
        i += 4 + len(payload)
        if marker == 0xDA:
            return i
    raise SystemExit("no scan in the seed JPEG")


def bmp24(img):
    buf = io.BytesIO()
    img.save(buf, "BMP")
    return buf.getvalue()


def seeds():
    img = small_picture()
    baseline = jpeg(img, subsampling=0, optimize=True)
    progressive = jpeg(img, subsampling=2, progressive=True)
    gray = jpeg(img.convert("L"))
    indexed, palette = pictures.to_palette(img)
    bmp8 = pictures.bmp_bytes(indexed, palette)
    rgb = bmp24(img)
    cut = scan_start(baseline) + 20
    return {
        "fuzz_jpeg": {
            "baseline-444.jpg": baseline,
            "progressive-420.jpg": progressive,
            "grayscale.jpg": gray,
            "baseline-cut-in-scan.jpg": baseline[:cut],
            "progressive-cut-in-tables.jpg": progressive[:120],
        },
        "fuzz_bitmap": {
            "palette-8bit.bmp": bmp8,
            "rgb-24bit.bmp": rgb,
            "palette-cut-in-pixels.bmp": bmp8[:len(bmp8) - 100],
            "rgb-cut-in-header.bmp": rgb[:30],
        },
        "fuzz_banker": {
            "stored-draws.txt": b"080\n043",
            "nines.txt": b"999\n999",
            "long-draws.txt": b"0807\n043x",
            "letter.txt": b"4a1\n000",
            "short.txt": b"12\n345",
            "full-width.txt": "０12\n345".encode("utf-8"),
        },
        # Histories for mosuan-backtest; the first byte sets the size of the pieces they are
        # read in.
        "fuzz_history": {
            "export-with-header.csv": b"\x07\xef\xbb\xbfissue,date,draw\r\n"
                                      b"2024001,2024-01-01,080\r\n2024002,2024-01-02,043\r\n"
                                      b"2024003,2024-01-03,123\r\n2024004,2024-01-04,000",
            "digit-fields.txt": b"\x03# digits one per field\n\n2024001 1 2 3\n"
                                b"2024002;4;5;6\n2024003\t7\t8\t9\n001 0 0 0\n",
            "bad-line.txt": b"\x01123\n456\n7\x008\n999\n",
            "chinese-header.csv": b"\x05" + "期号,开奖号码\n1,555\n2,559\n3,569\n".encode("utf-8"),
            # Lines of one shape, which the reader takes by the shape of the line before (dated,
            # issue numbers up by one and across a ten), with near misses among them.
            "one-shape.csv": b"\x09issue,date,draw\n" + b"".join(
                b"10000000%02d,2024-01-%02d,%03d\n" % (i, 1 + i % 28, i * 37 % 1000)
                for i in range(6, 14)) + b"1000000014,2024-01-1x,123\n10000000015,2024/01/15,456\n",
        },
    }


def main():
    for target, files in seeds().items():
        folder = os.path.join(CORPUS, target)
        os.makedirs(folder, exist_ok=True)
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
            print("%s/%s: %d bytes" % (target, name, len(data)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
