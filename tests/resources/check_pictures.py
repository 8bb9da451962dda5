#!/usr/bin/env python3
"""Checks the pictures that lie next to the program: they are what tools/make_pictures.py draws (no picture
edited by hand or left stale), each picture fits the place of the window that shows it, and the two backgrounds
are 24-bit BMPs of the main window's proportions on which black text keeps a high contrast on every pixel.

Usage: check_pictures.py SOURCE_DIR
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

failures = []
TWIPS_PER_PIXEL = 15  # at 96 DPI
# The places of the windows that show a picture: (width, height) in twips.
PLACES = {
    "ks.png": (1095, 1095),  # the main window's logo
    "app48.png": (735, 855),  # the about box's logo
    "optimize.png": (615, 735),  # the optimization wizard's symbol
    "restore.png": (615, 735),  # the restore wizard's symbol
    "balloonhelp.png": (615, 375),  # the wizards' help button
}
MAIN_WINDOW = (8988, 6588)
# Black text on a background of this contrast ratio (relative luminance, as for text on screens) or more is
# comfortable to read; 4.5 is the usual least for body text.
LEAST_CONTRAST = 12.0


def check(condition, message):
    if not condition:
        failures.append(message)


def png_size(path):
    with open(path, "rb") as f:
        data = f.read()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG")
    width, height = struct.unpack(">II", data[16:24])
    return width, height


def bmp_pixels(path):
    with open(path, "rb") as f:
        data = f.read()
    check(data[:2] == b"BM", f"{path} is not a BMP")
    offset, = struct.unpack_from("<I", data, 10)
    width, height, planes, bits, compression = struct.unpack_from("<iiHHI", data, 18)
    check(bits == 24 and compression == 0, f"{path} is not an uncompressed 24-bit BMP")
    stride = (width * 3 + 3) // 4 * 4
    check(len(data) >= offset + stride * abs(height), f"{path} is shorter than its pixels")
    pixels = [data[offset + y * stride + x * 3: offset + y * stride + x * 3 + 3]
              for y in range(abs(height)) for x in range(width)]
    return width, abs(height), [(p[2], p[1], p[0]) for p in pixels]


def contrast_with_black(rgb):
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    return (0.2126 * r + 0.7152 * g + 0.0722 * b + 0.05) / 0.05


def main(source):
    pictures = os.path.join(source, "resources", "pictures")
    with tempfile.TemporaryDirectory() as drawn:
        subprocess.run([sys.executable, os.path.join(source, "tools", "make_pictures.py"), drawn], check=True)
        names = sorted(os.listdir(drawn))
        check(sorted(os.listdir(pictures)) == names,
              f"resources/pictures holds {sorted(os.listdir(pictures))}, the tool draws {names}")
        for name in names:
            with open(os.path.join(drawn, name), "rb") as a, open(os.path.join(pictures, name), "rb") as b:
                check(a.read() == b.read(), f"{name} is not what tools/make_pictures.py draws")

    for name, (width, height) in PLACES.items():
        w, h = png_size(os.path.join(pictures, name))
        check(0 < w * TWIPS_PER_PIXEL <= width + TWIPS_PER_PIXEL and 0 < h * TWIPS_PER_PIXEL <= height + TWIPS_PER_PIXEL,
              f"{name} is {w} x {h} px, more than its place of {width} x {height} twips")
    w, h = png_size(os.path.join(pictures, "ks.png"))
    check((w, h) == (1095 // TWIPS_PER_PIXEL, 1095 // TWIPS_PER_PIXEL), f"ks.png ({w} x {h}) does not fill its place")

    for name in ("bg-main.bmp", "bg-window.bmp"):
        width, height, pixels = bmp_pixels(os.path.join(pictures, name))
        if name == "bg-main.bmp":
            check(abs(width / height - MAIN_WINDOW[0] / MAIN_WINDOW[1]) < 0.05,
                  f"{name} ({width} x {height}) has not the main window's proportions")
        check(width >= 400 and height >= 300, f"{name} ({width} x {height}) is too small to stretch over a window")
        worst = min(pixels, key=contrast_with_black)
        check(contrast_with_black(worst) >= LEAST_CONTRAST,
              f"{name}: black text on {worst} has a contrast of only {contrast_with_black(worst):.1f}")
        check(len(set(pixels)) > 1, f"{name} is a single colour")

    for message in failures:
        print("FAILED:", message)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
