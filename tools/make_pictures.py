#!/usr/bin/env python3
"""Draws the status pictures of the progress page: "ok" (a green tick) and "this" (a blue arrow);
the gauge's state symbols; "important" (an amber warning sign) of the defragmentation page; and
"processes" (three windows one over the other) of the page of the allowed background programs.

Usage: make_pictures.py FOLDER
"""
import os
import sys

from make_icon import encode_png, inside_polygon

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


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for name, (colour, polygon) in PICTURES.items():
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(draw(colour, polygon))
    for name, (size, layers) in LAYERED.items():
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(draw_layers(size, layers))


if __name__ == "__main__":
    main(sys.argv[1])
