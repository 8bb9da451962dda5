#!/usr/bin/env python3
"""Draws the status pictures of the progress page: "ok" (a green tick) and "this" (a blue arrow);
the gauge's state symbols; "important" (an amber warning sign) of the defragmentation page;
"processes" (three windows one over the other) of the page of the allowed background programs;
the logos "ks" (main window) and "app48" (about box), the program icon's bolt on its blue square;
the wizards' symbols "optimize" (the bolt with a green arrow up) and "restore" (a white arrow turning
back), and "balloonhelp" (a blue speech balloon with a question mark) of their help button; and the
backgrounds "bg-main" (main window) and "bg-window" (every other window), light and calm, so that black
text stays readable everywhere on them.

Usage: make_pictures.py FOLDER
"""
import math
import os
import struct
import sys

from make_icon import BOLT, encode_png, inside_polygon, inside_rounded_square, render

SIZE = 24
PICTURES = {
    "ok": ((40, 160, 60), [(0.12, 0.52), (0.24, 0.40), (0.42, 0.58), (0.78, 0.20), (0.90, 0.32), (0.42, 0.82)]),
    "this": ((30, 110, 210), [(0.20, 0.15), (0.85, 0.50), (0.20, 0.85), (0.32, 0.50)]),
    # The gauge's state symbol: a lively green and a sleepy grey diamond.
    "living": ((60, 170, 70), [(0.5, 0.05), (0.95, 0.5), (0.5, 0.95), (0.05, 0.5)]),
    "sleeping": ((150, 150, 160), [(0.5, 0.2), (0.8, 0.5), (0.5, 0.8), (0.2, 0.5)]),
}
# Pictures of more than one shape, each drawn over the ones before it, and of their own size.
LAYERED = {
    "important": (48, [
        ((235, 160, 20), [(0.5, 0.04), (0.97, 0.92), (0.03, 0.92)]),
        ((40, 40, 40), [(0.45, 0.30), (0.55, 0.30), (0.53, 0.64), (0.47, 0.64)]),
        ((40, 40, 40), [(0.45, 0.70), (0.55, 0.70), (0.55, 0.80), (0.45, 0.80)]),
    ]),
    "processes": (32, [
        ((30, 110, 210), [(0.04, 0.04), (0.60, 0.04), (0.60, 0.56), (0.04, 0.56)]),
        ((60, 170, 70), [(0.22, 0.24), (0.78, 0.24), (0.78, 0.76), (0.22, 0.76)]),
        ((235, 160, 20), [(0.40, 0.44), (0.96, 0.44), (0.96, 0.96), (0.40, 0.96)]),
    ]),
}


def draw(colour, polygon, samples=4):
    raw = b""
    for py in range(SIZE):
        raw += b"\x00"
        for px in range(SIZE):
            hits = sum(inside_polygon((px + (sx + 0.5) / samples) / SIZE, (py + (sy + 0.5) / samples) / SIZE, polygon)
                       for sy in range(samples) for sx in range(samples))
            raw += bytes(colour) + bytes((255 * hits // (samples * samples),))
    return encode_png(SIZE, SIZE, raw)


def draw_layers(size, layers, samples=4):
    raw = b""
    for py in range(size):
        raw += b"\x00"
        for px in range(size):
            pixel = (0, 0, 0, 0)
            for colour, polygon in layers:
                hits = sum(inside_polygon((px + (sx + 0.5) / samples) / size,
                                          (py + (sy + 0.5) / samples) / size, polygon)
                           for sy in range(samples) for sx in range(samples))
                cover = hits / (samples * samples)
                if cover:
                    # The shape over what lies below it, by how much of the pixel it covers.
                    alpha = cover + pixel[3] / 255 * (1 - cover)
                    rgb = tuple(round((c * cover + b * pixel[3] / 255 * (1 - cover)) / alpha)
                                for c, b in zip(colour, pixel[:3]))
                    pixel = rgb + (round(255 * alpha),)
            raw += bytes(pixel)
    return encode_png(size, size, raw)


# The icon's blue, from its top to its bottom (make_icon.py), and the green and amber of the other pictures.
BLUE_TOP, BLUE_BOTTOM = (20, 170, 245), (40, 110, 215)
GREEN = (60, 170, 70)
WHITE = (255, 255, 255)


def logo(size):
    """The program icon's picture at another size, as a PNG."""
    rows = render(size)
    return encode_png(size, size, b"".join(b"\x00" + b"".join(bytes(px) for px in row) for row in rows))


def in_circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def in_ring(cx, cy, inner, outer, start, end):
    """A ring between two radii from angle start to end (degrees, counter-clockwise, 0 to the right, y down)."""
    def inside(x, y):
        d = (x - cx) ** 2 + (y - cy) ** 2
        if not inner * inner <= d <= outer * outer:
            return False
        angle = math.degrees(math.atan2(cy - y, x - cx)) % 360
        return (angle - start) % 360 <= (end - start) % 360
    return inside


def in_polygon(points):
    return lambda x, y: inside_polygon(x, y, points)


def in_rounded_rect(left, top, right, bottom, radius):
    def inside(x, y):
        if not (left <= x <= right and top <= y <= bottom):
            return False
        cx = min(max(x, left + radius), right - radius)
        cy = min(max(y, top + radius), bottom - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
    return inside


def blue_square(left, top, size):
    """The icon's rounded square with its blue from top to bottom, in a box of the given place and size."""
    def colour(x, y):
        t = min(max((y - top) / size, 0), 1)
        return tuple(round(a + (b - a) * t) for a, b in zip(BLUE_TOP, BLUE_BOTTOM))
    return colour, lambda x, y: inside_rounded_square((x - left) / size, (y - top) / size)


def draw_shapes(width, height, shapes, samples=4):
    """An RGBA PNG of shapes, each (colour, inside) over pixel coordinates in units of the picture's width;
    the colour is an RGB triple or a function of the place. Each shape is laid over the ones before it."""
    raw = b""
    for py in range(height):
        raw += b"\x00"
        for px in range(width):
            pixel = (0, 0, 0, 0)
            for colour, inside in shapes:
                hits = 0
                rgb = [0.0, 0.0, 0.0]
                for sy in range(samples):
                    for sx in range(samples):
                        x, y = (px + (sx + 0.5) / samples) / width, (py + (sy + 0.5) / samples) / width
                        if inside(x, y):
                            hits += 1
                            c = colour(x, y) if callable(colour) else colour
                            rgb = [a + b for a, b in zip(rgb, c)]
                cover = hits / (samples * samples)
                if cover:
                    mean = [c / hits for c in rgb]
                    alpha = cover + pixel[3] / 255 * (1 - cover)
                    mixed = tuple(round((c * cover + b * pixel[3] / 255 * (1 - cover)) / alpha)
                                  for c, b in zip(mean, pixel[:3]))
                    pixel = mixed + (round(255 * alpha),)
            raw += bytes(pixel)
    return encode_png(width, height, raw)


def scaled(points, left, top, size):
    return [(left + x * size, top + y * size) for x, y in points]


def optimize():
    """40 x 48 (the wizard's symbol holder): the icon's square with its bolt, and a green badge with an arrow up."""
    colour, square = blue_square(0.0, 0.1, 1.0)
    return draw_shapes(40, 48, [
        (colour, square),
        (WHITE, in_polygon(scaled(BOLT, 0.0, 0.1, 1.0))),
        (WHITE, in_circle(0.74, 0.9, 0.26)),
        (GREEN, in_circle(0.74, 0.9, 0.21)),
        (WHITE, in_polygon([(0.74, 0.73), (0.88, 0.89), (0.79, 0.89), (0.79, 1.04), (0.69, 1.04), (0.69, 0.89),
                            (0.60, 0.89)])),
    ])


def restore():
    """40 x 48: the icon's square with a white arrow that turns back to where it came from."""
    colour, square = blue_square(0.0, 0.1, 1.0)
    return draw_shapes(40, 48, [
        (colour, square),
        (WHITE, in_ring(0.5, 0.6, 0.18, 0.3, 200, 140)),
        (WHITE, in_polygon([(0.06, 0.40), (0.40, 0.40), (0.14, 0.66)])),
    ])


def balloonhelp():
    """20 x 20 (the help button): a blue speech balloon with a white question mark."""
    return draw_shapes(20, 20, [
        (BLUE_BOTTOM, in_rounded_rect(0.04, 0.04, 0.96, 0.78, 0.2)),
        (BLUE_BOTTOM, in_polygon([(0.22, 0.7), (0.48, 0.7), (0.16, 0.98)])),
        (WHITE, in_ring(0.5, 0.3, 0.08, 0.19, 330, 180)),
        (WHITE, in_polygon([(0.42, 0.36), (0.64, 0.27), (0.59, 0.5), (0.44, 0.5)])),
        (WHITE, in_circle(0.515, 0.62, 0.07)),
    ])


def background(width, height, bolt):
    """A 24-bit BMP: warm white at the top left where text sits, turning to a very light blue towards the bottom
    right, with two soft waves along the bottom; with bolt, the icon's bolt as a faint mark at the right.
    Every pixel stays light enough for black text."""
    light, blue, wave = (250, 250, 252), (226, 236, 250), (206, 224, 246)
    mark = [(0.60 + x * 0.62 * height / width, 0.2 + y * 0.62) for x, y in BOLT]
    rows = []
    for py in range(height):
        row = bytearray()
        for px in range(width):
            x, y = px / width, py / height
            t = min(1.0, max(0.0, 0.55 * x + 0.75 * y - 0.25)) ** 1.5
            c = [a + (b - a) * t for a, b in zip(light, blue)]
            for amplitude, phase, level, strength in ((0.035, 0.0, 0.86, 0.45), (0.025, 2.0, 0.92, 0.6)):
                edge = level + amplitude * math.sin(2 * math.pi * (1.3 * x) + phase)
                if y > edge:
                    soft = min(1.0, (y - edge) * 40) * strength
                    c = [a + (b - a) * soft for a, b in zip(c, wave)]
            if bolt and inside_polygon(x, y, mark):
                c = [a + (b - a) * 0.25 for a, b in zip(c, wave)]
            row += bytes(round(v) for v in reversed(c))  # BMP pixels are blue, green, red
        row += b"\x00" * (-len(row) % 4)
        rows.append(bytes(row))
    pixels = b"".join(reversed(rows))  # bottom row first
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 3780, 3780, 0, 0)
    return header + info + pixels


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for name, (colour, polygon) in PICTURES.items():
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(draw(colour, polygon))
    for name, (size, layers) in LAYERED.items():
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(draw_layers(size, layers))
    # The logos: the main window's holder is 1095 twips (73 px) square, the about box's 48 px.
    pictures = {"ks.png": logo(73), "app48.png": logo(48), "optimize.png": optimize(), "restore.png": restore(),
                "balloonhelp.png": balloonhelp(),
                # The main window is 8988 x 6588 twips (600 x 440 px); the others are stretched over.
                "bg-main.bmp": background(600, 440, True), "bg-window.bmp": background(560, 400, False)}
    for name, data in pictures.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
